// What windows look like when their procedure leaves drawing to the
// default: the frame and scroll bars, the class background, the colours of
// controls, and an empty paint. Installed into the core's DefWindowProcW
// when this library is loaded.
#include <algorithm>

#include "platform/gui/core/display_services.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/scrollbar.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_manager_services.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/gfx/gdi.h"

using namespace gui_internal;

namespace {

void DrawArrow(HDC dc, const RECT& r, int direction /*0 up 1 down 2 left 3 right*/) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  const int cx = (r.left + r.right) / 2;
  const int cy = (r.top + r.bottom) / 2;
  POINT p[3];
  switch (direction) {
    case 0: p[0] = {cx - 3, cy + 1}; p[1] = {cx + 3, cy + 1}; p[2] = {cx, cy - 2}; break;
    case 1: p[0] = {cx - 3, cy - 1}; p[1] = {cx + 3, cy - 1}; p[2] = {cx, cy + 2}; break;
    case 2: p[0] = {cx + 1, cy - 3}; p[1] = {cx + 1, cy + 3}; p[2] = {cx - 2, cy}; break;
    default: p[0] = {cx - 1, cy - 3}; p[1] = {cx - 1, cy + 3}; p[2] = {cx + 2, cy}; break;
  }
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Polygon(dc, p, 3);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
}

void DrawBar(HDC dc, const ScrollBarLayout& l, bool vertical) {
  FillRect(dc, &l.track, GetSysColorBrush(COLOR_SCROLLBAR));
  DrawArrow(dc, l.arrow1, vertical ? 0 : 2);
  DrawArrow(dc, l.arrow2, vertical ? 1 : 3);
  if (!IsRectEmpty(&l.thumb)) {
    FillRect(dc, &l.thumb, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &l.thumb, GetSysColorBrush(COLOR_BTNSHADOW));
  }
}

void DrawFrame(HWND hwnd) {
  FrameInfo f;
  if (!GetFrameInfo(hwnd, &f)) return;
  if (f.border == 0 && (f.style & (WS_VSCROLL | WS_HSCROLL)) == 0) return;
  HDC dc = GetWindowDC(hwnd);
  RECT r{0, 0, f.size.cx, f.size.cy};
  if (f.border > 0) {
    const int color = (f.ex_style & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) != 0 ? COLOR_BTNSHADOW : COLOR_WINDOWFRAME;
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

bool DefaultDrawing(HWND hwnd, UINT msg, WPARAM wparam, LPARAM /*lparam*/, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return true;
    }
    case WM_NCPAINT:
      DrawFrame(hwnd);
      return true;
    case WM_ERASEBKGND: {
      const HBRUSH brush = ClassBackground(hwnd);
      if (brush == 0) return true;
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(static_cast<HDC>(wparam), &r, brush);
      *result = 1;
      return true;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      *result = static_cast<LRESULT>(ControlColor(static_cast<HDC>(wparam), msg));
      return true;
    default:
      return false;
  }
}

[[maybe_unused]] const bool g_installed = (GetHooks().default_drawing = DefaultDrawing, true);

}  // namespace

namespace gui {

void DrawScrollBars(HWND hwnd) {
  ScrollBarLayout v{}, h{};
  const bool has_v = GetScrollBarLayout(hwnd, SB_VERT, &v);
  const bool has_h = GetScrollBarLayout(hwnd, SB_HORZ, &h);
  if (!has_v && !has_h) return;
  HDC dc = GetWindowDC(hwnd);
  if (has_v) DrawBar(dc, v, true);
  if (has_h) DrawBar(dc, h, false);
  if (has_v && has_h) {
    const RECT corner{v.bar.left, h.bar.top, v.bar.right, h.bar.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(hwnd, dc);
}

}  // namespace gui
