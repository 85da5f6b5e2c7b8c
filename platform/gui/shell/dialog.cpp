// The dialog manager: dialogs from templates, modal runs, the default
// dialog procedure, keyboard navigation and dialog items.
#include "platform/gui/shell/dialog.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/wide_text.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/screen_input.h"
#include "platform/base/message_box.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/shell/resources.h"
#include "platform/gui/core/window.h"
#include "platform/gui/shell/dialog_internal.h"

using namespace gui_internal;

namespace {

// Horizontal and vertical dialog base units in pixels; the defaults 6 and 12 remain when measuring
// fails.
struct BaseUnits {
  int x = 6;
  int y = 12;
};

// v * numerator / denominator rounded to the nearest whole number.
int MulDiv(int v, int numerator, int denominator) {
  // The product is formed in 64 bits so it cannot overflow int, and halves round away from zero.
  // MulDiv(3, 6, 4) is (18 + 2) / 4 = 5, and MulDiv(-3, 6, 4) is (-18 - 2) / 4 = -5.
  const long long p = static_cast<long long>(v) * numerator;
  return static_cast<int>(p >= 0 ? (p + denominator / 2) / denominator : (p - denominator / 2) / denominator);
}

// Dialog units to pixels, corner by corner (so that touching items stay
// touching).
RECT ToPixels(const BaseUnits& u, int x, int y, int cx, int cy) {
  // Each edge is scaled from its own dialog-unit coordinate and the size is the difference. With
  // an x unit of 6, an item at x 3 with width 3 spans pixels 5 to 9, and an item at x 6 starts at
  // 9.
  return RECT{MulDiv(x, u.x, 4), MulDiv(y, u.y, 8), MulDiv(x + cx, u.x, 4), MulDiv(y + cy, u.y, 8)};
}

// The x unit is the average width of the 52 letters, halved with rounding: a cx of 312 gives (312
// / 26 + 1) / 2 = 6. The y unit is the font height. Both are at least 1, and a null font measures
// the stock system font.
BaseUnits MeasureBaseUnits(HFONT font) {
  BaseUnits units;
  HDC dc = CreateCompatibleDC(0);
  if (dc == 0) return units;
  HGDIOBJ old = SelectObject(dc, font != 0 ? font : GetStockObject(SYSTEM_FONT));
  static const char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  TEXTMETRICW tm{};
  if (GetTextExtentPoint32W(dc, kLetters, 52, &size) && GetTextMetricsW(dc, &tm)) {
    units.x = std::max<int>(1, (size.cx / 26 + 1) / 2);
    units.y = std::max<int>(1, tm.tmHeight);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return units;
}

// Converts points to pixels at 96 per inch, rounded, so 8 pt gives (768 + 36) / 72 = 11. The
// caller owns the returned font: CreateFromTemplate hands it to the dialog state, and
// GetDialogBaseUnits deletes it.
HFONT CreateDialogFont(const DialogTemplate& t) {
  const int points = t.font_points > 0 ? t.font_points : 8;
  const int pixels = (points * 96 + 36) / 72;
  return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0,
                     t.font_face.empty() ? u"Tahoma" : t.font_face.c_str());
}

// Messages whose procedure return value is the result itself rather than a handled flag;
// DefDlgProcW returns these directly instead of msg_result.
bool ReturnsValueDirectly(UINT msg) {
  return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_INITDIALOG || msg == 0x0039 ||
         msg == 0x002E || msg == 0x002F || msg == 0x0037;
}

// The control's own style decides, so a dialog that is not shown yet still
// has its tab stops.
bool IsTabStop(HWND hwnd) {
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  return (style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

// The first child in ChildWindows order that is a tab stop, or 0 if there is none.
HWND FirstTabItem(HWND dialog) {
  for (HWND c : ChildWindows(dialog))
    if (IsTabStop(c)) return c;
  return 0;
}

// Prefers the remembered focus while it is still a live, enabled child of the dialog, then the
// first tab stop, and otherwise the dialog itself.
void RestoreFocus(HWND dialog) {
  DialogState* s = DialogStateOf(dialog);
  HWND target = s != nullptr ? s->last_focus : 0;
  if (target == 0 || !IsWindow(target) || !IsChild(dialog, target) || !IsWindowEnabled(target)) {
    target = FirstTabItem(dialog);
  }
  SetFocus(target != 0 ? target : dialog);
}

// Only a focused child is remembered; focus outside the dialog leaves last_focus as it was.
void SaveFocus(HWND dialog) {
  HWND focus = GetFocus();
  if (focus != 0 && IsChild(dialog, focus)) {
    if (DialogState* s = DialogStateOf(dialog)) s->last_focus = focus;
  }
}

LRESULT DefaultDialogHandling(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    // The brush comes from WM_CTLCOLORDLG sent to the dialog itself, so its procedure can choose
    // it; a null reply falls back to COLOR_STATIC. Returning 1 marks the background as erased.
    case WM_ERASEBKGND: {
      HDC dc = static_cast<HDC>(wparam);
      auto brush = static_cast<HBRUSH>(SendMessageW(hwnd, WM_CTLCOLORDLG, wparam, static_cast<LPARAM>(hwnd)));
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, brush != 0 ? brush : GetSysColorBrush(COLOR_STATIC));
      return 1;
    }
    // Closing acts like pressing Cancel, passing the Cancel button's handle, or 0 when the dialog
    // has none.
    case WM_CLOSE:
      SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
      return 0;
    // Focus is saved when the dialog is deactivated and restored when it is reactivated, so coming
    // back to a dialog lands on the same control.
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        SaveFocus(hwnd);
      } else {
        RestoreFocus(hwnd);
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(hwnd);
      return 0;
    case WM_SHOWWINDOW:
      // Hiding the dialog saves its focus as well.
      if (wparam == FALSE) SaveFocus(hwnd);
      return 0;
    case DM_GETDEFID: {
      DialogState* s = DialogStateOf(hwnd);
      if (s == nullptr || s->def_id == 0) return 0;
      // DC_HASDEFID in the high word marks the low word as a valid id; with no default the reply
      // is 0.
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s->def_id), DC_HASDEFID));
    }
    case DM_SETDEFID:
      if (DialogState* s = DialogStateOf(hwnd)) s->def_id = static_cast<int>(wparam);
      return TRUE;
    case WM_NEXTDLGCTL: {
      // A nonzero low word of lparam means wparam is the control to focus; otherwise a nonzero
      // wparam moves to the previous tab stop and zero moves to the next.
      HWND target = LOWORD(lparam) != 0 ? static_cast<HWND>(wparam)
                                        : GetNextDlgTabItem(hwnd, GetFocus(), wparam != 0 ? TRUE : FALSE);
      if (target != 0) SetFocus(target);
      return 0;
    }
    case WM_NCDESTROY: {
      // The dialog state owns the font. std::exchange clears the handle, so a repeated
      // WM_NCDESTROY deletes nothing.
      DialogState* s = DialogStateOf(hwnd);
      const HFONT font = s != nullptr ? std::exchange(s->font, 0) : 0;
      if (font != 0) DeleteObject(font);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

// Where a dialog whose client area is `client` (template units turned into
// pixels) goes on the screen. On the handheld the template's size is the
// window's and DS_CENTER centres it below the navigation bar. On the
// desktop the size is the client area's, the frame and caption are added
// around it, and DS_CENTER centres the dialog over its owner (over the
// screen without one), kept on the screen.
RECT DialogWindowRect(RECT client, DWORD template_style, DWORD style, DWORD ex_style, HWND owner) {
  const bool desktop = gui::IsDesktopScreen();
  RECT r = client;
  if (desktop) AdjustWindowRectEx(&r, style, FALSE, ex_style);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  const int screen_w = GetSystemMetrics(SM_CXSCREEN);
  const int screen_h = GetSystemMetrics(SM_CYSCREEN);
  if ((template_style & DS_CENTER) != 0 && !desktop) {
    r.left = (screen_w - width) / 2;
    // For example, a screen 320 high and a dialog 200 high give a top of 26 + (320 - 26 - 200) / 2
    // = 73.
    r.top = 26 + (screen_h - 26 - height) / 2;
  } else if ((template_style & DS_CENTER) != 0) {
    return CentredOver(owner, SIZE{width, height});
  } else {
    // The template's position is the client area's, from the owner's.
    if ((template_style & DS_ABSALIGN) == 0 && owner != 0) {
      POINT o{0, 0};
      ClientToScreen(owner, &o);
      r.left += o.x;
      r.top += o.y;
    }
  }
  // Every branch that reaches here keeps the width and height measured above and only moves the
  // left and top edges.
  r.right = r.left + width;
  r.bottom = r.top + height;
  return r;
}

// Creates the dialog and its controls and sends WM_INITDIALOG. The window
// is hidden; the caller shows it.
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM init) {
  HFONT font = CreateDialogFont(t);
  const BaseUnits units = MeasureBaseUnits(font);
  // The dialog is always a top-level popup. Stripping WS_VISIBLE keeps it hidden until shown, and
  // stripping WS_CHILD stops a template from making it a child.
  const DWORD style = (t.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
  DWORD ex_style = t.ex_style;
  // DS_MODALFRAME adds the modal frame only on the desktop.
  if (gui::IsDesktopScreen() && (t.style & DS_MODALFRAME) != 0) ex_style |= WS_EX_DLGMODALFRAME;
  RECT r = DialogWindowRect(ToPixels(units, t.x, t.y, t.cx, t.cy), t.style, style, ex_style, owner);
  HWND dialog = CreateWindowExW(ex_style, WC_DIALOG, t.title.c_str(), style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, owner, 0, instance, nullptr);
  // If creation fails the font has no owner yet, so it is deleted here; after this point the
  // dialog state holds it and WM_NCDESTROY frees it.
  if (dialog == 0) {
    DeleteObject(font);
    return 0;
  }
  if (DialogState* s = DialogStateOf(dialog)) {
    s->proc = proc;
    s->font = font;
  }
  SendMessageW(dialog, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  for (const auto& item : t.items) {
    const RECT p = ToPixels(units, item.x, item.y, item.cx, item.cy);
    HWND control = CreateWindowExW(item.ex_style, item.class_name.c_str(), item.text.c_str(), item.style | WS_CHILD,
                                   p.left, p.top, p.right - p.left, p.bottom - p.top, dialog,
                                   static_cast<HMENU>(item.id), instance, nullptr);
    // A control that fails to create is skipped, and the remaining items are still created.
    if (control == 0) continue;
    SendMessageW(control, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    // When several buttons have BS_DEFPUSHBUTTON, the last one in the template becomes the default
    // id; the class name is compared without regard to case.
    if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && EqualsNoCase(item.class_name, WC_BUTTON)) {
      if (DialogState* s = DialogStateOf(dialog)) s->def_id = item.id;
    }
  }
  // The first tab stop is found before WM_INITDIALOG and passed in wparam. A nonzero reply gives
  // it the focus, but only if both the dialog and the control survived the procedure.
  HWND first = FirstTabItem(dialog);
  if (SendMessageW(dialog, WM_INITDIALOG, static_cast<WPARAM>(first), init) != 0 && IsWindow(dialog)) {
    // TRUE: the control the dialog manager chose takes the focus.
    if (first != 0 && IsWindow(first)) {
      if (DialogState* s = DialogStateOf(dialog)) s->last_focus = first;
      SetFocus(first);
    }
  }
  // A procedure that destroys the dialog during WM_INITDIALOG makes creation return 0.
  return IsWindow(dialog) ? dialog : 0;
}

// Focus set during WM_INITDIALOG (a procedure that returned FALSE) is the
// focus the dialog keeps.
void KeepInitialFocus(HWND dialog) {
  // Uses the same test as SaveFocus; after a TRUE reply it records the control that
  // CreateFromTemplate focused.
  HWND focus = GetFocus();
  if (focus != 0 && IsChild(dialog, focus)) {
    if (DialogState* s = DialogStateOf(dialog)) s->last_focus = focus;
  }
}

}  // namespace

namespace gui_internal {

// Every dialog window gets its state on WM_NCCREATE, before CreateWindowExW returns to
// CreateFromTemplate; every message then goes through DefDlgProcW.
LRESULT DialogClassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) EnsureDialogState(hwnd);
  return DefDlgProcW(hwnd, msg, wparam, lparam);
}

}  // namespace gui_internal

