// Pattern and bitmap transfers between DCs.
#include "platform/gui/gfx/gdi_internal.h"

using namespace gfx::gdi;

namespace {

// Takes the ternary code from bits 16..23 and ignores the rest: SRCCOPY 0x00CC0020 gives 0xCC,
// PATCOPY 0x00F00021 gives 0xF0.
gfx::RasterOp RasterOpOf(DWORD rop) { return gfx::RasterOp{static_cast<std::uint8_t>((rop >> 16) & 0xFF)}; }

// The area a DC may be read from, in its surface's pixels.
RECT ReadableArea(DeviceContext& dc, const gfx::Surface& s) {
  // A memory DC may be read over its whole surface. A surface DC may be read only within its
  // bounds, the clip it was created with, kept inside the surface.
  if (dc.memory) return s.Bounds();
  return dc.bounds;
}

// Width and height are added to the origin as given, so a negative size leaves right < left rather
// than being normalised.
struct Source {
  gfx::Surface* surface = nullptr;
  RECT rect{};  // surface pixels
};

// Resolves the source rectangle (logical coordinates of src) to surface pixels.
std::optional<Source> SourceOf(HDC src_id, int x, int y, int width, int height) {
  // Empty when src is not a live DC or has no surface. Only the origin point goes through the DC's
  // origins; the size is added unchanged.
  DeviceContext* src = FindDc(src_id);
  if (src == nullptr) return std::nullopt;
  gfx::Surface* s = DcSurface(*src);
  if (s == nullptr) return std::nullopt;
  POINT p = LogicalToSurface(*src, POINT{x, y});
  return Source{s, RECT{p.x, p.y, p.x + width, p.y + height}};
}

}  // namespace

// Codes that read a source fail here, since there is none. The rectangle is normalised: x 10 with
// width -4 covers 6..10.
BOOL PatBlt(HDC dc_id, int x, int y, int width, int height, DWORD rop) {
  Lock lock(Mutex());
  DeviceContext* dc = FindDc(dc_id);
  if (dc == nullptr) return FALSE;
  gfx::RasterOp op = RasterOpOf(rop);
  if (op.UsesSource()) return FALSE;
  std::optional<gfx::Painter> painter = DcPainter(*dc);
  if (!painter) return FALSE;
  BrushObject* brush = DcBrush(*dc);
  if (op.UsesPattern() && (brush == nullptr || brush->style == BS_NULL)) return TRUE;
  // Codes that never read the pattern, such as BLACKNESS or DSTINVERT, still draw with a null
  // brush, using a default Paint.
  gfx::Paint paint = brush != nullptr ? PaintFor(*brush, *dc) : gfx::Paint{};
  RECT r{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)};
  painter->PatternBlit(r, paint, op);
  return TRUE;
}

BOOL BitBlt(HDC dst_id, int x, int y, int width, int height, HDC src_id, int src_x, int src_y, DWORD rop) {
  // Source-free codes are handed to PatBlt before this call takes the lock, because PatBlt takes
  // the lock itself.
  gfx::RasterOp op = RasterOpOf(rop);
  if (!op.UsesSource()) return PatBlt(dst_id, x, y, width, height, rop);
  Lock lock(Mutex());
  DeviceContext* dst = FindDc(dst_id);
  std::optional<Source> src = SourceOf(src_id, src_x, src_y, width, height);
  if (dst == nullptr || !src) return FALSE;
  // Checked after the handle lookups, so dead handles still fail while an empty or negative size
  // succeeds and draws nothing.
  if (width <= 0 || height <= 0) return TRUE;
  std::optional<gfx::Painter> painter = DcPainter(*dst);
  if (!painter) return FALSE;
  BrushObject* brush = DcBrush(*dst);
  if (op.UsesPattern() && (brush == nullptr || brush->style == BS_NULL)) return TRUE;
  gfx::Paint paint = brush != nullptr ? PaintFor(*brush, *dst) : gfx::Paint{};

  // Only what the source DC may show is read; the rest of the destination
  // stays as it is.
  RECT readable = ReadableArea(*FindDc(src_id), *src->surface);
  RECT from;
  if (!IntersectRect(&from, &src->rect, &readable)) return TRUE;
  // The destination moves by as much as was trimmed from the source's top-left. A source left of
  // -5 trimmed to 0, with x 20, lands at 25.
  POINT to{x + (from.left - src->rect.left), y + (from.top - src->rect.top)};
  painter->Blit(to, *src->surface, from, op, &paint);
  return TRUE;
}

BOOL StretchBlt(HDC dst_id, int x, int y, int width, int height, HDC src_id, int src_x, int src_y, int src_width,
                int src_height, DWORD rop) {
  gfx::RasterOp op = RasterOpOf(rop);
  if (!op.UsesSource()) return PatBlt(dst_id, x, y, width, height, rop);
  Lock lock(Mutex());
  DeviceContext* dst = FindDc(dst_id);
  std::optional<Source> src = SourceOf(src_id, src_x, src_y, src_width, src_height);
  if (dst == nullptr || !src) return FALSE;
  std::optional<gfx::Painter> painter = DcPainter(*dst);
  if (!painter) return FALSE;
  BrushObject* brush = DcBrush(*dst);
  if (op.UsesPattern() && (brush == nullptr || brush->style == BS_NULL)) return TRUE;
  gfx::Paint paint = brush != nullptr ? PaintFor(*brush, *dst) : gfx::Paint{};
  // The whole source rectangle is passed on; unlike BitBlt, it is not trimmed to the readable
  // area.
  painter->StretchBlit(RECT{x, y, x + width, y + height}, *src->surface, src->rect, op, &paint);
  return TRUE;
}

BOOL TransparentBlt(HDC dst_id, int x, int y, int width, int height, HDC src_id, int src_x, int src_y, int src_width,
                    int src_height, UINT transparent) {
  // Every size must be positive. This is checked before the lock, so bad sizes fail even with dead
  // handles.
  if (width <= 0 || height <= 0 || src_width <= 0 || src_height <= 0) return FALSE;
  Lock lock(Mutex());
  DeviceContext* dst = FindDc(dst_id);
  std::optional<Source> src = SourceOf(src_id, src_x, src_y, src_width, src_height);
  if (dst == nullptr || !src) return FALSE;
  std::optional<gfx::Painter> painter = DcPainter(*dst);
  if (!painter) return FALSE;
  // The top byte is dropped so the key compares with 0x00RRGGBB pixels.
  painter->TransparentBlit(RECT{x, y, x + width, y + height}, *src->surface, src->rect, transparent & 0x00FFFFFF);
  return TRUE;
}

BOOL AlphaBlend(HDC dst_id, int x, int y, int width, int height, HDC src_id, int src_x, int src_y, int src_width,
                int src_height, BLENDFUNCTION blend) {
  // Only AC_SRC_OVER is accepted; any other BlendOp fails.
  if (width <= 0 || height <= 0 || src_width <= 0 || src_height <= 0 || blend.BlendOp != AC_SRC_OVER) return FALSE;
  Lock lock(Mutex());
  DeviceContext* dst = FindDc(dst_id);
  std::optional<Source> src = SourceOf(src_id, src_x, src_y, src_width, src_height);
  if (dst == nullptr || !src) return FALSE;
  std::optional<gfx::Painter> painter = DcPainter(*dst);
  if (!painter) return FALSE;
  painter->AlphaBlit(RECT{x, y, x + width, y + height}, *src->surface, src->rect, blend.SourceConstantAlpha,
                     (blend.AlphaFormat & AC_SRC_ALPHA) != 0);
  return TRUE;
}
