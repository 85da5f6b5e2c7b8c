/*
 * Turns each raw message of a control into one call on a typed virtual handler. Dispatch first
 * records the message and its parameters, because Default and PassOn replay exactly that message
 * to DefWindowProcW, and it resets the result to 0. Handlers that answer a query return their
 * LRESULT straight through. The others leave their answer in result_, through SetResult or PassOn,
 * and Dispatch returns it after the switch. Every handler that is not overridden passes its
 * message on, so a derived control writes only the handlers it needs.
 */
#include "platform/gui/controls/control_events.h"

#include "platform/gui/core/input.h"
#include "platform/gui/core/scrollbar.h"

namespace gui_internal {
namespace {

// These are the messages dropped for a disabled control. Right-button and wheel messages are not
// listed, so they still reach OnMessage.
bool IsInput(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      return true;
    default:
      return false;
  }
}

// GET_X_LPARAM and GET_Y_LPARAM read signed 16-bit halves, so a pointer left of or above the
// client area gives negative coordinates.
POINT PointOf(LPARAM lparam) { return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}; }

}  // namespace

LRESULT ControlEvents::Dispatch(UINT msg, WPARAM wparam, LPARAM lparam) {
  msg_ = msg;
  wparam_ = wparam;
  lparam_ = lparam;
  result_ = 0;
  // The window manager already sends taps on a disabled control to its
  // parent; this also covers input sent straight to it.
  if (IsInput(msg) && !IsWindowEnabled(hwnd_)) return 0;
  switch (msg) {
    case WM_CREATE: OnCreate(*reinterpret_cast<const CREATESTRUCTW*>(lparam)); break;
    case WM_DESTROY: OnDestroy(); break;
    case WM_PAINT: OnPaint(); break;
    case WM_ERASEBKGND: OnEraseBackground(); break;
    // Width is in the low word and height in the high word: lparam 0x00C80140 gives a client area
    // of 320 by 200.
    case WM_SIZE: OnSize(SIZE{LOWORD(static_cast<std::uintptr_t>(lparam)), HIWORD(static_cast<std::uintptr_t>(lparam))}); break;
    case WM_ENABLE: OnEnable(wparam != 0); break;
    case WM_STYLECHANGED: OnStyleChanged(); break;
    case WM_SETREDRAW: OnSetRedraw(wparam != 0); break;
    case WM_SETFONT: OnSetFont(static_cast<HFONT>(wparam), lparam != 0); break;
    // Query handlers return their answer directly; result_ is not consulted for them.
    case WM_GETFONT: return OnGetFont();
    case WM_SETTEXT: return OnSetText(reinterpret_cast<const char16_t*>(lparam));
    case WM_GETTEXT: return OnGetText(static_cast<size_t>(wparam), reinterpret_cast<char16_t*>(lparam));
    case WM_GETTEXTLENGTH: return OnGetTextLength();
    case WM_GETDLGCODE: return OnDialogCode(reinterpret_cast<const MSG*>(lparam));
    case WM_SETFOCUS: OnFocusIn(); break;
    case WM_KILLFOCUS: OnFocusOut(); break;
    // Only key-down and character messages have handlers; WM_KEYUP has no handler of its own and
    // reaches OnMessage.
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wparam)); break;
    case WM_CHAR: OnChar(static_cast<char16_t>(wparam)); break;
    case WM_LBUTTONDOWN: OnTapDown(PointOf(lparam)); break;
    case WM_LBUTTONDBLCLK: OnDoubleTap(PointOf(lparam)); break;
    case WM_MOUSEMOVE: OnTapMove(PointOf(lparam)); break;
    case WM_LBUTTONUP: OnTapUp(PointOf(lparam)); break;
    case WM_CAPTURECHANGED: OnCaptureLost(static_cast<HWND>(lparam)); break;
    case kOutsideTapMessage: OnOutsideTap(); break;
    // The request code is in the low word and the thumb position in the high word, so the thumb is
    // limited to 16 bits.
    case WM_VSCROLL: OnScroll(SB_VERT, LOWORD(wparam), HIWORD(wparam)); break;
    case WM_HSCROLL: OnScroll(SB_HORZ, LOWORD(wparam), HIWORD(wparam)); break;
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wparam)); break;
    case WM_COMMAND: OnCommand(LOWORD(wparam), HIWORD(wparam), static_cast<HWND>(lparam)); break;
    case WM_NOTIFY: OnNotify(reinterpret_cast<const NMHDR*>(lparam)); break;
    default: return OnMessage(msg, wparam, lparam);
  }
  return result_;
}

DWORD ControlEvents::Style() const { return static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)); }

LRESULT ControlEvents::Default() const { return DefWindowProcW(hwnd_, msg_, wparam_, lparam_); }

void ControlEvents::OnCreate(const CREATESTRUCTW&) { PassOn(); }
void ControlEvents::OnDestroy() { PassOn(); }
void ControlEvents::OnPaint() { PassOn(); }
void ControlEvents::OnEraseBackground() { PassOn(); }
void ControlEvents::OnSize(SIZE) { PassOn(); }
void ControlEvents::OnEnable(bool) { PassOn(); }
void ControlEvents::OnStyleChanged() { PassOn(); }
void ControlEvents::OnSetRedraw(bool) { PassOn(); }
void ControlEvents::OnSetFont(HFONT, bool) { PassOn(); }
LRESULT ControlEvents::OnGetFont() { return Default(); }
LRESULT ControlEvents::OnSetText(const char16_t*) { return Default(); }
LRESULT ControlEvents::OnGetText(size_t, char16_t*) { return Default(); }
LRESULT ControlEvents::OnGetTextLength() { return Default(); }
LRESULT ControlEvents::OnDialogCode(const MSG*) { return Default(); }
void ControlEvents::OnFocusIn() { PassOn(); }
void ControlEvents::OnFocusOut() { PassOn(); }
void ControlEvents::OnKeyDown(UINT) { PassOn(); }
void ControlEvents::OnChar(char16_t) { PassOn(); }
void ControlEvents::OnTapDown(POINT) { PassOn(); }
// A double tap is routed to OnTapDown, so a control that overrides only OnTapDown still sees the
// second tap of a double click.
void ControlEvents::OnDoubleTap(POINT p) { OnTapDown(p); }
void ControlEvents::OnTapMove(POINT) { PassOn(); }
void ControlEvents::OnTapUp(POINT) { PassOn(); }
void ControlEvents::OnCaptureLost(HWND) { PassOn(); }
void ControlEvents::OnOutsideTap() { PassOn(); }
void ControlEvents::OnScroll(int, int, int) { PassOn(); }
void ControlEvents::OnTimer(UINT_PTR) { PassOn(); }
void ControlEvents::OnCommand(WORD, WORD, HWND) { PassOn(); }
void ControlEvents::OnNotify(const NMHDR*) { PassOn(); }
// Uses its own parameters rather than the recorded ones; here they are the same message.
LRESULT ControlEvents::OnMessage(UINT msg, WPARAM wparam, LPARAM lparam) { return DefWindowProcW(hwnd_, msg, wparam, lparam); }

}  // namespace gui_internal