namespace gui_internal {

// Centres over a visible owner's window rectangle, or over the screen, and then clamps so the
// dialog stays on the screen when it fits. For example, an 800-wide screen, an owner spanning 700
// to 900 and a width of 300 give a centre position of 650, which is clamped to 500.
RECT CentredOver(HWND owner, SIZE size) {
  const int screen_w = GetSystemMetrics(SM_CXSCREEN);
  const int screen_h = GetSystemMetrics(SM_CYSCREEN);
  RECT over{0, 0, screen_w, screen_h};
  if (owner != 0 && IsWindowVisible(owner)) GetWindowRect(owner, &over);
  const int x = std::clamp<int>((over.left + over.right - size.cx) / 2, 0, std::max(0, screen_w - size.cx));
  const int y = std::clamp<int>((over.top + over.bottom - size.cy) / 2, 0, std::max(0, screen_h - size.cy));
  return RECT{x, y, x + size.cx, y + size.cy};
}

// Loops until EndDialog marks the state ended, the state disappears, or WM_QUIT arrives. It
// returns end_value, or IDCANCEL when the loop ended without EndDialog. The owner is disabled only
// if it was enabled, and only then re-enabled, so an owner that was already disabled stays
// disabled.
INT_PTR RunModalLoop(HWND dialog, HWND top_owner) {
  // With modal set, EndDialog leaves the window alone, and this loop destroys it instead.
  if (DialogState* s = DialogStateOf(dialog)) s->modal = true;
  const bool disable_owner = top_owner != 0 && IsWindowEnabled(top_owner);
  if (disable_owner) EnableWindow(top_owner, FALSE);
  // A dialog that ended during WM_INITDIALOG is never shown.
  DialogState* state = DialogStateOf(dialog);
  if (state != nullptr && !state->ended) ShowWindow(dialog, SW_SHOW);

  MSG msg;
  for (;;) {
    // The state is looked up again on each turn because a dispatched message may have destroyed
    // the dialog.
    state = DialogStateOf(dialog);
    if (state == nullptr || state->ended) break;
    // WM_QUIT is posted again so the outer message loop also stops, with the same exit code.
    if (!GetMessageW(&msg, 0, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // IsDialogMessageW dispatches messages for the dialog and its descendants itself; only
    // messages for other windows are handled here.
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  state = DialogStateOf(dialog);
  const INT_PTR result = state != nullptr && state->ended ? state->end_value : IDCANCEL;
  // The owner comes back before the dialog goes, so it takes the activation.
  if (disable_owner && IsWindow(top_owner)) EnableWindow(top_owner, TRUE);
  // Destroyed only after the owner is enabled again; a dialog that is already gone is skipped.
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

}  // namespace gui_internal


// The dialog procedure sees each message first. A nonzero reply means handled, and the result is
// either the reply itself (see ReturnsValueDirectly) or the msg_result the procedure stored, which
// is reset to 0 before every call. Unhandled messages, and windows with no state or procedure,
// fall through to DefaultDialogHandling.
LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  DLGPROC proc = nullptr;
  DialogState* state = DialogStateOf(hwnd);
  if (state != nullptr) {
    proc = state->proc;
    state->msg_result = 0;
  }
  if (proc != nullptr) {
    const INT_PTR handled = proc(hwnd, msg, wparam, lparam);
    if (handled != 0) {
      if (ReturnsValueDirectly(msg)) return handled;
      // The procedure may have destroyed the dialog: look its state up again.
      DialogState* after = DialogStateOf(hwnd);
      return after != nullptr ? after->msg_result : 0;
    }
  }
  return DefaultDialogHandling(hwnd, msg, wparam, lparam);
}

// Modeless creation: the dialog is shown here only when the template has WS_VISIBLE, and otherwise
// the caller shows it. A null template gives 0 with ERROR_INVALID_PARAMETER.
HWND CreateDialogIndirectParamW(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc,
                                LPARAM init) {
  if (tmpl == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HWND dialog = CreateFromTemplate(instance, *tmpl, owner, proc, init);
  if (dialog == 0) return 0;
  KeepInitialFocus(dialog);
  if ((tmpl->style & WS_VISIBLE) != 0) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

// Looks the template up by name in the instance's resources; a missing name gives 0 with
// ERROR_RESOURCE_NAME_NOT_FOUND.
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR template_name, HWND owner, DLGPROC proc, LPARAM init) {
  const DialogTemplate* t = gui::FindDialogResource(instance, template_name);
  if (t == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  return CreateDialogIndirectParamW(instance, t, owner, proc, init);
}

// Modal creation returns -1 for a null template or a failed creation, and otherwise the value
// passed to EndDialog. The dialog is owned by the root ancestor of owner, which is the window
// disabled while it runs.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DialogTemplate* tmpl, HWND owner, DLGPROC proc,
                                LPARAM init) {
  if (tmpl == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  HWND top_owner = owner != 0 ? GetAncestor(owner, GA_ROOT) : 0;
  HWND dialog = CreateFromTemplate(instance, *tmpl, top_owner, proc, init);
  if (dialog == 0) return -1;
  KeepInitialFocus(dialog);
  return RunModalLoop(dialog, top_owner);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR template_name, HWND owner, DLGPROC proc, LPARAM init) {
  const DialogTemplate* t = gui::FindDialogResource(instance, template_name);
  if (t == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  return DialogBoxIndirectParamW(instance, t, owner, proc, init);
}

// Only marks the dialog ended. A modal dialog is destroyed by RunModalLoop on its next turn, and
// when this is called during WM_INITDIALOG it is never shown. A modeless dialog is hidden and
// stays until the caller destroys it. FALSE only for a window with no dialog state.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  bool modal = false;
  {
    DialogState* s = DialogStateOf(dialog);
    if (s == nullptr) return FALSE;
    s->ended = true;
    s->end_value = result;
    modal = s->modal;
  }
  if (!modal) ShowWindow(dialog, SW_HIDE);
  PostMessageW(dialog, WM_NULL, 0, 0);  // wakes the modal run
  return TRUE;
}

// Walks the children cyclically from the child that holds control, skipping windows that are not
// tab stops. With children A, B and C and focus on C, the next item is A and the previous is B.
// When control is not found, next gives the first tab stop and previous the last. With no tab stop
// at all, control itself comes back.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> children = ChildWindows(dialog);
  if (children.empty()) return 0;
  // Start from the direct child that holds the control.
  HWND start = control;
  while (start != 0 && GetParent(start) != dialog) start = GetParent(start);
  // A control that is 0, or that lies outside the dialog, is not found here.
  auto it = std::find(children.begin(), children.end(), start);
  const size_t n = children.size();
  size_t index = it == children.end() ? (previous ? 0 : n - 1) : static_cast<size_t>(it - children.begin());
  for (size_t step = 1; step <= n; ++step) {
    const size_t i = previous ? (index + n - step) % n : (index + step) % n;
    if (IsTabStop(children[i])) return children[i];
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> children = ChildWindows(dialog);
  auto it = std::find(children.begin(), children.end(), control);
  if (it == children.end()) return 0;
  // The group: from the nearest WS_GROUP item at or before the control to
  // the item before the next WS_GROUP item.
  size_t index = static_cast<size_t>(it - children.begin());
  size_t first = index;
  while (first > 0 && (GetWindowLongPtrW(children[first], GWL_STYLE) & WS_GROUP) == 0) --first;
  // last starts just after the control, so the control's own WS_GROUP starts its group rather than
  // ending it.
  size_t last = index + 1;
  while (last < children.size() && (GetWindowLongPtrW(children[last], GWL_STYLE) & WS_GROUP) == 0) ++last;
  const size_t count = last - first;
  for (size_t step = 1; step < count; ++step) {
    // For example, with group items 4 to 7 (first 4, count 4) and the control at 7, next wraps to
    // 4 and previous gives 6. Hidden or disabled items are skipped, but WS_TABSTOP is not checked.
    const size_t offset = previous ? (index - first + count - step) % count : (index - first + step) % count;
    HWND candidate = children[first + offset];
    if (IsWindowVisible(candidate) && IsWindowEnabled(candidate)) return candidate;
  }
  return control;
}

// Returns TRUE for every message addressed to the dialog or one of its descendants, either
// consuming a navigation key or dispatching the message itself. The target window's WM_GETDLGCODE
// reply decides which keys it keeps: DLGC_WANTALLKEYS keeps them all, while the narrower codes
// keep only tab or the arrows.
BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
  if (msg == nullptr || dialog == 0) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    const UINT vk = static_cast<UINT>(msg->wParam);
    const LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    const bool wants_all = (code & DLGC_WANTALLKEYS) != 0;
    switch (vk) {
      case VK_TAB:
        if (wants_all || (code & DLGC_WANTTAB) != 0) break;
        // Shift held, tested through the high bit of GetKeyState, moves backwards. A target that
        // reports DLGC_HASSETSEL gets its whole text selected.
        if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) != 0)) {
          SetFocus(next);
          if ((SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) SendMessageW(next, EM_SETSEL, 0, -1);
        }
        return TRUE;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        if (wants_all || (code & DLGC_WANTARROWS) != 0) break;
        HWND next = GetNextDlgGroupItem(dialog, GetFocus(), vk == VK_LEFT || vk == VK_UP);
        if (next != 0 && next != GetFocus()) {
          SetFocus(next);
          // Moving focus onto a radio button with an arrow key also clicks it, so the selection
          // follows the focus.
          if ((SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0) SendMessageW(next, BM_CLICK, 0, 0);
        }
        return TRUE;
      }
      case VK_RETURN: {
        if (wants_all) break;
        // Enter uses the focused push button's own id, else the dialog's default id, else IDOK. A
        // disabled button swallows the key, while a missing button still sends WM_COMMAND with a
        // null handle.
        int id = IDOK;
        const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID) id = LOWORD(static_cast<std::uintptr_t>(def));
        if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) id = GetDlgCtrlID(msg->hwnd);
        HWND button = GetDlgItem(dialog, id);
        if (button == 0 || IsWindowEnabled(button)) {
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(button));
        }
        return TRUE;
      }
      case VK_ESCAPE:
        if (wants_all) break;
        // Escape always sends IDCANCEL, even when the dialog has no Cancel button.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     static_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return TRUE;
      default:
        break;
    }
  } else if (msg->message == WM_CHAR) {
    const WCHAR ch = static_cast<WCHAR>(msg->wParam);
    if (ch == u'\t' || ch == u'\r' || ch == 0x1B) {
      const LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
      // DLGC_WANTCHARS and DLGC_WANTALLKEYS cover all three characters, whereas DLGC_WANTTAB
      // covers only the tab.
      const bool wanted = (code & DLGC_WANTALLKEYS) != 0 || (ch == u'\t' && (code & DLGC_WANTTAB) != 0) ||
                          (code & DLGC_WANTCHARS) != 0;
      if (!wanted) return TRUE;  // the key itself already acted
    }
  }
  // Messages not consumed above are translated and dispatched here, so a caller that gets TRUE
  // must not dispatch them again.
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item != 0 ? SetWindowTextW(item, text) : FALSE;
}

