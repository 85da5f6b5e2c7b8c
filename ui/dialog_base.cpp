/*
 * Implements DialogBase: item helpers over the dialog window, placement and full-screen set-up
 * through the shell, and running a template modally or modeless. The On handlers are the defaults
 * a derived screen overrides; only OnCommand acts, ending the dialog for IDOK and IDCANCEL through
 * EndOk and EndCancel. Both the destructor and Destroy take the window down before the object lets
 * go of it. RegisterFrameworkResources adds the empty template to a module.
 */
#include "ui/dialog_base.h"

#include <algorithm>

#include "platform/gui/core/input.h"
#include "platform/base/message_box.h"
#include "platform/gui/shell/resources.h"
#include "platform/gui/core/window.h"

// The window is destroyed while the object still holds it: the route
// matches the window to the running object, hands it the end and forgets
// it. Let go of first, the route could not tell it was this object's window
// and would keep pointing at the object.
DialogBase::~DialogBase() {
  if (Exists()) DestroyWindow(window_);
}

void DialogBase::Destroy() {
  if (Exists()) DestroyWindow(window_);
  // The base call comes second, after the dialog procedure has seen the window end.
  WindowBase::Destroy();
}

HWND DialogBase::GetItem(int id) const { return window_ != 0 ? GetDlgItem(window_, id) : 0; }

BOOL DialogBase::EnableItem(int id, BOOL enable) {
  HWND item = GetItem(id);
  if (item == 0) return FALSE;
  EnableWindow(item, enable);
  return TRUE;
}

BOOL DialogBase::IsItemVisible(int id) const {
  HWND item = GetItem(id);
  return item != 0 ? IsWindowVisible(item) : FALSE;
}

BOOL DialogBase::HideItem(int id) {
  HWND item = GetItem(id);
  if (item == 0) return FALSE;
  ShowWindow(item, SW_HIDE);
  return TRUE;
}

// The dialog ends with 1, which RunModal returns to its caller; EndCancel ends with 0.
BOOL DialogBase::EndOk() { return EndDialog(window_, 1); }
BOOL DialogBase::EndCancel() { return EndDialog(window_, 0); }

BOOL DialogBase::ItemRectToDialog(int id, RECT* rect) const {
  HWND item = GetItem(id);
  if (item == 0 || rect == nullptr) return FALSE;
  // A RECT is two POINTs in a row, so mapping two points converts both corners in place.
  MapWindowPoints(item, window_, reinterpret_cast<POINT*>(rect), 2);
  return TRUE;
}

BOOL DialogBase::DialogRectToItem(int id, RECT* rect) const {
  HWND item = GetItem(id);
  if (item == 0 || rect == nullptr) return FALSE;
  MapWindowPoints(window_, item, reinterpret_cast<POINT*>(rect), 2);
  return TRUE;
}

BOOL DialogBase::PlaceCentred() {
  RECT work{};
  RECT own{};
  // All three reads must succeed, or the dialog is not moved.
  if (!Exists() || !SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) || !GetWindowRect(&own)) return FALSE;
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  const int x = work.left + ((work.right - work.left) - width) / 2;
  // Example: with a work area 240 wide and 268 high from top 26, and a 200 by 200 dialog, x = 0 +
  // 40 / 2 = 20 and y = 26 + 68 / 3 = 48. A dialog taller than the area gets y at the area's top.
  // A wider one is not clamped, and x falls left of the area.
  const int y = work.top + std::max(0, (work.bottom - work.top) - height) / 3;
  // SWP_NOSIZE makes the zero size ignored, so only the position changes.
  return SetPos(0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL DialogBase::HandleSettingChange(WPARAM wparam, LPARAM lparam) {
  // activate_info_ keeps the shell's state from one call to the next, so every settings change
  // goes through the same member.
  return SHHandleWMSettingChange(window_, wparam, lparam, &activate_info_);
}

BOOL DialogBase::InitFullScreen(DWORD flags) {
  SHINITDLGINFO info;
  info.dwMask = SHIDIM_FLAGS;
  info.hDlg = window_;
  info.dwFlags = flags;
  return SHInitDialog(&info);
}

BOOL DialogBase::SetItemText(int id, LPCWSTR text) { return SetDlgItemTextW(window_, id, text); }

INT_PTR DialogBase::RunModal(HINSTANCE module, UINT template_id, HWND owner, DLGPROC procedure, LPARAM param) {
  return DialogBoxParamW(module, MAKEINTRESOURCEW(template_id), owner, procedure, param);
}

BOOL DialogBase::CreateModeless(HINSTANCE module, UINT template_id, HWND owner, DLGPROC procedure, LPARAM param) {
  HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(template_id), owner, procedure, param);
  if (dialog == 0) return FALSE;
  // Only an object without a window attaches. If it already held one, the new dialog exists but
  // the call returns FALSE.
  if (window_ == 0) Attach(dialog);
  return window_ == dialog ? TRUE : FALSE;
}

BOOL DialogBase::OnInitDialog(void* /*data*/) { return TRUE; }
BOOL DialogBase::OnSize(int /*width*/, int /*height*/) { return FALSE; }
BOOL DialogBase::OnDrawItem(int /*id*/, DRAWITEMSTRUCT* /*draw*/) { return FALSE; }
BOOL DialogBase::OnMeasureItem(int /*id*/, MEASUREITEMSTRUCT* /*measure*/) { return FALSE; }
BOOL DialogBase::OnNotify(NMHDR* /*header*/, LRESULT* /*result*/) { return FALSE; }

BOOL DialogBase::OnCommand(WORD /*code*/, WORD id, HWND /*control*/) {
  if (id == IDOK) return EndOk();
  if (id == IDCANCEL) return EndCancel();
  return FALSE;
}

BOOL DialogBase::OnTimer(UINT /*id*/) { return FALSE; }
void DialogBase::OnDestroy() {}
BOOL DialogBase::OnOtherMessage(UINT /*message*/, WPARAM /*wparam*/, LPARAM /*lparam*/) { return FALSE; }

namespace ui {

void RegisterFrameworkResources(HINSTANCE module) {
  DialogTemplate empty;
  empty.style = WS_POPUP | WS_CAPTION;
  empty.cx = 160;
  empty.cy = 200;
  empty.title = u"<Standard>";
  // The template is moved into the registration, so `empty` is not used after this call.
  gui::RegisterDialogResource(module, kEmptyDialogTemplate, std::move(empty));
}

}  // namespace ui
