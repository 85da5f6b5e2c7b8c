// Invalidation and painting.
//
// Invalidating is not painting: InvalidateRect adds to a window's dirty
// area (one merged rectangle); the thread's loop sends WM_PAINT once per
// pass to each dirty window, parents before children and lower windows
// before higher ones, and the screen shows the result when every window is
// clean. Everything draws into the screen's back buffer through a DC that
// is already translated to the window's client area and clipped to its
// visible part.
#pragma once

#include "platform/gui/gfx/gdi.h"
#include "platform/gui/core/gui_types.h"

struct PAINTSTRUCT {
  HDC hdc = 0;
  BOOL fErase = FALSE;  // TRUE when the background still needs erasing
  RECT rcPaint;         // the dirty rectangle, client coordinates
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[32] = {};
};

// Adds rect (client coordinates; null = the whole client area) to the
// window's dirty area; with erase the background is erased first (the
// window gets WM_ERASEBKGND from BeginPaint). Windows drawn over it are
// redrawn too. hwnd 0 redraws the whole screen. FALSE for a dead window.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
// Removes rect (null = all) from the dirty area. The dirty area is one
// rectangle: a rect that does not cover it leaves it as it is.
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// The dirty rectangle; FALSE when the window is clean.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Paints the window now (WM_PAINT sent at once) when it is dirty, then its
// dirty children.
BOOL UpdateWindow(HWND hwnd);

inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_FRAME = 0x0400;
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);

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
