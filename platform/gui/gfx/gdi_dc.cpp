// Device contexts: memory DCs, DCs on a window manager's surface, saved
// states, origins, clipping and the drawing attributes.
#include <algorithm>
#include <utility>

#include "platform/gui/gfx/gdi_internal.h"
#include "platform/gui/gfx/surface_dc.h"

using namespace gfx::gdi;

namespace {

// Starts with the stock system font, white brush and black pen. Memory DCs get the stock 1x1
// bitmap; surface DCs get bitmap 0.
DcState FreshState(bool memory) {
  DcState s;
  s.font = GetStock().objects[SYSTEM_FONT];
  s.brush = GetStock().objects[WHITE_BRUSH];
  s.pen = GetStock().objects[BLACK_PEN];
  s.bitmap = memory ? GetStock().default_bitmap : 0;
  return s;
}

// Everything the DC may draw on, in device coordinates.
RECT DeviceArea(DeviceContext& dc) {
  // Covers the selected surface, or an empty rectangle when the DC has none.
  if (dc.memory) {
    gfx::Surface* s = DcSurface(dc);
    return s != nullptr ? s->Bounds() : RECT{};
  }
  // The bounds are shifted by the origin so that device (0,0) sits at the origin. Bounds
  // {100,50,200,150} with origin {100,50} give {0,0,100,100}.
  RECT r = dc.bounds;
  OffsetRect(&r, -dc.origin.x, -dc.origin.y);
  return r;
}

// The clip in effect, in device coordinates.
RECT EffectiveClip(DeviceContext& dc) {
  // The stored clip is in device coordinates and is cut to the device area. When they do not meet,
  // the result is an empty rectangle.
  RECT area = DeviceArea(dc);
  if (!dc.state.clip) return area;
  RECT out;
  if (!IntersectRect(&out, &area, &*dc.state.clip)) out = RECT{};
  return out;
}

// Only NULLREGION or SIMPLEREGION can result, since every clip is one rectangle.
int ClipType(DeviceContext& dc) {
  RECT c = EffectiveClip(dc);
  return IsRectEmpty(&c) ? NULLREGION : SIMPLEREGION;
}

RECT KeptInside(const RECT& clip, const gfx::Surface& s) {
  RECT b = s.Bounds();
  RECT out;
  if (!IntersectRect(&out, &clip, &b)) out = RECT{};
  return out;
}

// Runs f on the DC with the lock held, or returns fail for a dead id. fail has f's exact return
// type, so f must return one type.
template <typename F>
auto WithDc(HDC dc_id, decltype(std::declval<F>()(std::declval<DeviceContext&>())) fail, F&& f) {
  Lock lock(Mutex());
  DeviceContext* dc = FindDc(dc_id);
  return dc == nullptr ? fail : f(*dc);
}

}  // namespace

HDC CreateCompatibleDC(HDC like) {
  Lock lock(Mutex());
  // A NULL like DC is accepted; a non-null dead one fails.
  if (like != 0 && FindDc(like) == nullptr) return 0;
  auto dc = std::make_unique<DeviceContext>();
  dc->memory = true;
  dc->state = FreshState(true);
  return GetTables().dcs.Add(std::move(dc));
}

BOOL DeleteDC(HDC dc) {
  Lock lock(Mutex());
  return GetTables().dcs.Remove(dc) ? TRUE : FALSE;
}

int SaveDC(HDC dc_id) {
  return WithDc(dc_id, 0, [](DeviceContext& dc) {
    dc.saved.push_back(dc.state);
    return static_cast<int>(dc.saved.size());
  });
}

BOOL RestoreDC(HDC dc_id, int level) {
  return WithDc(dc_id, FALSE, [level](DeviceContext& dc) -> BOOL {
    int depth = static_cast<int>(dc.saved.size());
    // With depth 3, level -1 gives target 3, -3 gives 1 and 2 gives 2. A level of -4 gives 0 and
    // fails.
    int target = level < 0 ? depth + level + 1 : level;  // the 1-based save to go back to
    if (level == 0 || target < 1 || target > depth) return FALSE;
    dc.state = dc.saved[static_cast<std::size_t>(target - 1)];
    // The restored save and every later one are dropped: restoring 2 of 3 leaves depth 1.
    dc.saved.resize(static_cast<std::size_t>(target - 1));
    return TRUE;
  });
}

