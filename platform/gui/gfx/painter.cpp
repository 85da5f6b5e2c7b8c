/*
 * Software rasterizer that draws onto one Surface of 32-bit ARGB rows. The Painter keeps a state
 * of translation and a clip rectangle in target pixels, which Save and Restore push and pop. Every
 * incoming coordinate is translated, then clipped, and the clip is kept inside the target's
 * bounds, so the per-pixel loops index rows directly. Fills, blits and one-pixel lines are written
 * pixel by pixel, with RasterOp combining pattern, source and destination and Paint supplying
 * solid or tiled colour. Wider lines, ellipses, round rects and polygons go through a cairo
 * context clipped to the same rectangle.
 */
#include "platform/gui/gfx/painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/gui/gfx/cairo_internal.h"
#include "platform/gui/gfx/font.h"

namespace gfx {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

// A modulo that is never negative: FloorMod(-3, 8) is 5. Patterns therefore tile correctly left of
// and above their origin.
int FloorMod(int a, int m) {
  int r = a % m;
  return r < 0 ? r + m : r;
}

// On-off lengths of the cosmetic pen styles, starting with "on".
std::span<const int> DashPattern(LineStyle style) {
  // Each length counts pixels stepped by the Bresenham loop in DrawLine.
  static constexpr std::array kDash{18, 6};
  static constexpr std::array kDot{3, 3};
  static constexpr std::array kDashDot{9, 6, 3, 6};
  static constexpr std::array kDashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case LineStyle::kDash: return kDash;
    case LineStyle::kDot: return kDot;
    case LineStyle::kDashDot: return kDashDot;
    case LineStyle::kDashDotDot: return kDashDotDot;
    case LineStyle::kSolid: break;
  }
  return {};
}

void SetCairoSource(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Column (or row) i of a destination span of dst_len pixels samples source
// index (2i + 1) * src_len / (2 * dst_len): the source pixel under the centre.
int NearestSource(int i, int dst_len, int src_len) {
  // The 64-bit product keeps large spans from overflowing. For dst_len 4 and src_len 2, i = 0..3
  // gives source indexes 0, 0, 1, 1.
  return static_cast<int>((2LL * i + 1) * src_len / (2LL * dst_len));
}

struct Axis {
  int dst_start = 0;  // target pixels
  int dst_len = 0;
  int src_start = 0;
  int src_len = 0;
  bool mirror = false;

  int SourceFor(int target) const {
    int j = NearestSource(target - dst_start, dst_len, src_len);
    // When mirrored, target pixel 0 maps to the last source pixel of the span.
    return src_start + (mirror ? src_len - 1 - j : j);
  }
};

// A negative size means the span extends left or up from pos. dst_pos 10 with dst_size -4 starts
// at 6 with length 4. The axis is mirrored when exactly one of the two sizes is negative.
Axis MakeAxis(int dst_pos, int dst_size, int src_pos, int src_size) {
  Axis a;
  a.mirror = (dst_size < 0) != (src_size < 0);
  a.dst_start = dst_size < 0 ? dst_pos + dst_size : dst_pos;
  a.dst_len = std::abs(dst_size);
  a.src_start = src_size < 0 ? src_pos + src_size : src_pos;
  a.src_len = std::abs(src_size);
  return a;
}

}  // namespace

std::uint32_t Paint::At(int x, int y) const {
  // Paint colours are always made opaque, and patterns are indexed by target pixel relative to
  // pattern_origin.
  if (pattern == nullptr) return argb | kOpaque;
  return pattern->Argb(FloorMod(x - pattern_origin.x, pattern->Width()),
                       FloorMod(y - pattern_origin.y, pattern->Height())) |
         kOpaque;
}

