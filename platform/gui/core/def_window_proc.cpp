// The default handling of messages a window procedure leaves alone.
#include <algorithm>

#include "platform/gui/core/bus_internal.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/core/scrollbar.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_manager_internal.h"

using namespace gui_internal;

namespace {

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

void DrawFrame(HWND hwnd) {
  int border = 0;
  DWORD ex_style = 0;
  DWORD style = 0;
  RECT window{};
  {
    Guard lock(Lock());
    Window* w = FindLocked(hwnd);
    if (w == nullptr) return;
    border = BorderWidthLocked(*w);
    ex_style = w->ex_style;
    style = w->style;
    window = w->rect;
  }
  if (border == 0 && (style & (WS_VSCROLL | WS_HSCROLL)) == 0) return;
  HDC dc = GetWindowDC(hwnd);
  RECT r{0, 0, window.right - window.left, window.bottom - window.top};
  if (border > 0) {
    const int color = (ex_style & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) != 0 ? COLOR_BTNSHADOW : COLOR_WINDOWFRAME;
    FrameRect(dc, &r, GetSysColorBrush(color));
  }
  ReleaseDC(hwnd, dc);
  gui::DrawScrollBars(hwnd);
}

HBRUSH ControlColor(HDC dc, UINT msg) {
  const bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(field ? COLOR_WINDOWTEXT : COLOR_STATICTEXT));
  SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_STATIC));
  return GetSysColorBrush(field ? COLOR_WINDOW : COLOR_STATIC);
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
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
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCPAINT:
      DrawFrame(hwnd);
      return 0;
    case WM_ERASEBKGND: {
      HBRUSH brush = 0;
      {
        Guard lock(Lock());
        Window* w = FindLocked(hwnd);
        if (w == nullptr) return 0;
        brush = w->cls->background;
      }
      if (brush == 0) return 0;
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(static_cast<HDC>(wparam), &r, brush);
      return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return static_cast<LRESULT>(ControlColor(static_cast<HDC>(wparam), msg));
    case WM_ACTIVATE:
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
    default:
      return 0;
  }
}
