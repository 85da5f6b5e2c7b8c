// Draws into one Surface through a translation and a clip rectangle, with a
// stack to save and restore both. Knows nothing of windows or handles: the
// GDI calls and the window manager set it up and call it.
//
// Coordinates given to drawing calls are translated by Translation() to
// target pixels; nothing outside ClipRect() (target pixels) is touched.
// Rectangles exclude their right and bottom edges. Pixels written are
// opaque unless a call says otherwise.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/gui/gfx/surface.h"

namespace gfx {

class Font;
struct GlyphRun;

// What fills an area: one colour, or a surface tiled from an origin given in
// target pixels.
struct Paint {
  std::uint32_t argb = 0xFF000000;
  const Surface* pattern = nullptr;
  POINT pattern_origin{};

  static Paint Solid(COLORREF c) { return Paint{ArgbFromColorref(c), nullptr, {}}; }
  // The pixel this paint puts at target pixel (x, y); always opaque.
  std::uint32_t At(int x, int y) const;
};

enum class LineStyle { kSolid, kDash, kDot, kDashDot, kDashDotDot };

// Ternary raster operation (bits 16..23 of a GDI rop code): for every bit of
// the colour, result bit = (code >> (pattern*4 + source*2 + dest)) & 1.
struct RasterOp {
  std::uint8_t code = 0xCC;  // source copy
  bool UsesSource() const { return ((code >> 2) & 0x33) != (code & 0x33); }
  bool UsesPattern() const { return ((code >> 4) & 0x0F) != (code & 0x0F); }
  std::uint32_t Apply(std::uint32_t p, std::uint32_t s, std::uint32_t d) const;
};

class Painter {
 public:
  // REQUIRES: target outlives the painter. Starts untranslated, clipped to
  // the whole target.
  explicit Painter(Surface& target);

  Surface& Target() { return target_; }

  // Translation and clip state.
  void Save();
  void Restore();  // no-op when nothing is saved
  void Translate(int dx, int dy);
  void SetTranslation(POINT p) { state_.translation = p; }
  POINT Translation() const { return state_.translation; }
  // Narrows the clip by r (translated coordinates).
  void AddClipRect(const RECT& r);
  // Replaces the clip by r (target pixels), kept inside the target.
  void SetClipRect(const RECT& r);
  RECT ClipRect() const { return state_.clip; }
  bool ClipIsEmpty() const { return IsRectEmpty(&state_.clip) != 0; }

  // Translated r intersected with the clip, in target pixels.
  RECT ToTargetClipped(const RECT& r) const;

  void FillRect(const RECT& r, const Paint& paint);
  void FillRect(const RECT& r, COLORREF c) { FillRect(r, Paint::Solid(c)); }
  // A frame of the given thickness just inside r.
  void FrameRect(const RECT& r, const Paint& paint, int thickness = 1);
  void InvertRect(const RECT& r);
  // Combines paint with the destination by rop over r (no source).
  void PatternBlit(const RECT& r, const Paint& paint, RasterOp rop);

  void SetPixel(int x, int y, COLORREF c);
  // The colour at (x, y), or kInvalidColor when outside the clip.
  COLORREF GetPixel(int x, int y) const;

  // A line from a to b without the end point b (as GDI draws lines). Width 1
  // steps pixel by pixel; wider lines are stroked with round ends.
  void DrawLine(POINT a, POINT b, COLORREF c, int width = 1, LineStyle style = LineStyle::kSolid);

  // Copies src_rect of src to dst (the top-left corner) combining by rop;
  // paint supplies the pattern for codes that use one. Parts of src_rect
  // outside src leave the destination alone. src may be the target itself.
  void Blit(POINT dst, const Surface& src, const RECT& src_rect, RasterOp rop = {}, const Paint* paint = nullptr);
  // Scales src_rect to dst by nearest pixel; a negative size in either
  // rectangle mirrors that axis.
  void StretchBlit(const RECT& dst, const Surface& src, const RECT& src_rect, RasterOp rop = {},
                   const Paint* paint = nullptr);
  // As StretchBlit with source copy, skipping source pixels of colour key.
  void TransparentBlit(const RECT& dst, const Surface& src, const RECT& src_rect, COLORREF key);
  // Composites src over the destination. use_src_alpha false treats the
  // source as opaque; constant_alpha scales everything.
  void AlphaBlit(const RECT& dst, const Surface& src, const RECT& src_rect, std::uint8_t constant_alpha,
                 bool use_src_alpha);

  // Glyphs of run with the origin on the baseline at (x, baseline).
  void DrawGlyphRun(const Font& font, const GlyphRun& run, int x, int baseline, COLORREF c);

  // Filled and outlined shapes, drawn without smoothing. A null fill or a
  // non-positive outline width leaves that part out.
  void DrawEllipse(const RECT& r, const Paint* fill, COLORREF outline, int outline_width);
  void DrawRoundRect(const RECT& r, int corner_w, int corner_h, const Paint* fill, COLORREF outline,
                     int outline_width);
  void DrawPolygon(std::span<const POINT> points, const Paint* fill, COLORREF outline, int outline_width);

 private:
  struct State {
    POINT translation{};
    RECT clip{};
  };

  enum class Shape { kEllipse, kRoundRect, kPolygon };
  void DrawShape(Shape shape, const RECT& r, int corner_w, int corner_h, std::span<const POINT> points,
                 const Paint* fill, COLORREF outline, int outline_width);
  bool InClip(int tx, int ty) const {
    return tx >= state_.clip.left && tx < state_.clip.right && ty >= state_.clip.top && ty < state_.clip.bottom;
  }

  Surface& target_;
  State state_;
  std::vector<State> saved_;
};

}  // namespace gfx
