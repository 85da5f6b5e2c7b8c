/*
 * Routes the window messages of one dialog class to its running DialogBase object. At
 * WM_INITDIALOG the object comes from the InitBlock in lparam and is recorded in the caller's
 * pointer. Later messages reach it only while that pointer names the object holding this window.
 * WM_NCDESTROY clears the pointer, so the next run starts empty.
 */
#include "ui/dialog_route.h"

namespace ui {

INT_PTR RouteDialogMessage(DialogBase** running, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto* init = reinterpret_cast<InitBlock*>(lparam);
    // Without an object nothing is recorded and the pointer keeps whatever it held.
    if (init == nullptr || init->dialog == nullptr) return FALSE;
    DialogBase* dialog = init->dialog;
    *running = dialog;
    dialog->Attach(hwnd);
    dialog->InitFullScreen(kFullScreenWithOk);
    return dialog->OnInitDialog(init->data);
  }
  DialogBase* dialog = *running;
  // Messages that arrive before WM_INITDIALOG, or that belong to another window, go unhandled.
  if (dialog == nullptr || dialog->GetHwnd() != hwnd) return FALSE;
  switch (message) {
    case WM_SETTINGCHANGE:
      return dialog->HandleSettingChange(wparam, lparam);
    case WM_SIZE:
      return dialog->OnSize(LOWORD(static_cast<DWORD>(lparam)), HIWORD(static_cast<DWORD>(lparam)));
    case WM_DRAWITEM:
      return dialog->OnDrawItem(static_cast<int>(wparam), reinterpret_cast<DRAWITEMSTRUCT*>(lparam));
    case WM_MEASUREITEM:
      return dialog->OnMeasureItem(static_cast<int>(wparam), reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (!dialog->OnNotify(reinterpret_cast<NMHDR*>(lparam), &result)) return FALSE;
      // A notification's result travels through DWLP_MSGRESULT; the return value only says the
      // message was handled.
      SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
      return TRUE;
    }
    case WM_COMMAND:
      return dialog->OnCommand(HIWORD(static_cast<DWORD>(wparam)), LOWORD(static_cast<DWORD>(wparam)),
                               static_cast<HWND>(lparam));
    case WM_TIMER:
      return dialog->OnTimer(static_cast<UINT>(wparam));
    case WM_DESTROY:
      dialog->OnDestroy();
      return FALSE;
    case WM_NCDESTROY:
      dialog->ForgetDestroyedWindow();
      *running = nullptr;
      return FALSE;
    default:
      return dialog->OnOtherMessage(message, wparam, lparam);
  }
}

}  // namespace ui
