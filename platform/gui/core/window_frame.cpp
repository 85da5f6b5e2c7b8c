// Window frames: what a window's border and caption take from its
// rectangle, where the caption's buttons lie, and what a point on the
// frame hits.
//
// On the handheld a caption draws nothing (the title shows in the
// navigation bar) and only a plain border or an edge takes a pixel. On the
// desktop screen a top-level window with a caption or a dialog frame gets a
// raised 3-pixel frame and an 18-pixel caption bar: a close button at its
// right end (WS_SYSMENU) and the context-help "?" left of it
// (WS_EX_CONTEXTHELP).
#include "platform/gui/core/display_services.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/screen_input.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_record.h"

namespace gui_internal {
namespace {

bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// Whether the window gets the desktop's raised frame.
bool HasDesktopFrame(DWORD style, DWORD ex_style) {
  if (!gui::IsDesktopScreen() || (style & WS_CHILD) != 0) return false;
  return (style & (WS_DLGFRAME | WS_THICKFRAME)) != 0 || (ex_style & WS_EX_DLGMODALFRAME) != 0;
}

}  // namespace

FrameInsets FrameInsetsFor(DWORD style, DWORD ex_style) {
  if (HasDesktopFrame(style, ex_style)) {
    const int f = kDesktopFrameWidth;
    return FrameInsets{f, f + (HasCaption(style) ? kDesktopCaptionHeight : 0), f, f};
  }
  int b = 0;
  if ((ex_style & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME)) != 0) b = 1;
  // A caption (border and dialog frame together) takes nothing here.
  if ((style & WS_CAPTION) == WS_BORDER) b = 1;
  return FrameInsets{b, b, b, b};
}

CaptionLayout CaptionLayoutFor(DWORD style, DWORD ex_style, SIZE size) {
  CaptionLayout c;
  if (!HasDesktopFrame(style, ex_style) || !HasCaption(style)) return c;
  const int f = kDesktopFrameWidth;
  c.bar = RECT{f, f, size.cx - f, f + kDesktopCaptionHeight};
  // The buttons stand 2 pixels inside the bar, the close button last.
  const int top = c.bar.top + (kDesktopCaptionHeight - kCaptionButtonHeight) / 2;
  int right = c.bar.right - 2;
  if ((style & WS_SYSMENU) != 0) {
    c.close_button = RECT{right - kCaptionButtonWidth, top, right, top + kCaptionButtonHeight};
    right = c.close_button.left - 2;
  }
  if ((ex_style & WS_EX_CONTEXTHELP) != 0) {
    c.help_button = RECT{right - kCaptionButtonWidth, top, right, top + kCaptionButtonHeight};
  }
  return c;
}

FrameInsets FrameInsetsLocked(const Window& w) { return FrameInsetsFor(w.style, w.ex_style); }

int HitTestLocked(const Window& w, POINT screen) {
  const RECT r = WindowRectScreenLocked(w);
  if (!PtInRect(&r, screen)) return static_cast<int>(HTNOWHERE);
  const RECT client = ClientRectScreenLocked(w);
  if (PtInRect(&client, screen)) return static_cast<int>(HTCLIENT);
  const CaptionLayout c = CaptionLayoutFor(w.style, w.ex_style, SIZE{r.right - r.left, r.bottom - r.top});
  const POINT p{screen.x - r.left, screen.y - r.top};
  if (PtInRect(&c.close_button, p)) return static_cast<int>(HTCLOSE);
  if (PtInRect(&c.help_button, p)) return static_cast<int>(HTHELP);
  if (PtInRect(&c.bar, p)) return static_cast<int>(HTCAPTION);
  // Scroll bars and borders: the client area's surroundings.
  return static_cast<int>(HTBORDER);
}

}  // namespace gui_internal

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style) {
  if (rect == nullptr || menu) return FALSE;
  const gui_internal::FrameInsets f = gui_internal::FrameInsetsFor(style, ex_style);
  rect->left -= f.left;
  rect->top -= f.top;
  rect->right += f.right;
  rect->bottom += f.bottom;
  return TRUE;
}