// Applies a ternary raster code to 24-bit colours. Common codes take direct paths. Any other code
// ORs together the minterms whose bit is set, where bit i selects p when i & 4, s when i & 2 and d
// when i & 1. For example, 0xCC has bits 2, 3, 6 and 7 set, which are exactly the s terms. Only
// RGB survives, and alpha is forced opaque.
std::uint32_t RasterOp::Apply(std::uint32_t p, std::uint32_t s, std::uint32_t d) const {
  std::uint32_t out;
  switch (code) {
    case 0xCC: out = s; break;
    case 0xF0: out = p; break;
    case 0x00: out = 0; break;
    case 0xFF: out = kRgbMask; break;
    case 0x55: out = ~d; break;
    case 0x5A: out = p ^ d; break;
    case 0x66: out = s ^ d; break;
    case 0x88: out = s & d; break;
    case 0xEE: out = s | d; break;
    default:
      out = 0;
      for (int i = 0; i < 8; ++i) {
        if (((code >> i) & 1) == 0) continue;
        std::uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        out |= term;
      }
  }
  return (out & kRgbMask) | kOpaque;
}

// The clip starts as the whole target, which keeps the clip-inside-bounds rule from the first call
// on.
Painter::Painter(Surface& target) : target_(target) { state_.clip = target.Bounds(); }

void Painter::Save() { saved_.push_back(state_); }

void Painter::Restore() {
  // An unmatched Restore is ignored.
  if (saved_.empty()) return;
  state_ = saved_.back();
  saved_.pop_back();
}

void Painter::Translate(int dx, int dy) {
  state_.translation.x += dx;
  state_.translation.y += dy;
}

// Can only shrink the clip. The rectangle is translated first, and an empty intersection leaves an
// empty clip that suppresses all drawing.
void Painter::AddClipRect(const RECT& r) {
  RECT t = r;
  OffsetRect(&t, state_.translation.x, state_.translation.y);
  RECT out;
  if (!IntersectRect(&out, &state_.clip, &t)) out = RECT{};
  state_.clip = out;
}

// Unlike AddClipRect, r is taken in target pixels without translation and replaces the clip,
// bounded only by the target.
void Painter::SetClipRect(const RECT& r) {
  RECT b = target_.Bounds();
  RECT out;
  if (!IntersectRect(&out, &r, &b)) out = RECT{};
  state_.clip = out;
}

// Every direct-row loop below relies on this result lying inside the target.
RECT Painter::ToTargetClipped(const RECT& r) const {
  RECT t = r;
  OffsetRect(&t, state_.translation.x, state_.translation.y);
  RECT out;
  if (!IntersectRect(&out, &state_.clip, &t)) out = RECT{};
  return out;
}

void Painter::FillRect(const RECT& r, const Paint& paint) {
  RECT t = ToTargetClipped(r);
  for (int y = t.top; y < t.bottom; ++y) {
    std::uint32_t* row = target_.Row(y);
    if (paint.pattern == nullptr) {
      std::fill(row + t.left, row + t.right, paint.argb | kOpaque);
    } else {
      for (int x = t.left; x < t.right; ++x) row[x] = paint.At(x, y);
    }
  }
}

// Thickness is clamped to the rectangle's size. The two side strips skip the rows the top and
// bottom strips already cover.
void Painter::FrameRect(const RECT& r, const Paint& paint, int thickness) {
  if (IsRectEmpty(&r) || thickness <= 0) return;
  int tx = std::min<int>(thickness, r.right - r.left);
  int ty = std::min<int>(thickness, r.bottom - r.top);
  FillRect(RECT{r.left, r.top, r.right, r.top + ty}, paint);
  FillRect(RECT{r.left, r.bottom - ty, r.right, r.bottom}, paint);
  FillRect(RECT{r.left, r.top + ty, r.left + tx, r.bottom - ty}, paint);
  FillRect(RECT{r.right - tx, r.top + ty, r.right, r.bottom - ty}, paint);
}

void Painter::InvertRect(const RECT& r) {
  RECT t = ToTargetClipped(r);
  for (int y = t.top; y < t.bottom; ++y) {
    std::uint32_t* row = target_.Row(y);
    // Flips the RGB bits and leaves the pixel opaque.
    for (int x = t.left; x < t.right; ++x) row[x] = (~row[x] & kRgbMask) | kOpaque;
  }
}

