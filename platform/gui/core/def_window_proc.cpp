// The default handling of messages a window procedure leaves alone.
#include <algorithm>

#include "platform/gui/core/bus_internal.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/input_internal.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/invalidate.h"
#include "platform/gui/core/scrollbar.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_record.h"

using namespace gui_internal;

namespace {

// A null text clears the stored text. Only a created window without WS_CHILD publishes its title,
// and the bus and shell calls run after the guard's scope closes, so they are never made while
// Lock() is held.
void StoreText(HWND hwnd, LPCWSTR text) {
  bool top_level = false;
  std::u16string copy;
  {
    Guard lock(Lock());
    Window* w = FindLocked(hwnd);
    if (w == nullptr) return;
    w->text = text != nullptr ? std::u16string(text) : std::u16string();
    copy = w->text;
    top_level = (w->style & WS_CHILD) == 0 && w->created;
  }
  if (top_level) {
    bus::UpdateTitle(hwnd, copy);
    NotifyShellChanged();
  }
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      // A name given as an integer resource id is not text, so it is skipped rather than read as a
      // string.
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) StoreText(hwnd, cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT:
      StoreText(hwnd, reinterpret_cast<LPCWSTR>(lparam));
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lparam);
      if (buffer == nullptr || wparam == 0) return 0;
      Guard lock(Lock());
      Window* w = FindLocked(hwnd);
      if (w == nullptr) return 0;
      // wparam is the buffer size in characters, including the terminator; for example wparam 5
      // with the text "Hello world" copies "Hell", writes a 0 and returns 4.
      const size_t n = std::min(w->text.size(), static_cast<size_t>(wparam - 1));
      w->text.copy(buffer, n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      Guard lock(Lock());
      Window* w = FindLocked(hwnd);
      return w != nullptr ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_ERASEBKGND:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // Drawing is the display layer's; without one nothing is drawn and a
      // dirty window is simply clean again.
      LRESULT result = 0;
      if (GetHooks().default_drawing && GetHooks().default_drawing(hwnd, msg, wparam, lparam, &result)) return result;
      if (msg == WM_PAINT) ValidateAll(hwnd);
      return 0;
    }
    case WM_ACTIVATE:
      // On activation the window takes the focus, unless the focus is already on it or on one of
      // its children.
      if (LOWORD(wparam) != WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      return 0;
    case WM_NCHITTEST: {
      Guard lock(Lock());
      Window* w = FindLocked(hwnd);
      // A dead window answers HTNOWHERE; otherwise the packed coordinates are unpacked as signed x
      // and y and tested against the window under the lock.
      return w != nullptr ? HitTestLocked(*w, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}) : HTNOWHERE;
    }
    case WM_NCLBUTTONDOWN:
      if (wparam == HTHELP) SendMessageW(hwnd, WM_SYSCOMMAND, SC_CONTEXTHELP, lparam);
      if (wparam == HTCLOSE) SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lparam);
      if (wparam == HTCAPTION) BeginCaptionDrag(hwnd, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are masked off before comparing, so variants of
      // SC_CLOSE and SC_CONTEXTHELP are still recognised.
      if ((wparam & 0xFFF0) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
      if ((wparam & 0xFFF0) == SC_CONTEXTHELP) EnterHelpMode(hwnd);
      return 0;
    case WM_HELP: {
      // Help a window does not give itself is asked of its parent, or of
      // the owner of a top-level window; only within this process, as
      // lParam points into its memory.
      HWND next = 0;
      {
        Guard lock(Lock());
        Window* w = FindLocked(hwnd);
        if (w != nullptr) next = (w->style & WS_CHILD) != 0 ? w->parent : w->owner;
        // The parent or owner is used only when it is still a live window of this process; the
        // forwarding send happens after the lock is released.
        if (FindLocked(next) == nullptr) next = 0;
      }
      return next != 0 ? SendMessageW(next, WM_HELP, wparam, lparam) : 0;
    }
    default:
      return 0;
  }
}