int GetDeviceCaps(HDC dc_id, int index) {
  return WithDc(dc_id, 0, [index](DeviceContext& dc) {
    // For a memory DC this is the selected bitmap's size; for a surface DC it is the bounds size.
    RECT area = DeviceArea(dc);
    switch (index) {
      case HORZRES: return static_cast<int>(area.right - area.left);
      case VERTRES: return static_cast<int>(area.bottom - area.top);
      case BITSPIXEL: return 32;
      case PLANES: return 1;
      case NUMCOLORS: return -1;
      case LOGPIXELSX:
      case LOGPIXELSY: return 96;
      default: return 0;
    }
  });
}

// ---- Origins --------------------------------------------------------------------

namespace {

// Works on any POINT field of the state. Because each field lives in the state, SaveDC and
// RestoreDC cover it.
BOOL SetPoint(HDC dc_id, POINT DcState::*field, POINT value, LPPOINT old) {
  return WithDc(dc_id, FALSE, [&](DeviceContext& dc) -> BOOL {
    if (old != nullptr) *old = dc.state.*field;
    dc.state.*field = value;
    return TRUE;
  });
}

BOOL GetPoint(HDC dc_id, POINT DcState::*field, LPPOINT out) {
  return WithDc(dc_id, FALSE, [&](DeviceContext& dc) -> BOOL {
    // A null out pointer fails on a live DC, unlike the setters, where old is optional.
    if (out == nullptr) return FALSE;
    *out = dc.state.*field;
    return TRUE;
  });
}

}  // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetPoint(dc, &DcState::viewport_org, {x, y}, old); }
BOOL GetViewportOrgEx(HDC dc, LPPOINT out) { return GetPoint(dc, &DcState::viewport_org, out); }
BOOL OffsetViewportOrgEx(HDC dc_id, int dx, int dy, LPPOINT old) {
  return WithDc(dc_id, FALSE, [&](DeviceContext& dc) -> BOOL {
    if (old != nullptr) *old = dc.state.viewport_org;
    dc.state.viewport_org.x += dx;
    dc.state.viewport_org.y += dy;
    return TRUE;
  });
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetPoint(dc, &DcState::window_org, {x, y}, old); }
BOOL GetWindowOrgEx(HDC dc, LPPOINT out) { return GetPoint(dc, &DcState::window_org, out); }
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetPoint(dc, &DcState::brush_org, {x, y}, old); }

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) { return SetPoint(dc, &DcState::position, {x, y}, old); }
BOOL GetCurrentPositionEx(HDC dc, LPPOINT out) { return GetPoint(dc, &DcState::position, out); }

// ---- Clipping ---------------------------------------------------------------------

int SelectClipRgn(HDC dc_id, HRGN rgn) {
  return WithDc(dc_id, ERROR, [rgn](DeviceContext& dc) -> int {
    // Clearing the clip leaves the whole device area, so the type is that area's.
    if (rgn == 0) {
      dc.state.clip.reset();
      return ClipType(dc);
    }
    RegionObject* r = GetTables().regions.Find(rgn);
    if (r == nullptr) return ERROR;
    // The region's rectangle is copied as device coordinates, with no origin applied. Later
    // changes to or deletion of the region leave the clip alone.
    dc.state.clip = r->rect;
    return ClipType(dc);
  });
}

int IntersectClipRect(HDC dc_id, int left, int top, int right, int bottom) {
  return WithDc(dc_id, ERROR, [&](DeviceContext& dc) -> int {
    // Both corners go through the state's origins and are then normalised.
    POINT a = LogicalToDevice(dc.state, POINT{left, top});
    POINT b = LogicalToDevice(dc.state, POINT{right, bottom});
    RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    // The new clip is intersected with the effective clip, not only the stored one, so it never
    // grows. Once it is empty, it stays empty until SelectClipRgn(NULL) or RestoreDC.
    RECT current = EffectiveClip(dc);
    RECT out;
    if (!IntersectRect(&out, &current, &r)) out = RECT{};
    dc.state.clip = out;
    return ClipType(dc);
  });
}

