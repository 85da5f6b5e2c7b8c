// Pattern and bitmap transfers between DCs.
#include "platform/gui/gfx/gdi_internal.h"

using namespace gfx::gdi;

namespace {

gfx::RasterOp raster_op(DWORD rop) { return gfx::RasterOp{static_cast<std::uint8_t>((rop >> 16) & 0xFF)}; }

// The area a DC may be read from, in its surface's pixels.
RECT readable_area(DeviceContext& dc, const gfx::Surface& s) {
  if (dc.memory) return s.bounds();
  return dc.bounds;
}

struct Source {
  gfx::Surface* surface = nullptr;
  RECT rect{};  // surface pixels
};

// Resolves the source rectangle (logical coordinates of src) to surface pixels.
std::optional<Source> source_of(HDC src_id, int x, int y, int width, int height) {
  DeviceContext* src = find_dc(src_id);
  if (src == nullptr) return std::nullopt;
  gfx::Surface* s = dc_surface(*src);
  if (s == nullptr) return std::nullopt;
  POINT p = logical_to_surface(*src, POINT{x, y});
  return Source{s, RECT{p.x, p.y, p.x + width, p.y + height}};
}

}  // namespace

BOOL PatBlt(HDC dc_id, int x, int y, int width, int height, DWORD rop) {
  Lock lock(mutex());
  DeviceContext* dc = find_dc(dc_id);
  if (dc == nullptr) return FALSE;
  gfx::RasterOp op = raster_op(rop);
  if (op.uses_source()) return FALSE;
  std::optional<gfx::Painter> painter = dc_painter(*dc);
  if (!painter) return FALSE;
  BrushObject* brush = dc_brush(*dc);
  if (op.uses_pattern() && (brush == nullptr || brush->style == BS_NULL)) return TRUE;
  gfx::Paint paint = brush != nullptr ? paint_for(*brush, *dc) : gfx::Paint{};
  RECT r{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)};
  painter->pattern_blit(r, paint, op);
  return TRUE;
}

BOOL BitBlt(HDC dst_id, int x, int y, int width, int height, HDC src_id, int src_x, int src_y, DWORD rop) {
  gfx::RasterOp op = raster_op(rop);
  if (!op.uses_source()) return PatBlt(dst_id, x, y, width, height, rop);
  Lock lock(mutex());
  DeviceContext* dst = find_dc(dst_id);
  std::optional<Source> src = source_of(src_id, src_x, src_y, width, height);
  if (dst == nullptr || !src) return FALSE;
  if (width <= 0 || height <= 0) return TRUE;
  std::optional<gfx::Painter> painter = dc_painter(*dst);
  if (!painter) return FALSE;
  BrushObject* brush = dc_brush(*dst);
  if (op.uses_pattern() && (brush == nullptr || brush->style == BS_NULL)) return TRUE;
  gfx::Paint paint = brush != nullptr ? paint_for(*brush, *dst) : gfx::Paint{};

  // Only what the source DC may show is read; the rest of the destination
  // stays as it is.
  RECT readable = readable_area(*find_dc(src_id), *src->surface);
  RECT from;
  if (!IntersectRect(&from, &src->rect, &readable)) return TRUE;
  POINT to{x + (from.left - src->rect.left), y + (from.top - src->rect.top)};
  painter->blit(to, *src->surface, from, op, &paint);
  return TRUE;
}

BOOL StretchBlt(HDC dst_id, int x, int y, int width, int height, HDC src_id, int src_x, int src_y, int src_width,
                int src_height, DWORD rop) {
  gfx::RasterOp op = raster_op(rop);
  if (!op.uses_source()) return PatBlt(dst_id, x, y, width, height, rop);
  Lock lock(mutex());
  DeviceContext* dst = find_dc(dst_id);
  std::optional<Source> src = source_of(src_id, src_x, src_y, src_width, src_height);
  if (dst == nullptr || !src) return FALSE;
  std::optional<gfx::Painter> painter = dc_painter(*dst);
  if (!painter) return FALSE;
  BrushObject* brush = dc_brush(*dst);
  if (op.uses_pattern() && (brush == nullptr || brush->style == BS_NULL)) return TRUE;
  gfx::Paint paint = brush != nullptr ? paint_for(*brush, *dst) : gfx::Paint{};
  painter->stretch_blit(RECT{x, y, x + width, y + height}, *src->surface, src->rect, op, &paint);
  return TRUE;
}

BOOL TransparentBlt(HDC dst_id, int x, int y, int width, int height, HDC src_id, int src_x, int src_y, int src_width,
                    int src_height, UINT transparent) {
  if (width <= 0 || height <= 0 || src_width <= 0 || src_height <= 0) return FALSE;
  Lock lock(mutex());
  DeviceContext* dst = find_dc(dst_id);
  std::optional<Source> src = source_of(src_id, src_x, src_y, src_width, src_height);
  if (dst == nullptr || !src) return FALSE;
  std::optional<gfx::Painter> painter = dc_painter(*dst);
  if (!painter) return FALSE;
  painter->transparent_blit(RECT{x, y, x + width, y + height}, *src->surface, src->rect, transparent & 0x00FFFFFF);
  return TRUE;
}

BOOL AlphaBlend(HDC dst_id, int x, int y, int width, int height, HDC src_id, int src_x, int src_y, int src_width,
                int src_height, BLENDFUNCTION blend) {
  if (width <= 0 || height <= 0 || src_width <= 0 || src_height <= 0 || blend.BlendOp != AC_SRC_OVER) return FALSE;
  Lock lock(mutex());
  DeviceContext* dst = find_dc(dst_id);
  std::optional<Source> src = source_of(src_id, src_x, src_y, src_width, src_height);
  if (dst == nullptr || !src) return FALSE;
  std::optional<gfx::Painter> painter = dc_painter(*dst);
  if (!painter) return FALSE;
  painter->alpha_blit(RECT{x, y, x + width, y + height}, *src->surface, src->rect, blend.SourceConstantAlpha,
                      (blend.AlphaFormat & AC_SRC_ALPHA) != 0);
  return TRUE;
}