void Painter::PatternBlit(const RECT& r, const Paint& paint, RasterOp rop) {
  RECT t = ToTargetClipped(r);
  for (int y = t.top; y < t.bottom; ++y) {
    std::uint32_t* row = target_.Row(y);
    // Source is passed as 0 because pattern raster ops do not read one.
    for (int x = t.left; x < t.right; ++x) row[x] = rop.Apply(paint.At(x, y), 0, row[x]);
  }
}

void Painter::SetPixel(int x, int y, COLORREF c) {
  int tx = x + state_.translation.x, ty = y + state_.translation.y;
  if (InClip(tx, ty)) target_.SetArgb(tx, ty, ArgbFromColorref(c));
}

COLORREF Painter::GetPixel(int x, int y) const {
  int tx = x + state_.translation.x, ty = y + state_.translation.y;
  // Pixels outside the clip read as kInvalidColor, not as the target's colour.
  return InClip(tx, ty) ? target_.Pixel(tx, ty) : kInvalidColor;
}

void Painter::DrawLine(POINT a, POINT b, COLORREF c, int width, LineStyle style) {
  // A zero-length line draws nothing in either path.
  if (a == b) return;
  if (width > 1) {
    CairoView view(target_);
    CairoContext cr(view);
    cairo_rectangle(cr, state_.clip.left, state_.clip.top, state_.clip.right - state_.clip.left,
                    state_.clip.bottom - state_.clip.top);
    cairo_clip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetCairoSource(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The 0.5 offset centres the stroke on pixel centres. Round caps make the wide path cover both
    // endpoints.
    double ox = state_.translation.x + 0.5, oy = state_.translation.y + 0.5;
    cairo_move_to(cr, a.x + ox, a.y + oy);
    cairo_line_to(cr, b.x + ox, b.y + oy);
    cairo_stroke(cr);
    return;
  }
  // Bresenham from a towards b; b itself is left out.
  const std::uint32_t argb = ArgbFromColorref(c);
  std::span<const int> dashes = DashPattern(style);
  // The dash counter advances on every pixel, clipped ones included, so the pattern stays anchored
  // to a.
  int dash_index = 0, dash_left = dashes.empty() ? 0 : dashes[0];
  int x = a.x, y = a.y;
  int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
  int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
  // dy is kept negative, so err starts as dx - |dy| as the integer Bresenham form needs.
  int err = dx + dy;
  while (x != b.x || y != b.y) {
    bool on = dashes.empty() || (dash_index % 2) == 0;
    if (on) {
      int tx = x + state_.translation.x, ty = y + state_.translation.y;
      if (InClip(tx, ty)) target_.SetArgb(tx, ty, argb);
    }
    if (!dashes.empty() && --dash_left == 0) {
      dash_index = (dash_index + 1) % static_cast<int>(dashes.size());
      dash_left = dashes[static_cast<std::size_t>(dash_index)];
    }
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Painter::Blit(POINT dst, const Surface& src, const RECT& src_rect, RasterOp rop, const Paint* paint) {
  const int w = src_rect.right - src_rect.left, h = src_rect.bottom - src_rect.top;
  if (w <= 0 || h <= 0) return;
  RECT t = ToTargetClipped(RECT{dst.x, dst.y, dst.x + w, dst.y + h});
  // Where the source exists, mapped to target pixels.
  const int ox = dst.x + state_.translation.x - src_rect.left;  // target x = source x + ox
  const int oy = dst.y + state_.translation.y - src_rect.top;
  RECT src_in_target{ox, oy, ox + src.Width(), oy + src.Height()};
  // Raster ops that read no source may cover the whole destination rectangle even where the source
  // has no pixels.
  if (rop.UsesSource() && !IntersectRect(&t, &t, &src_in_target)) return;
  if (IsRectEmpty(&t)) return;

  // Copy first when reading and writing the same pixels.
  std::shared_ptr<Surface> copy;
  const Surface* from = &src;
  int fx = ox, fy = oy;
  if (rop.UsesSource() && &src == &target_) {
    // Copies just the source part that will be read. fx and fy then index the copy from t's corner
    // instead of from ox and oy.
    copy = src.Copy(RECT{t.left - ox, t.top - oy, t.right - ox, t.bottom - oy});
    if (!copy) return;
    from = copy.get();
    fx = t.left;
    fy = t.top;
  }
  // A default Paint is used when the raster op wants a pattern but none is given.
  const Paint solid_black{};
  const Paint& p = paint != nullptr ? *paint : solid_black;
  for (int y = t.top; y < t.bottom; ++y) {
    std::uint32_t* row = target_.Row(y);
    const std::uint32_t* srow = rop.UsesSource() ? from->Row(y - fy) : nullptr;
    for (int x = t.left; x < t.right; ++x) {
      std::uint32_t s = srow ? srow[x - fx] : 0;
      if (rop.code == 0xCC) {
        // Plain copy keeps the source RGB and forces alpha opaque.
        row[x] = s | kOpaque;
      } else {
        row[x] = rop.Apply(rop.UsesPattern() ? p.At(x, y) : 0, s, row[x]);
      }
    }
  }
}

void Painter::StretchBlit(const RECT& dst, const Surface& src, const RECT& src_rect, RasterOp rop,
                          const Paint* paint) {
  const int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  const int sw = src_rect.right - src_rect.left, sh = src_rect.bottom - src_rect.top;
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
  // Only equal positive sizes take the unscaled path, because negative sizes need the mirroring in
  // Axis.
  if (dw == sw && dh == sh && dw > 0 && dh > 0) {
    Blit(POINT{dst.left, dst.top}, src, src_rect, rop, paint);
    return;
  }
  Axis ax = MakeAxis(dst.left + state_.translation.x, dw, src_rect.left, sw);
  Axis ay = MakeAxis(dst.top + state_.translation.y, dh, src_rect.top, sh);
  RECT t{ax.dst_start, ay.dst_start, ax.dst_start + ax.dst_len, ay.dst_start + ay.dst_len};
  if (!IntersectRect(&t, &t, &state_.clip)) return;

  std::shared_ptr<Surface> copy;
  const Surface* from = &src;
  if (&src == &target_) {
    // The whole source is copied because scaling can read any source pixel.
    copy = src.Copy(src.Bounds());
    if (!copy) return;
    from = copy.get();
  }
  const Paint solid_black{};
  const Paint& p = paint != nullptr ? *paint : solid_black;
  std::vector<int> columns(static_cast<std::size_t>(t.right - t.left));
  // Each column's source index is computed once rather than on every row.
  for (int x = t.left; x < t.right; ++x) columns[static_cast<std::size_t>(x - t.left)] = ax.SourceFor(x);
  for (int y = t.top; y < t.bottom; ++y) {
    int sy = ay.SourceFor(y);
    // Destination pixels that map outside the source are left unchanged.
    if (sy < 0 || sy >= from->Height()) continue;
    const std::uint32_t* srow = from->Row(sy);
    std::uint32_t* row = target_.Row(y);
    for (int x = t.left; x < t.right; ++x) {
      int sx = columns[static_cast<std::size_t>(x - t.left)];
      if (sx < 0 || sx >= from->Width()) continue;
      row[x] = rop.Apply(rop.UsesPattern() ? p.At(x, y) : 0, srow[sx], row[x]);
    }
  }
}

void Painter::TransparentBlit(const RECT& dst, const Surface& src, const RECT& src_rect, COLORREF key) {
  const int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  const int sw = src_rect.right - src_rect.left, sh = src_rect.bottom - src_rect.top;
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
  Axis ax = MakeAxis(dst.left + state_.translation.x, dw, src_rect.left, sw);
  Axis ay = MakeAxis(dst.top + state_.translation.y, dh, src_rect.top, sh);
  RECT t{ax.dst_start, ay.dst_start, ax.dst_start + ax.dst_len, ay.dst_start + ay.dst_len};
  if (!IntersectRect(&t, &t, &state_.clip)) return;
  std::shared_ptr<Surface> copy;
  const Surface* from = &src;
  if (&src == &target_) {
    copy = src.Copy(src.Bounds());
    if (!copy) return;
    from = copy.get();
  }
  const std::uint32_t key_rgb = ArgbFromColorref(key) & kRgbMask;
  for (int y = t.top; y < t.bottom; ++y) {
    int sy = ay.SourceFor(y);
    if (sy < 0 || sy >= from->Height()) continue;
    const std::uint32_t* srow = from->Row(sy);
    std::uint32_t* row = target_.Row(y);
    for (int x = t.left; x < t.right; ++x) {
      int sx = ax.SourceFor(x);
      if (sx < 0 || sx >= from->Width()) continue;
      std::uint32_t s = srow[sx];
      // Fully transparent image pixels are skipped as well as the key colour.
      if ((s >> 24) == 0 || (s & kRgbMask) == key_rgb) continue;
      row[x] = s | kOpaque;
    }
  }
}

// Source-over compositing of a premultiplied source scaled by constant_alpha. Negative sizes are
// rejected here, so no mirroring happens.
void Painter::AlphaBlit(const RECT& dst, const Surface& src, const RECT& src_rect, std::uint8_t constant_alpha,
                        bool use_src_alpha) {
  const int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  const int sw = src_rect.right - src_rect.left, sh = src_rect.bottom - src_rect.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  Axis ax = MakeAxis(dst.left + state_.translation.x, dw, src_rect.left, sw);
  Axis ay = MakeAxis(dst.top + state_.translation.y, dh, src_rect.top, sh);
  RECT t{ax.dst_start, ay.dst_start, ax.dst_start + ax.dst_len, ay.dst_start + ay.dst_len};
  if (!IntersectRect(&t, &t, &state_.clip)) return;
  std::shared_ptr<Surface> copy;
  const Surface* from = &src;
  if (&src == &target_) {
    copy = src.Copy(src.Bounds());
    if (!copy) return;
    from = copy.get();
  }
  const std::uint32_t ca = constant_alpha;
  for (int y = t.top; y < t.bottom; ++y) {
    int sy = ay.SourceFor(y);
    if (sy < 0 || sy >= from->Height()) continue;
    const std::uint32_t* srow = from->Row(sy);
    std::uint32_t* row = target_.Row(y);
    for (int x = t.left; x < t.right; ++x) {
      int sx = ax.SourceFor(x);
      if (sx < 0 || sx >= from->Width()) continue;
      std::uint32_t s = srow[sx];
      if (!use_src_alpha) s |= kOpaque;
      std::uint32_t d = row[x];
      std::uint32_t out = 0;
      std::uint32_t sa = ((s >> 24) * ca + 127) / 255;
      // The alpha channel goes through the same formula. For source alpha 128, red 64, ca 255 and
      // destination red 200, the result is 64 + 100 = 164.
      for (int shift = 0; shift <= 24; shift += 8) {
        std::uint32_t sc = (((s >> shift) & 0xFF) * ca + 127) / 255;
        std::uint32_t dc = (d >> shift) & 0xFF;
        std::uint32_t v = sc + (dc * (255 - sa) + 127) / 255;
        out |= std::min<std::uint32_t>(v, 255) << shift;
      }
      row[x] = out;
    }
  }
}

void Painter::DrawGlyphRun(const Font& font, const GlyphRun& run, int x, int baseline, COLORREF c) {
  // An empty clip skips the font call entirely.
  if (ClipIsEmpty()) return;
  font.Paint(target_, state_.clip, run, x + state_.translation.x, baseline + state_.translation.y,
             ArgbFromColorref(c));
}

void Painter::DrawEllipse(const RECT& r, const Paint* fill, COLORREF outline, int outline_width) {
  DrawShape(Shape::kEllipse, r, 0, 0, {}, fill, outline, outline_width);
}

void Painter::DrawRoundRect(const RECT& r, int corner_w, int corner_h, const Paint* fill, COLORREF outline,
                            int outline_width) {
  DrawShape(Shape::kRoundRect, r, corner_w, corner_h, {}, fill, outline, outline_width);
}

void Painter::DrawPolygon(std::span<const POINT> points, const Paint* fill, COLORREF outline, int outline_width) {
  // A polygon needs at least two points.
  if (points.size() < 2) return;
  DrawShape(Shape::kPolygon, RECT{}, 0, 0, points, fill, outline, outline_width);
}

void Painter::DrawShape(Shape shape, const RECT& r, int corner_w, int corner_h, std::span<const POINT> points,
                        const Paint* fill, COLORREF outline, int outline_width) {
  if (ClipIsEmpty()) return;
  CairoView view(target_);
  CairoContext cr(view);
  cairo_rectangle(cr, state_.clip.left, state_.clip.top, state_.clip.right - state_.clip.left,
                  state_.clip.bottom - state_.clip.top);
  cairo_clip(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // After this, paths use the caller's coordinates while the clip above stays in target pixels.
  cairo_translate(cr, state_.translation.x, state_.translation.y);

  // inset: how far the path lies inside the pixel edges of r, so that a
  // stroke of that width stays inside r as GDI's outlines do.
  auto trace = [&](double inset) {
    cairo_new_path(cr);
    if (shape == Shape::kPolygon) {
      cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
      for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
      cairo_close_path(cr);
      return;
    }
    double l = r.left + inset, t = r.top + inset, rr = r.right - inset, b = r.bottom - inset;
    // When the inset swallows the box, no path is traced, so the fill or stroke draws nothing.
    if (rr <= l || b <= t) return;
    if (shape == Shape::kEllipse) {
      cairo_save(cr);
      cairo_translate(cr, (l + rr) / 2, (t + b) / 2);
      cairo_scale(cr, (rr - l) / 2, (b - t) / 2);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      return;
    }
    // Radii are half the corner size, clamped to half the box, so opposite corners never overlap.
    double rx = std::min(corner_w / 2.0, (rr - l) / 2), ry = std::min(corner_h / 2.0, (b - t) / 2);
    if (rx <= 0 || ry <= 0) {
      cairo_rectangle(cr, l, t, rr - l, b - t);
      return;
    }
    auto corner = [&](double cx, double cy, double a0) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_scale(cr, rx, ry);
      cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
      cairo_restore(cr);
    };
    // The four quarter arcs run clockwise from the top-right corner, and cairo joins them with the
    // straight edges.
    corner(rr - rx, t + ry, -M_PI / 2);
    corner(rr - rx, b - ry, 0);
    corner(l + rx, b - ry, M_PI / 2);
    corner(l + rx, t + ry, M_PI);
    cairo_close_path(cr);
  };

  if (fill != nullptr) {
    trace(0);
    // Even-odd filling leaves self-intersecting polygon regions alternately unfilled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    if (fill->pattern != nullptr) {
      CairoView pattern_view(*fill->pattern);
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(pattern_view.Get());
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
      cairo_matrix_t m;
      // Pattern origin is in target pixels; user space is translated.
      cairo_matrix_init_translate(&m, -(fill->pattern_origin.x - state_.translation.x),
                                  -(fill->pattern_origin.y - state_.translation.y));
      cairo_pattern_set_matrix(pattern, &m);
      cairo_set_source(cr, pattern);
      cairo_fill(cr);
      cairo_pattern_destroy(pattern);
    } else {
      SetCairoSource(cr, ColorrefFromArgb(fill->argb));
      cairo_fill(cr);
    }
  }
  if (outline_width > 0) {
    // Polygon vertices already sit on pixel centres, so only ellipses and round rects are inset by
    // half the outline width.
    trace(shape == Shape::kPolygon ? 0 : outline_width / 2.0);
    SetCairoSource(cr, outline);
    cairo_set_line_width(cr, outline_width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
  }
}

}  // namespace gfx