int GetClipBox(HDC dc_id, LPRECT out) {
  return WithDc(dc_id, ERROR, [out](DeviceContext& dc) -> int {
    if (out == nullptr) return ERROR;
    RECT c = EffectiveClip(dc);
    if (IsRectEmpty(&c)) {
      *out = RECT{};
      return NULLREGION;
    }
    // The device clip is turned back into logical coordinates for the caller.
    POINT a = DeviceToLogical(dc.state, POINT{c.left, c.top});
    POINT b = DeviceToLogical(dc.state, POINT{c.right, c.bottom});
    *out = RECT{a.x, a.y, b.x, b.y};
    return SIMPLEREGION;
  });
}

// ---- Attributes ---------------------------------------------------------------------

COLORREF SetTextColor(HDC dc, COLORREF color) {
  // The top byte is dropped before storing, and the previous colour is returned.
  return WithDc(dc, CLR_INVALID,
                [color](DeviceContext& d) { return std::exchange(d.state.text_color, color & 0x00FFFFFF); });
}
COLORREF GetTextColor(HDC dc) {
  return WithDc(dc, CLR_INVALID, [](DeviceContext& d) { return d.state.text_color; });
}
COLORREF SetBkColor(HDC dc, COLORREF color) {
  return WithDc(dc, CLR_INVALID,
                [color](DeviceContext& d) { return std::exchange(d.state.bk_color, color & 0x00FFFFFF); });
}
COLORREF GetBkColor(HDC dc) {
  return WithDc(dc, CLR_INVALID, [](DeviceContext& d) { return d.state.bk_color; });
}
int SetBkMode(HDC dc, int mode) {
  return WithDc(dc, 0, [mode](DeviceContext& d) {
    // Any other mode returns 0 and leaves the mode unchanged.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return std::exchange(d.state.bk_mode, mode);
  });
}
int GetBkMode(HDC dc) {
  return WithDc(dc, 0, [](DeviceContext& d) { return d.state.bk_mode; });
}
UINT SetTextAlign(HDC dc, UINT align) {
  // Stored unchecked: any flag combination is kept.
  return WithDc(dc, 0u, [align](DeviceContext& d) { return std::exchange(d.state.text_align, align); });
}
UINT GetTextAlign(HDC dc) {
  return WithDc(dc, 0u, [](DeviceContext& d) { return d.state.text_align; });
}

// ---- The window manager's side ------------------------------------------------------

namespace gfx {

// A null surface gives 0. The DC shares ownership of the surface, and its bounds are the clip cut
// to the surface.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const RECT& clip) {
  if (!surface) return 0;
  Lock lock(Mutex());
  auto dc = std::make_unique<DeviceContext>();
  dc->memory = false;
  dc->bounds = KeptInside(clip, *surface);
  dc->surface = std::move(surface);
  dc->origin = origin;
  dc->state = FreshState(false);
  return GetTables().dcs.Add(std::move(dc));
}

BOOL ReleaseSurfaceDC(HDC dc) { return DeleteDC(dc); }

// Fails for memory DCs. Gives a fresh state and drops every save, so nothing stays selected.
BOOL ResetSurfaceDC(HDC dc_id, POINT origin, const RECT& clip) {
  return WithDc(dc_id, FALSE, [&](DeviceContext& dc) -> BOOL {
    if (dc.memory) return FALSE;
    dc.origin = origin;
    dc.bounds = KeptInside(clip, *dc.surface);
    dc.state = FreshState(false);
    dc.saved.clear();
    return TRUE;
  });
}

std::shared_ptr<Surface> BitmapSurface(HBITMAP bitmap) {
  Lock lock(Mutex());
  return SurfaceOfBitmap(bitmap);
}

HBITMAP CreateBitmapOnSurface(std::shared_ptr<Surface> surface) {
  Lock lock(Mutex());
  return AddBitmap(std::move(surface));
}

std::shared_ptr<Surface> DCSurface(HDC dc_id) {
  return WithDc(dc_id, std::shared_ptr<Surface>(), [](DeviceContext& dc) {
    // A memory DC yields its selected bitmap's surface, falling back to the stock default bitmap's
    // surface.
    if (!dc.memory) return dc.surface;
    std::shared_ptr<Surface> s = SurfaceOfBitmap(dc.state.bitmap);
    return s ? s : SurfaceOfBitmap(GetStock().default_bitmap);
  });
}

}  // namespace gfx
