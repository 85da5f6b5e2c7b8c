// What the window manager needs from the drawing layer beyond the GDI calls:
// DCs that draw into part of a surface it owns (the back buffer), and access
// to the surface behind a bitmap.
#pragma once

#include <memory>

#include "platform/base/geometry.h"
#include "platform/gui/gfx/gdi.h"
#include "platform/gui/gfx/surface.h"

namespace gfx {

// A DC drawing into surface: device (0, 0) is the surface pixel origin, and
// nothing outside clip (surface pixels, kept inside the surface) is ever
// touched, whatever the DC's own clip calls do. The DC keeps the surface
// alive. NULL when surface is null.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const RECT& clip);
// Deletes a DC made by CreateSurfaceDC (same as DeleteDC).
BOOL ReleaseSurfaceDC(HDC dc);
// Moves a surface DC to another origin and clip (a cached DC reused for
// another window) and resets its state as a new DC has it. FALSE for other
// DCs.
BOOL ResetSurfaceDC(HDC dc, POINT origin, const RECT& clip);

// The surface a bitmap draws on (shared, not copied); nullptr when the id
// is dead.
std::shared_ptr<Surface> BitmapSurface(HBITMAP bitmap);
// A bitmap that draws on surface itself (no copy). NULL when surface is null.
HBITMAP CreateBitmapOnSurface(std::shared_ptr<Surface> surface);
// The surface a DC draws on (a surface DC's surface, a memory DC's bitmap).
std::shared_ptr<Surface> DCSurface(HDC dc);

}  // namespace gfx
