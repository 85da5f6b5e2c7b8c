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

// Fills the box with the button face, frames it and draws a solid black triangle at its centre;
// any direction other than 0, 1 or 2 draws a right arrow. For a 16x16 box at the origin, cx and cy
// are 8, and the up arrow is (5,9), (11,9), (8,6).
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
  // The previous brush and pen are restored after drawing, so the DC is left as it was found.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Polygon(dc, p, 3);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
}

void DrawBar(HDC dc, const ScrollBarLayout& l, bool vertical) {
  FillRect(dc, &l.track, GetSysColorBrush(COLOR_SCROLLBAR));
  // The first arrow box gets the up or left arrow, the second the down or right one.
  DrawArrow(dc, l.arrow1, vertical ? 0 : 2);
  DrawArrow(dc, l.arrow2, vertical ? 1 : 3);
  // An empty thumb rectangle means there is no thumb, so only the track and the arrows are drawn.
  if (!IsRectEmpty(&l.thumb)) {
    FillRect(dc, &l.thumb, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &l.thumb, GetSysColorBrush(COLOR_BTNSHADOW));
  }
}

// The caption's font: the dialog font's face, bold.
HFONT CaptionFont() {
  // The font is created on first use and kept for the life of the process. The negative height
  // asks for a character height of 11 units.
  static const HFONT font =
      CreateFontW(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"MS Sans Serif");
  return font;
}

// A raised caption button with its glyph: a cross for close, "?" for help.
void DrawCaptionButton(HDC dc, RECT r, bool help) {
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  if (help) {
    HGDIOBJ old_font = SelectObject(dc, CaptionFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, u"?", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old_font);
    return;
  }
  // The centre is moved one pixel up and left. Each diagonal is drawn twice, shifted by one pixel,
  // to make the cross two pixels thick.
  const int cx = (r.left + r.right) / 2 - 1;
  const int cy = (r.top + r.bottom) / 2 - 1;
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  for (int dx = 0; dx < 2; ++dx) {
    MoveToEx(dc, cx - 3 + dx, cy - 3, nullptr);
    LineTo(dc, cx + 4 + dx, cy + 4);
    MoveToEx(dc, cx + 3 + dx, cy - 3, nullptr);
    LineTo(dc, cx - 4 + dx, cy + 4);
  }
  SelectObject(dc, old_pen);
}

