// BeginPaint/EndPaint and window DCs over the screen's back buffer.
#include "platform/gui/display/paint.h"

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/gui/gfx/surface_dc.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/display/screen.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/display_services.h"

using namespace gui_internal;

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (ps == nullptr) return 0;
  *ps = PAINTSTRUCT{};
  PaintRequest request;
  // TakePaintRequest supplies the clip, origin, update rectangle and the frame and erase flags; it
  // fails for a window that no longer exists.
  if (!TakePaintRequest(hwnd, &request)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const RECT clip = request.clip;
  // The frame is painted before the client DC is made.
  if (request.frame) SendMessageW(hwnd, WM_NCPAINT, 1, 0);
  HDC dc = gfx::CreateSurfaceDC(gui::ScreenSurface(), request.origin, clip);
  ps->hdc = dc;
  ps->rcPaint = request.update;
  ps->fErase = FALSE;
  if (request.erase && !IsRectEmpty(&clip)) {
    // fErase stays TRUE when the window's WM_ERASEBKGND returns 0, meaning the background was not
    // erased.
    ps->fErase = SendMessageW(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(dc), 0) == 0 ? TRUE : FALSE;
  }
  // The clipped area is recorded as screen damage, so the next present shows it.
  AddScreenDamage(clip);
  return dc;
}

BOOL EndPaint(HWND /*hwnd*/, const PAINTSTRUCT* ps) {
  if (ps == nullptr || ps->hdc == 0) return FALSE;
  gfx::ReleaseSurfaceDC(ps->hdc);
  return TRUE;
}

namespace {
HDC MakeWindowDC(HWND hwnd, bool frame) {
  RECT clip{0, 0, gui::ScreenSize().cx, gui::ScreenSize().cy};
  POINT origin{};
  if (hwnd != 0 && !GetDrawingArea(hwnd, frame, &origin, &clip)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // A window DC adds its whole drawing area to the damage up front, since any part of it may be
  // drawn.
  AddScreenDamage(clip);
  return gfx::CreateSurfaceDC(gui::ScreenSurface(), origin, clip);
}
}  // namespace

HDC GetDC(HWND hwnd) { return MakeWindowDC(hwnd, false); }
HDC GetWindowDC(HWND hwnd) { return MakeWindowDC(hwnd, true); }

int ReleaseDC(HWND /*hwnd*/, HDC dc) {
  if (dc == 0) return 0;
  gfx::ReleaseSurfaceDC(dc);
  // After releasing the DC, the calling thread is woken through WakeCallingThread.
  WakeCallingThread();
  return 1;
}
