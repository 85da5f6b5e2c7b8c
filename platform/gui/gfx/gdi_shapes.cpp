// Rectangles, lines, shapes, pixels and 3-D edges.
#include <algorithm>

#include "platform/gui/gfx/gdi_internal.h"

using namespace gfx::gdi;

namespace {

// Maps pen styles to painter dash patterns. PS_SOLID, PS_INSIDEFRAME, PS_NULL and unknown styles
// all map to solid, so callers must test PS_NULL themselves before drawing.
gfx::LineStyle LineStyleOf(int pen_style) {
  switch (pen_style) {
    case PS_DASH: return gfx::LineStyle::kDash;
    case PS_DOT: return gfx::LineStyle::kDot;
    case PS_DASHDOT: return gfx::LineStyle::kDashDot;
    case PS_DASHDOTDOT: return gfx::LineStyle::kDashDotDot;
    default: return gfx::LineStyle::kSolid;
  }
}

// The same corner ordering as the region code uses, so shapes can be given in any corner order.
RECT Normalized(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Runs f(dc, painter) with the lock held; FALSE when the DC is bad or has
// nothing to draw on.
template <typename F>
BOOL WithPainter(HDC dc_id, F&& f) {
  // The DC lookup, the painter's construction and the drawing all run under one hold of the lock.
  // The DC state the painter was built from therefore cannot change in the middle. DcPainter has
  // already clipped and translated the painter, so f works in logical coordinates.
  Lock lock(Mutex());
  DeviceContext* dc = FindDc(dc_id);
  if (dc == nullptr) return FALSE;
  std::optional<gfx::Painter> painter = DcPainter(*dc);
  if (!painter) return FALSE;
  return f(*dc, *painter);
}

// The brush's paint, or nullopt for the null brush.
std::optional<gfx::Paint> FillOf(DeviceContext& dc) {
  // DcBrush falls back to the stock white brush when the selected brush is gone, so b is null only
  // if that brush is missing too.
  BrushObject* b = DcBrush(dc);
  if (b == nullptr || b->style == BS_NULL) return std::nullopt;
  return PaintFor(*b, dc);
}

}  // namespace

int FillRect(HDC dc_id, const RECT* rect, HBRUSH brush) {
  if (rect == nullptr) return 0;
  return WithPainter(dc_id, [&](DeviceContext& dc, gfx::Painter& p) -> BOOL {
    // The brush argument may be a live brush or a system colour index + 1. The null brush succeeds
    // without drawing; anything else unresolvable fails.
    std::optional<BrushPaint> bp = ResolveBrushArgument(brush, dc);
    if (!bp) return FALSE;
    if (!bp->null_brush) p.FillRect(*rect, bp->paint);
    return TRUE;
  });
}

int FrameRect(HDC dc_id, const RECT* rect, HBRUSH brush) {
  if (rect == nullptr) return 0;
  return WithPainter(dc_id, [&](DeviceContext& dc, gfx::Painter& p) -> BOOL {
    std::optional<BrushPaint> bp = ResolveBrushArgument(brush, dc);
    if (!bp) return FALSE;
    // Draws a one-pixel border just inside the rectangle.
    if (!bp->null_brush) p.FrameRect(*rect, bp->paint, 1);
    return TRUE;
  });
}

BOOL InvertRect(HDC dc_id, const RECT* rect) {
  if (rect == nullptr) return FALSE;
  return WithPainter(dc_id, [&](DeviceContext&, gfx::Painter& p) -> BOOL {
    // No brush is involved; the pixels inside the rectangle are inverted.
    p.InvertRect(*rect);
    return TRUE;
  });
}

BOOL DrawFocusRect(HDC dc_id, const RECT* rect) {
  if (rect == nullptr) return FALSE;
  return WithPainter(dc_id, [&](DeviceContext&, gfx::Painter& p) -> BOOL {
    const RECT& r = *rect;
    // An empty rectangle succeeds without drawing. Because only inversion is used, drawing the
    // same rectangle twice restores the pixels.
    if (IsRectEmpty(&r)) return TRUE;
    // Every other pixel of the border, counted from the top-left corner.
    auto dot = [&](int x, int y) {
      // Parity is counted from the top-left corner. For {0,0,4,3} the top and bottom rows get dots
      // at x = 0 and 2, the left column's only inner pixel (0,1) is skipped, and the right column
      // gets (3,1).
      if (((x - r.left) + (y - r.top)) % 2 == 0) p.InvertRect(RECT{x, y, x + 1, y + 1});
    };
    for (int x = r.left; x < r.right; ++x) {
      dot(x, r.top);
      // The test stops a one-pixel-high rectangle from inverting its only row twice, which would
      // undo the dots.
      if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    // The columns start one row in and stop one row short, because the row loop already did the
    // corner pixels.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
      dot(r.left, y);
      // The test stops a one-pixel-wide rectangle from inverting its only column twice.
      if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
    return TRUE;
  });
}

BOOL Rectangle(HDC dc_id, int left, int top, int right, int bottom) {
  return WithPainter(dc_id, [&](DeviceContext& dc, gfx::Painter& p) -> BOOL {
    // With a pen, a centred pen grows outward by (w-1)/2 on the left and top and w/2 on the right
    // and bottom. For w = 3 on {10,10,20,20}, outer is {9,9,21,21} and inner is {12,12,18,18}.
    // PS_INSIDEFRAME keeps outer equal to the rectangle.
    RECT r = Normalized(left, top, right, bottom);
    std::optional<gfx::Paint> fill = FillOf(dc);
    PenObject* pen = DcPen(dc);
    if (pen == nullptr || pen->style == PS_NULL) {
      // Without an outline GDI fills one pixel less on the right and bottom.
      if (fill) p.FillRect(RECT{r.left, r.top, r.right - 1, r.bottom - 1}, *fill);
      return TRUE;
    }
    const int w = pen->width;
    RECT outer = r;
    if (pen->style != PS_INSIDEFRAME) {
      outer = RECT{r.left - (w - 1) / 2, r.top - (w - 1) / 2, r.right + w / 2, r.bottom + w / 2};
    }
    RECT inner{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
    // The fill covers only the area inside the frame and is skipped when a wide pen leaves that
    // area empty.
    if (fill && !IsRectEmpty(&inner)) p.FillRect(inner, *fill);
    // Dashed styles are traced as four lines along the outermost pixels only at width 1. Wider
    // pens and solid styles are drawn as a solid frame of width w.
    if (w == 1 && pen->style != PS_SOLID && pen->style != PS_INSIDEFRAME) {
      gfx::LineStyle style = LineStyleOf(pen->style);
      // The fifth corner repeats the first, so the four segments close the loop.
      POINT corners[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1},
                          {r.left, r.top}};
      for (int i = 0; i < 4; ++i) p.DrawLine(corners[i], corners[i + 1], pen->color, 1, style);
    } else {
      p.FrameRect(outer, gfx::Paint::Solid(pen->color), w);
    }
    return TRUE;
  });
}

namespace {

// Outline colour and width of the DC's pen for shapes; width 0 for none.
std::pair<COLORREF, int> OutlineOf(DeviceContext& dc) {
  PenObject* pen = DcPen(dc);
  // A missing or null pen gives width 0, which the painter calls below receive to mean no outline.
  if (pen == nullptr || pen->style == PS_NULL) return {0, 0};
  return {pen->color, pen->width};
}

}  // namespace

BOOL Ellipse(HDC dc_id, int left, int top, int right, int bottom) {
  return WithPainter(dc_id, [&](DeviceContext& dc, gfx::Painter& p) -> BOOL {
    std::optional<gfx::Paint> fill = FillOf(dc);
    auto [color, width] = OutlineOf(dc);
    // A null fill pointer means the null brush is selected, so only the outline is drawn.
    p.DrawEllipse(Normalized(left, top, right, bottom), fill ? &*fill : nullptr, color, width);
    return TRUE;
  });
}

BOOL RoundRect(HDC dc_id, int left, int top, int right, int bottom, int corner_width, int corner_height) {
  return WithPainter(dc_id, [&](DeviceContext& dc, gfx::Painter& p) -> BOOL {
    std::optional<gfx::Paint> fill = FillOf(dc);
    auto [color, width] = OutlineOf(dc);
    // The corner sizes go to the painter unchanged; only the bounding box is normalised.
    p.DrawRoundRect(Normalized(left, top, right, bottom), corner_width, corner_height, fill ? &*fill : nullptr,
                    color, width);
    return TRUE;
  });
}

BOOL Polygon(HDC dc_id, const POINT* points, int count) {
  // Fewer than two points fail before the lock is taken.
  if (points == nullptr || count < 2) return FALSE;
  return WithPainter(dc_id, [&](DeviceContext& dc, gfx::Painter& p) -> BOOL {
    std::optional<gfx::Paint> fill = FillOf(dc);
    auto [color, width] = OutlineOf(dc);
    p.DrawPolygon(std::span(points, static_cast<std::size_t>(count)), fill ? &*fill : nullptr, color, width);
    return TRUE;
  });
}

BOOL LineTo(HDC dc_id, int x, int y) {
  return WithPainter(dc_id, [&](DeviceContext& dc, gfx::Painter& p) -> BOOL {
    PenObject* pen = DcPen(dc);
    POINT to{x, y};
    // The current position moves to the end point even with a null pen, so the next LineTo starts
    // from here.
    if (pen != nullptr && pen->style != PS_NULL) {
      p.DrawLine(dc.state.position, to, pen->color, pen->width, LineStyleOf(pen->style));
    }
    dc.state.position = to;
    return TRUE;
  });
}

BOOL Polyline(HDC dc_id, const POINT* points, int count) {
  // Polyline neither reads nor updates the DC's current position. With a null pen it succeeds
  // without drawing.
  if (points == nullptr || count < 2) return FALSE;
  return WithPainter(dc_id, [&](DeviceContext& dc, gfx::Painter& p) -> BOOL {
    PenObject* pen = DcPen(dc);
    if (pen == nullptr || pen->style == PS_NULL) return TRUE;
    for (int i = 0; i + 1 < count; ++i) {
      p.DrawLine(points[i], points[i + 1], pen->color, pen->width, LineStyleOf(pen->style));
    }
    return TRUE;
  });
}

COLORREF SetPixel(HDC dc_id, int x, int y, COLORREF color) {
  Lock lock(Mutex());
  DeviceContext* dc = FindDc(dc_id);
  if (dc == nullptr) return CLR_INVALID;
  std::optional<gfx::Painter> p = DcPainter(*dc);
  // Any point for which the painter's GetPixel reports CLR_INVALID is rejected before anything is
  // written. The return value is the colour written, with its high byte cleared.
  if (!p || p->GetPixel(x, y) == CLR_INVALID) return CLR_INVALID;
  p->SetPixel(x, y, color & 0x00FFFFFF);
  return color & 0x00FFFFFF;
}

COLORREF GetPixel(HDC dc_id, int x, int y) {
  Lock lock(Mutex());
  DeviceContext* dc = FindDc(dc_id);
  if (dc == nullptr) return CLR_INVALID;
  std::optional<gfx::Painter> p = DcPainter(*dc);
  return p ? p->GetPixel(x, y) : CLR_INVALID;
}

// Draws up to two one-pixel rings, outer first. Each ring is inset by one pixel on the sides named
// in the flags. For example EDGE_RAISED with BF_RECT | BF_ADJUST on {0,0,10,10} leaves rect at
// {2,2,8,8}.
BOOL DrawEdge(HDC dc_id, LPRECT rect, UINT edge, UINT flags) {
  if (rect == nullptr) return FALSE;
  return WithPainter(dc_id, [&](DeviceContext&, gfx::Painter& p) -> BOOL {
    auto color = [](int index) { return static_cast<COLORREF>(GetSysColor(index)); };
    struct Ring {
      bool present;
      COLORREF top_left;
      COLORREF bottom_right;
    };
    // Outer line, then inner line.
    Ring rings[2] = {
        {(edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) != 0,
         (edge & BDR_RAISEDOUTER) ? color(COLOR_3DLIGHT) : color(COLOR_3DSHADOW),
         (edge & BDR_RAISEDOUTER) ? color(COLOR_3DDKSHADOW) : color(COLOR_3DHIGHLIGHT)},
        {(edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) != 0,
         (edge & BDR_RAISEDINNER) ? color(COLOR_3DHIGHLIGHT) : color(COLOR_3DDKSHADOW),
         (edge & BDR_RAISEDINNER) ? color(COLOR_3DSHADOW) : color(COLOR_3DLIGHT)},
    };
    // BF_MONO wins over BF_FLAT; either one replaces both rings' colours with one colour per ring.
    if (flags & BF_MONO) {
      rings[0].top_left = rings[0].bottom_right = color(COLOR_WINDOWFRAME);
      rings[1].top_left = rings[1].bottom_right = color(COLOR_WINDOW);
    } else if (flags & BF_FLAT) {
      rings[0].top_left = rings[0].bottom_right = color(COLOR_3DSHADOW);
      rings[1].top_left = rings[1].bottom_right = color(COLOR_3DFACE);
    }
    RECT r = *rect;
    for (const Ring& ring : rings) {
      // A ring that is absent does not shrink the rectangle, and once the rectangle is empty no
      // further ring is drawn.
      if (!ring.present || IsRectEmpty(&r)) continue;
      if (flags & BF_TOP) p.FillRect(RECT{r.left, r.top, r.right, r.top + 1}, ring.top_left);
      if (flags & BF_LEFT) p.FillRect(RECT{r.left, r.top, r.left + 1, r.bottom}, ring.top_left);
      if (flags & BF_BOTTOM) p.FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, ring.bottom_right);
      if (flags & BF_RIGHT) p.FillRect(RECT{r.right - 1, r.top, r.right, r.bottom}, ring.bottom_right);
      // The inset is applied only on the sides that were drawn, so BF_LEFT alone shrinks only the
      // left edge.
      if (flags & BF_LEFT) ++r.left;
      if (flags & BF_TOP) ++r.top;
      if (flags & BF_RIGHT) --r.right;
      if (flags & BF_BOTTOM) --r.bottom;
    }
    if ((flags & BF_MIDDLE) && !IsRectEmpty(&r)) {
      // The middle is filled with the window colour in mono mode, otherwise with the 3-D face
      // colour.
      p.FillRect(r, color((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
    }
    // With BF_ADJUST the caller's rectangle becomes the interior left inside the rings.
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
  });
}
