// Device contexts: memory DCs, DCs on a window manager's surface, saved
// states, origins, clipping and the drawing attributes.
#include <algorithm>
#include <utility>

#include "platform/gui/gfx/gdi_internal.h"
#include "platform/gui/gfx/surface_dc.h"

using namespace gfx::gdi;

namespace {

DcState fresh_state(bool memory) {
  DcState s;
  s.font = stock().objects[SYSTEM_FONT];
  s.brush = stock().objects[WHITE_BRUSH];
  s.pen = stock().objects[BLACK_PEN];
  s.bitmap = memory ? stock().default_bitmap : 0;
  return s;
}

// Everything the DC may draw on, in device coordinates.
RECT device_area(DeviceContext& dc) {
  if (dc.memory) {
    gfx::Surface* s = dc_surface(dc);
    return s != nullptr ? s->bounds() : RECT{};
  }
  RECT r = dc.bounds;
  OffsetRect(&r, -dc.origin.x, -dc.origin.y);
  return r;
}

// The clip in effect, in device coordinates.
RECT effective_clip(DeviceContext& dc) {
  RECT area = device_area(dc);
  if (!dc.state.clip) return area;
  RECT out;
  if (!IntersectRect(&out, &area, &*dc.state.clip)) out = RECT{};
  return out;
}

int clip_type(DeviceContext& dc) {
  RECT c = effective_clip(dc);
  return IsRectEmpty(&c) ? NULLREGION : SIMPLEREGION;
}

RECT kept_inside(const RECT& clip, const gfx::Surface& s) {
  RECT b = s.bounds();
  RECT out;
  if (!IntersectRect(&out, &clip, &b)) out = RECT{};
  return out;
}

template <typename F>
auto with_dc(HDC dc_id, decltype(std::declval<F>()(std::declval<DeviceContext&>())) fail, F&& f) {
  Lock lock(mutex());
  DeviceContext* dc = find_dc(dc_id);
  return dc == nullptr ? fail : f(*dc);
}

}  // namespace

HDC CreateCompatibleDC(HDC like) {
  Lock lock(mutex());
  if (like != 0 && find_dc(like) == nullptr) return 0;
  auto dc = std::make_unique<DeviceContext>();
  dc->memory = true;
  dc->state = fresh_state(true);
  return tables().dcs.add(std::move(dc));
}

BOOL DeleteDC(HDC dc) {
  Lock lock(mutex());
  return tables().dcs.remove(dc) ? TRUE : FALSE;
}

int SaveDC(HDC dc_id) {
  return with_dc(dc_id, 0, [](DeviceContext& dc) {
    dc.saved.push_back(dc.state);
    return static_cast<int>(dc.saved.size());
  });
}

BOOL RestoreDC(HDC dc_id, int level) {
  return with_dc(dc_id, FALSE, [level](DeviceContext& dc) -> BOOL {
    int depth = static_cast<int>(dc.saved.size());
    int target = level < 0 ? depth + level + 1 : level;  // the 1-based save to go back to
    if (level == 0 || target < 1 || target > depth) return FALSE;
    dc.state = dc.saved[static_cast<std::size_t>(target - 1)];
    dc.saved.resize(static_cast<std::size_t>(target - 1));
    return TRUE;
  });
}

int GetDeviceCaps(HDC dc_id, int index) {
  return with_dc(dc_id, 0, [index](DeviceContext& dc) {
    RECT area = device_area(dc);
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

BOOL set_point(HDC dc_id, POINT DcState::*field, POINT value, LPPOINT old) {
  return with_dc(dc_id, FALSE, [&](DeviceContext& dc) -> BOOL {
    if (old != nullptr) *old = dc.state.*field;
    dc.state.*field = value;
    return TRUE;
  });
}

BOOL get_point(HDC dc_id, POINT DcState::*field, LPPOINT out) {
  return with_dc(dc_id, FALSE, [&](DeviceContext& dc) -> BOOL {
    if (out == nullptr) return FALSE;
    *out = dc.state.*field;
    return TRUE;
  });
}

}  // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) { return set_point(dc, &DcState::viewport_org, {x, y}, old); }
BOOL GetViewportOrgEx(HDC dc, LPPOINT out) { return get_point(dc, &DcState::viewport_org, out); }
BOOL OffsetViewportOrgEx(HDC dc_id, int dx, int dy, LPPOINT old) {
  return with_dc(dc_id, FALSE, [&](DeviceContext& dc) -> BOOL {
    if (old != nullptr) *old = dc.state.viewport_org;
    dc.state.viewport_org.x += dx;
    dc.state.viewport_org.y += dy;
    return TRUE;
  });
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) { return set_point(dc, &DcState::window_org, {x, y}, old); }
BOOL GetWindowOrgEx(HDC dc, LPPOINT out) { return get_point(dc, &DcState::window_org, out); }
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old) { return set_point(dc, &DcState::brush_org, {x, y}, old); }

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) { return set_point(dc, &DcState::position, {x, y}, old); }
BOOL GetCurrentPositionEx(HDC dc, LPPOINT out) { return get_point(dc, &DcState::position, out); }

