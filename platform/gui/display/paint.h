// Painting: BeginPaint / EndPaint and window DCs over the screen's back
// buffer (the invalidation calls are in core/invalidate.h).
//
// Invalidating is not painting: InvalidateRect adds to a window's dirty
// area (one merged rectangle); the thread's loop sends WM_PAINT once per
// pass to each dirty window, parents before children and lower windows
// before higher ones, and the screen shows the result when every window is
// clean. Everything draws into the screen's back buffer through a DC that
// is already translated to the window's client area and clipped to its
// visible part.
#pragma once

#include "platform/gui/core/gui_types.h"
#include "platform/gui/core/invalidate.h"  // invalidating comes with painting
#include "platform/gui/gfx/gdi.h"

struct PAINTSTRUCT {
  HDC hdc = 0;
  BOOL fErase = FALSE;  // TRUE when the background still needs erasing
  RECT rcPaint;         // the dirty rectangle, client coordinates
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[32] = {};
};

// Starts painting: sends WM_NCPAINT when the frame is dirty and
// WM_ERASEBKGND when the background is to be erased, fills ps, marks the
// window clean and returns a DC clipped to the dirty part of the client
// area. REQUIRES: EndPaint with the same ps. 0 for a dead window.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// A DC for the window's visible client area (hwnd 0: the whole screen),
// for drawing outside WM_PAINT. REQUIRES: ReleaseDC. 0 for a dead window.
HDC GetDC(HWND hwnd);
// A DC for the whole window including its frame.
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

namespace gui {
// Draws the window's visible scroll bars into its frame (called for
// WM_NCPAINT).
void DrawScrollBars(HWND hwnd);
}  // namespace gui