// When no item has this id, the buffer is emptied (if it has room) and 0 is returned.
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int buffer_chars) {
  HWND item = GetDlgItem(dialog, id);
  if (item == 0) {
    if (buffer != nullptr && buffer_chars > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(item, buffer, buffer_chars));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
  // With is_signed the bits are read as int, so 4294967295 is written as -1.
  std::u16string text = is_signed ? Widen(std::to_string(static_cast<int>(value))) : Widen(std::to_string(value));
  return SetDlgItemTextW(dialog, id, text.c_str());
}

// Accepts a decimal integer in ASCII, with spaces allowed around it. Any other character, an empty
// field, or a negative number when unsigned gives 0 with *translated left FALSE. For example, " 42
// " gives 42 and TRUE, while "4x" gives 0.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
  if (translated != nullptr) *translated = FALSE;
  WCHAR buffer[32];
  if (GetDlgItemTextW(dialog, id, buffer, 32) == 0) return 0;
  std::string narrow;
  for (WCHAR* p = buffer; *p != 0; ++p) {
    if (*p > 0x7F) return 0;
    narrow += static_cast<char>(*p);
  }
  // Leading spaces are skipped here and trailing spaces after strtoll.
  size_t start = narrow.find_first_not_of(' ');
  if (start == std::string::npos) return 0;
  char* end = nullptr;
  long long v = std::strtoll(narrow.c_str() + start, &end, 10);
  while (end != nullptr && *end == ' ') ++end;
  // end at the start of the number catches text with no digits, such as a lone "-".
  if (end == nullptr || *end != 0 || end == narrow.c_str() + start) return 0;
  if (!is_signed && v < 0) return 0;
  if (translated != nullptr) *translated = TRUE;
  return static_cast<UINT>(v);
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wparam, LPARAM lparam) {
  HWND item = GetDlgItem(dialog, id);
  return item != 0 ? SendMessageW(item, msg, wparam, lparam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (item == 0) return FALSE;
  SendMessageW(item, BM_SETCHECK, check, 0);
  return TRUE;
}

// A missing item also reads as 0.
UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item != 0 ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

// Goes by id range across all children rather than by group, and returns TRUE even when no id
// matched; a check_id outside the range unchecks every button in it.
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id) {
  for (HWND c : ChildWindows(dialog)) {
    const int id = GetDlgCtrlID(c);
    if (id < first_id || id > last_id) continue;
    SendMessageW(c, BM_SETCHECK, id == check_id ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

// Measures the dialog's own font on every call, so the result matches the pixels
// CreateFromTemplate used for its items. FALSE for a null rect or a window with no dialog state.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
  if (rect == nullptr) return FALSE;
  HFONT font = 0;
  {
    DialogState* s = DialogStateOf(dialog);
    if (s == nullptr) return FALSE;
    font = s->font;
  }
  // On entry rect holds dialog units as left, top, right and bottom; on return it holds pixels.
  const BaseUnits units = MeasureBaseUnits(font);
  *rect = ToPixels(units, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  return TRUE;
}

// Base units of the font a default-constructed template gets, measured on the first call and
// cached for the rest of the process, with x in the low word and y in the high word. The font is
// deleted right after measuring.
LONG GetDialogBaseUnits() {
  static const LONG units = [] {
    DialogTemplate t;
    HFONT font = CreateDialogFont(t);
    BaseUnits u = MeasureBaseUnits(font);
    DeleteObject(font);
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(u.x), static_cast<WORD>(u.y)));
  }();
  return units;
}