// ---- Clipping ---------------------------------------------------------------------

int SelectClipRgn(HDC dc_id, HRGN rgn) {
  return with_dc(dc_id, ERROR, [rgn](DeviceContext& dc) -> int {
    if (rgn == 0) {
      dc.state.clip.reset();
      return clip_type(dc);
    }
    RegionObject* r = tables().regions.find(rgn);
    if (r == nullptr) return ERROR;
    dc.state.clip = r->rect;
    return clip_type(dc);
  });
}

int IntersectClipRect(HDC dc_id, int left, int top, int right, int bottom) {
  return with_dc(dc_id, ERROR, [&](DeviceContext& dc) -> int {
    POINT a = logical_to_device(dc.state, POINT{left, top});
    POINT b = logical_to_device(dc.state, POINT{right, bottom});
    RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    RECT current = effective_clip(dc);
    RECT out;
    if (!IntersectRect(&out, &current, &r)) out = RECT{};
    dc.state.clip = out;
    return clip_type(dc);
  });
}

int GetClipBox(HDC dc_id, LPRECT out) {
  return with_dc(dc_id, ERROR, [out](DeviceContext& dc) -> int {
    if (out == nullptr) return ERROR;
    RECT c = effective_clip(dc);
    if (IsRectEmpty(&c)) {
      *out = RECT{};
      return NULLREGION;
    }
    POINT a = device_to_logical(dc.state, POINT{c.left, c.top});
    POINT b = device_to_logical(dc.state, POINT{c.right, c.bottom});
    *out = RECT{a.x, a.y, b.x, b.y};
    return SIMPLEREGION;
  });
}

// ---- Attributes ---------------------------------------------------------------------

COLORREF SetTextColor(HDC dc, COLORREF color) {
  return with_dc(dc, CLR_INVALID,
                 [color](DeviceContext& d) { return std::exchange(d.state.text_color, color & 0x00FFFFFF); });
}
COLORREF GetTextColor(HDC dc) {
  return with_dc(dc, CLR_INVALID, [](DeviceContext& d) { return d.state.text_color; });
}
COLORREF SetBkColor(HDC dc, COLORREF color) {
  return with_dc(dc, CLR_INVALID,
                 [color](DeviceContext& d) { return std::exchange(d.state.bk_color, color & 0x00FFFFFF); });
}
COLORREF GetBkColor(HDC dc) {
  return with_dc(dc, CLR_INVALID, [](DeviceContext& d) { return d.state.bk_color; });
}
int SetBkMode(HDC dc, int mode) {
  return with_dc(dc, 0, [mode](DeviceContext& d) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return std::exchange(d.state.bk_mode, mode);
  });
}
int GetBkMode(HDC dc) {
  return with_dc(dc, 0, [](DeviceContext& d) { return d.state.bk_mode; });
}
UINT SetTextAlign(HDC dc, UINT align) {
  return with_dc(dc, 0u, [align](DeviceContext& d) { return std::exchange(d.state.text_align, align); });
}
UINT GetTextAlign(HDC dc) {
  return with_dc(dc, 0u, [](DeviceContext& d) { return d.state.text_align; });
}

// ---- The window manager's side ------------------------------------------------------

namespace gfx {

HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const RECT& clip) {
  if (!surface) return 0;
  Lock lock(mutex());
  auto dc = std::make_unique<DeviceContext>();
  dc->memory = false;
  dc->bounds = kept_inside(clip, *surface);
  dc->surface = std::move(surface);
  dc->origin = origin;
  dc->state = fresh_state(false);
  return tables().dcs.add(std::move(dc));
}

BOOL ReleaseSurfaceDC(HDC dc) { return DeleteDC(dc); }

BOOL ResetSurfaceDC(HDC dc_id, POINT origin, const RECT& clip) {
  return with_dc(dc_id, FALSE, [&](DeviceContext& dc) -> BOOL {
    if (dc.memory) return FALSE;
    dc.origin = origin;
    dc.bounds = kept_inside(clip, *dc.surface);
    dc.state = fresh_state(false);
    dc.saved.clear();
    return TRUE;
  });
}

std::shared_ptr<Surface> BitmapSurface(HBITMAP bitmap) {
  Lock lock(mutex());
  return bitmap_surface(bitmap);
}

HBITMAP CreateBitmapOnSurface(std::shared_ptr<Surface> surface) {
  Lock lock(mutex());
  return add_bitmap(std::move(surface));
}

std::shared_ptr<Surface> DCSurface(HDC dc_id) {
  return with_dc(dc_id, std::shared_ptr<Surface>(), [](DeviceContext& dc) {
    if (!dc.memory) return dc.surface;
    std::shared_ptr<Surface> s = bitmap_surface(dc.state.bitmap);
    return s ? s : bitmap_surface(stock().default_bitmap);
  });
}

}  // namespace gfx
