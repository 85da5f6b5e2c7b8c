// Invalidation: marking parts of windows to be painted again.
//
// A window's dirty area is one merged rectangle; the thread's loop sends
// WM_PAINT to each dirty window once per pass (see display/paint.h for
// what painting does). Nothing here draws.
#pragma once

#include "platform/gui/core/gui_types.h"
#include "platform/gui/gfx/gdi.h"  // HRGN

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