// A desktop window's frame: raised edges, the caption bar in the active or
// inactive colours fading to the right, the title, the caption buttons.
void DrawDesktopFrame(HWND hwnd, const FrameInfo& f) {
  HDC dc = GetWindowDC(hwnd);
  RECT r{0, 0, f.size.cx, f.size.cy};
  // BF_ADJUST shrinks r inside the drawn edges, so the following frame lies just within them.
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
  FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  const RECT& bar = f.caption.bar;
  if (!IsRectEmpty(&bar)) {
    const COLORREF from = GetSysColor(f.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const COLORREF to = GetSysColor(f.active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    // Forcing a width of at least 1 avoids a division by zero when the bar has no width.
    const int width = std::max(1, static_cast<int>(bar.right - bar.left));
    // Blends linearly from a to b across the bar. With a at 0, b at 200, a width of 100 and x at
    // 50, the channel is 100.
    const auto mix = [width](int a, int b, int x) { return static_cast<BYTE>(a + (b - a) * x / width); };
    // The bar is filled in two-pixel columns, each with its own brush that is deleted after use.
    // The last column is clipped to the bar's right edge.
    for (int x = 0; x < width; x += 2) {
      HBRUSH band = CreateSolidBrush(RGB(mix(GetRValue(from), GetRValue(to), x), mix(GetGValue(from), GetGValue(to), x),
                                         mix(GetBValue(from), GetBValue(to), x)));
      RECT column{bar.left + x, bar.top, std::min<LONG>(bar.left + x + 2, bar.right), bar.bottom};
      FillRect(dc, &column, band);
      DeleteObject(band);
    }
    RECT title{bar.left + 3, bar.top, bar.right - 2, bar.bottom};
    for (const RECT* button : {&f.caption.close_button, &f.caption.help_button}) {
      // The title stops 2 pixels before the leftmost caption button that is present.
      if (!IsRectEmpty(button)) title.right = std::min(title.right, button->left - 2);
    }
    WCHAR text[256];
    // The title is read through GetWindowTextW, so it is cut at 255 chars.
    const int length = GetWindowTextW(hwnd, text, 256);
    HGDIOBJ old_font = SelectObject(dc, CaptionFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(f.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawTextW(dc, text, length, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, old_font);
    if (!IsRectEmpty(&f.caption.close_button)) DrawCaptionButton(dc, f.caption.close_button, false);
    if (!IsRectEmpty(&f.caption.help_button)) DrawCaptionButton(dc, f.caption.help_button, true);
  }
  ReleaseDC(hwnd, dc);
}

void DrawFrame(HWND hwnd) {
  FrameInfo f;
  if (!GetFrameInfo(hwnd, &f)) return;
  if (f.desktop_frame) {
    DrawDesktopFrame(hwnd, f);
    gui::DrawScrollBars(hwnd);
    return;
  }
  // With neither a border nor scroll bars, nothing is drawn.
  if (f.border == 0 && (f.style & (WS_VSCROLL | WS_HSCROLL)) == 0) return;
  HDC dc = GetWindowDC(hwnd);
  RECT r{0, 0, f.size.cx, f.size.cy};
  if (f.border > 0) {
    // Client and static edges draw the border in the shadow colour, plain borders in the frame
    // colour. Only a single-pixel outline is drawn.
    const int color = (f.ex_style & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) != 0 ? COLOR_BTNSHADOW : COLOR_WINDOWFRAME;
    FrameRect(dc, &r, GetSysColorBrush(color));
  }
  ReleaseDC(hwnd, dc);
  gui::DrawScrollBars(hwnd);
}

HBRUSH ControlColor(HDC dc, UINT msg) {
  // Edit and list box fields get the window colours; all other controls and dialogs get the static
  // colours. The returned brush is the system brush matching the chosen background.
  const bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(field ? COLOR_WINDOWTEXT : COLOR_STATICTEXT));
  SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_STATIC));
  return GetSysColorBrush(field ? COLOR_WINDOW : COLOR_STATIC);
}

// Returns true when the message is handled here, with result set. Returning false leaves the
// message to the rest of the default procedure.
bool DefaultDrawing(HWND hwnd, UINT msg, WPARAM wparam, LPARAM /*lparam*/, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint are still called, so the update region is validated and WM_PAINT
      // is not generated again.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return true;
    }
    case WM_NCPAINT:
      DrawFrame(hwnd);
      return true;
    case WM_ERASEBKGND: {
      const HBRUSH brush = ClassBackground(hwnd);
      // With no class brush, the background is left alone and the result stays 0, which reports
      // the background as not erased.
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

// The initializer runs when this library is loaded, which is what installs DefaultDrawing into the
// core's hooks. The flag itself is never read.
[[maybe_unused]] const bool g_installed = (GetHooks().default_drawing = DefaultDrawing, true);

}  // namespace

namespace gui {

void DrawScrollBars(HWND hwnd) {
  ScrollBarLayout v{}, h{};
  const bool has_v = GetScrollBarLayout(hwnd, SB_VERT, &v);
  const bool has_h = GetScrollBarLayout(hwnd, SB_HORZ, &h);
  // When the window has neither bar, no DC is taken.
  if (!has_v && !has_h) return;
  HDC dc = GetWindowDC(hwnd);
  if (has_v) DrawBar(dc, v, true);
  if (has_h) DrawBar(dc, h, false);
  if (has_v && has_h) {
    // Where both bars meet, the square spanning the vertical bar's columns and the horizontal
    // bar's rows is filled with the button face.
    const RECT corner{v.bar.left, h.bar.top, v.bar.right, h.bar.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(hwnd, dc);
}

}  // namespace gui
