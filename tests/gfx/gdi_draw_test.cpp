// Rectangles, lines, pixels, origins, clipping and saved states, checked at
// exact pixels.
#include <gtest/gtest.h>

#include "platform/gui/gfx/bitmap_io.h"
#include "platform/gui/gfx/gdi.h"
#include "platform/gui/gfx/surface_dc.h"
#include "tests/gfx/canvas.h"

namespace {

using gfx_test::Canvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Owns a GDI object for the length of a test.
struct Owned {
  // Deletes the handle when the test scope ends. A Canvas declared earlier outlives it, so tests
  // that select the object put a stock object back before the end.
  explicit Owned(HGDIOBJ h) : handle(h) {}
  ~Owned() { DeleteObject(handle); }
  HGDIOBJ handle;
};

TEST(FillRect, FillsExactlyTheRectangle) {
  Canvas c(20, 20);
  Owned brush(CreateSolidBrush(kRed));
  RECT r{3, 4, 8, 10};
  // Right and bottom are exclusive: {3,4,8,10} is 5 columns by 6 rows, which is 30 pixels.
  ASSERT_TRUE(FillRect(c.dc(), &r, brush.handle));
  EXPECT_EQ(c.ink(), r) << c.dump(RECT{0, 0, 20, 20});
  EXPECT_EQ(c.count(kRed, r), 5 * 6);
}

TEST(FillRect, SystemColourIndexPlusOneStandsForItsColour) {
  Canvas c(10, 10, kBlack);
  RECT r{0, 0, 4, 4};
  // A brush value of a system colour index plus one is taken as that colour rather than as a
  // handle.
  ASSERT_TRUE(FillRect(c.dc(), &r, static_cast<HBRUSH>(COLOR_HIGHLIGHT + 1)));
  EXPECT_EQ(c.at(0, 0), GetSysColor(COLOR_HIGHLIGHT));
  ASSERT_TRUE(FillRect(c.dc(), &r, GetSysColorBrush(COLOR_WINDOW)));
  EXPECT_EQ(c.at(3, 3), GetSysColor(COLOR_WINDOW));
}

TEST(FillRect, NullBrushDrawsNothingAndDeadBrushFails) {
  Canvas c(10, 10);
  RECT r{0, 0, 5, 5};
  // NULL_BRUSH succeeds without painting, while a deleted brush is refused. An ink().right of 0 is
  // taken to mean no pixel changed.
  EXPECT_TRUE(FillRect(c.dc(), &r, GetStockObject(NULL_BRUSH)));
  HBRUSH dead = CreateSolidBrush(kRed);
  DeleteObject(dead);
  EXPECT_FALSE(FillRect(c.dc(), &r, dead));
  EXPECT_EQ(c.ink().right, 0);
}

TEST(FrameRect, DrawsAOnePixelBorderInsideTheRectangle) {
  Canvas c(20, 20);
  Owned brush(CreateSolidBrush(kBlue));
  RECT r{2, 2, 7, 6};
  // For {2,2,7,6}, the top and bottom rows hold 5 pixels each and the side columns add 2 each
  // between them, giving 14. (4,4) inside stays white.
  ASSERT_TRUE(FrameRect(c.dc(), &r, brush.handle));
  EXPECT_EQ(c.ink(), r);
  EXPECT_EQ(c.count(kBlue, r), 2 * 5 + 2 * 2);
  EXPECT_EQ(c.at(4, 4), kWhite);
}

TEST(Rectangle, OutlinesWithThePenAndFillsWithTheBrush) {
  Canvas c(20, 20);
  Owned pen(CreatePen(PS_SOLID, 1, kRed));
  Owned brush(CreateSolidBrush(kBlue));
  SelectObject(c.dc(), pen.handle);
  SelectObject(c.dc(), brush.handle);
  // The pen draws the outermost ring, x 2..9 and y 3..8. The brush fills the inside, x 3..8 by y
  // 4..7, which is 6 by 4 = 24 pixels.
  ASSERT_TRUE(Rectangle(c.dc(), 2, 3, 10, 9));
  EXPECT_EQ(c.ink(), (RECT{2, 3, 10, 9}));
  EXPECT_EQ(c.at(2, 3), kRed);
  EXPECT_EQ(c.at(9, 8), kRed);
  EXPECT_EQ(c.at(3, 4), kBlue);
  EXPECT_EQ(c.at(8, 7), kBlue);
  EXPECT_EQ(c.count(kBlue, RECT{0, 0, 20, 20}), 6 * 4);
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(Rectangle, NullPenFillsOnePixelLessAndNullBrushLeavesTheInside) {
  Canvas c(20, 20);
  Owned brush(CreateSolidBrush(kBlue));
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  SelectObject(c.dc(), brush.handle);
  // With no outline, the fill reaches only to right-1 and bottom-1, so {2,2,8,8} paints {2,2,7,7}.
  Rectangle(c.dc(), 2, 2, 8, 8);
  EXPECT_EQ(c.ink(), (RECT{2, 2, 7, 7}));

  Canvas hollow(20, 20);
  SelectObject(hollow.dc(), GetStockObject(NULL_BRUSH));
  // hollow still has the default black pen, so the border is drawn and the inside stays white.
  Rectangle(hollow.dc(), 2, 2, 8, 8);
  EXPECT_EQ(hollow.at(2, 2), kBlack);
  EXPECT_EQ(hollow.at(4, 4), kWhite);
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(Rectangle, WidePenIsCentredOnTheOutline) {
  Canvas c(30, 30);
  Owned pen(CreatePen(PS_SOLID, 3, kRed));
  SelectObject(c.dc(), pen.handle);
  SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
  // The 3-wide pen adds one pixel on each side of the 1-pixel outline: the left edge covers x
  // 9..11 and the right edge x 18..20, giving ink {9,9,21,21}.
  Rectangle(c.dc(), 10, 10, 20, 20);
  EXPECT_EQ(c.ink(), (RECT{9, 9, 21, 21}));
  EXPECT_EQ(c.at(12, 12), kWhite);
  EXPECT_EQ(c.at(11, 15), kRed);
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
}

// pixels is the expected count of black pixels, with the end point excluded.
struct LineCase {
  POINT from;
  POINT to;
  int pixels;
};

class Lines : public testing::TestWithParam<LineCase> {};

TEST_P(Lines, LineToLeavesOutTheEndPoint) {
  const LineCase& l = GetParam();
  Canvas c(20, 20);
  MoveToEx(c.dc(), l.from.x, l.from.y, nullptr);
  ASSERT_TRUE(LineTo(c.dc(), l.to.x, l.to.y));
  EXPECT_EQ(c.at(l.from.x, l.from.y), kBlack);
  EXPECT_EQ(c.at(l.to.x, l.to.y), kWhite);
  EXPECT_EQ(c.count(kBlack, RECT{0, 0, 20, 20}), l.pixels);
  POINT pos;
  GetCurrentPositionEx(c.dc(), &pos);
  EXPECT_EQ(pos, l.to);
}

INSTANTIATE_TEST_SUITE_P(Directions, Lines,
                         testing::Values(LineCase{{2, 5}, {12, 5}, 10}, LineCase{{12, 5}, {2, 5}, 10},
                                         LineCase{{4, 1}, {4, 15}, 14}, LineCase{{1, 1}, {9, 9}, 8},
                                         LineCase{{1, 1}, {9, 5}, 8}));

TEST(Lines, PolylineJoinsThePoints) {
  Canvas c(20, 20);
  POINT pts[] = {{1, 1}, {10, 1}, {10, 10}};
  // The first segment paints x 1..9 and the second paints (10,1)..(10,9). Only the final point
  // (10,10) is left out, which gives 18.
  ASSERT_TRUE(Polyline(c.dc(), pts, 3));
  EXPECT_EQ(c.at(1, 1), kBlack);
  EXPECT_EQ(c.at(10, 1), kBlack);
  EXPECT_EQ(c.at(10, 9), kBlack);
  EXPECT_EQ(c.at(10, 10), kWhite);
  EXPECT_EQ(c.count(kBlack, RECT{0, 0, 20, 20}), 9 + 9);
}

TEST(Lines, DashedPenLeavesGaps) {
  Canvas c(100, 5);
  Owned pen(CreatePen(PS_DOT, 1, kBlack));
  SelectObject(c.dc(), pen.handle);
  MoveToEx(c.dc(), 0, 2, nullptr);
  LineTo(c.dc(), 60, 2);
  // Half of the 60 pixels are set: pixel 0 is on and pixel 3 is off.
  EXPECT_EQ(c.count(kBlack, RECT{0, 0, 100, 5}), 30);
  EXPECT_EQ(c.at(0, 2), kBlack);
  EXPECT_EQ(c.at(3, 2), kWhite);
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
}

TEST(Lines, NullPenMovesWithoutDrawing) {
  Canvas c(20, 20);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  MoveToEx(c.dc(), 0, 0, nullptr);
  LineTo(c.dc(), 10, 10);
  EXPECT_EQ(c.ink().right, 0);
  POINT pos;
  GetCurrentPositionEx(c.dc(), &pos);
  EXPECT_EQ(pos, (POINT{10, 10}));
}

TEST(Pixels, SetAndGetThroughTheClip) {
  Canvas c(10, 10);
  // SetPixel returns the colour it set. Out-of-surface and clipped-out pixels return CLR_INVALID,
  // and clipped-out pixels leave the surface unchanged.
  EXPECT_EQ(SetPixel(c.dc(), 3, 4, kRed), kRed);
  EXPECT_EQ(GetPixel(c.dc(), 3, 4), kRed);
  EXPECT_EQ(c.at(3, 4), kRed);
  EXPECT_EQ(GetPixel(c.dc(), 10, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(c.dc(), -1, 0, kRed), CLR_INVALID);
  IntersectClipRect(c.dc(), 0, 0, 2, 2);
  EXPECT_EQ(SetPixel(c.dc(), 5, 5, kBlue), CLR_INVALID);
  EXPECT_EQ(c.at(5, 5), kWhite);
}

TEST(InvertRect, TwiceRestoresThePixels) {
  Canvas c(10, 10);
  SetPixel(c.dc(), 2, 2, RGB(10, 200, 30));
  RECT r{1, 1, 5, 5};
  InvertRect(c.dc(), &r);
  // Inversion maps each channel to 255 minus itself: 10, 200, 30 become 245, 55, 225. White
  // becomes black, and (5,5) lies outside the exclusive edge.
  EXPECT_EQ(c.at(2, 2), RGB(245, 55, 225));
  EXPECT_EQ(c.at(1, 1), kBlack);
  EXPECT_EQ(c.at(5, 5), kWhite);
  InvertRect(c.dc(), &r);
  EXPECT_EQ(c.at(2, 2), RGB(10, 200, 30));
  // The second inversion restores everything, so only the one set pixel still differs from white.
  EXPECT_EQ(c.ink(), (RECT{2, 2, 3, 3}));
}

TEST(DrawFocusRect, DotsTheBorderAndTakesItAwayAgain) {
  Canvas c(20, 20);
  RECT r{2, 2, 12, 8};
  // The dotted border alternates along the edge starting at the corner. A second call over the
  // same rect removes it again, leaving nothing drawn.
  ASSERT_TRUE(DrawFocusRect(c.dc(), &r));
  EXPECT_EQ(c.at(2, 2), kBlack);
  EXPECT_EQ(c.at(3, 2), kWhite);
  EXPECT_EQ(c.at(5, 5), kWhite) << "inside untouched";
  EXPECT_EQ(c.ink(), r);
  DrawFocusRect(c.dc(), &r);
  EXPECT_EQ(c.ink().right, 0);
}

TEST(Origins, ViewportOriginMovesEverything) {
  Canvas c(30, 30);
  POINT old{-1, -1};
  SetViewportOrgEx(c.dc(), 10, 5, &old);
  EXPECT_EQ(old, (POINT{0, 0}));
  Owned brush(CreateSolidBrush(kRed));
  RECT r{0, 0, 3, 3};
  FillRect(c.dc(), &r, brush.handle);
  // Logical (0,0) maps to device (10,5), so the 3x3 fill moves with it.
  EXPECT_EQ(c.ink(), (RECT{10, 5, 13, 8}));
  SetWindowOrgEx(c.dc(), 10, 0, nullptr);
  SetPixel(c.dc(), 10, 0, kBlue);
  EXPECT_EQ(c.at(10, 5), kBlue) << "logical (10,0) - window (10,0) + viewport (10,5)";
  // The offset adds to the current viewport (10,5), giving (11,6).
  OffsetViewportOrgEx(c.dc(), 1, 1, nullptr);
  POINT vp;
  GetViewportOrgEx(c.dc(), &vp);
  EXPECT_EQ(vp, (POINT{11, 6}));
}

TEST(Clipping, IntersectNarrowsAndSelectClipRgnResets) {
  Canvas c(30, 30);
  Owned brush(CreateSolidBrush(kRed));
  EXPECT_EQ(IntersectClipRect(c.dc(), 5, 5, 20, 20), SIMPLEREGION);
  EXPECT_EQ(IntersectClipRect(c.dc(), 10, 0, 30, 12), SIMPLEREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
  // {5,5,20,20} intersected with {10,0,30,12} is {10,5,20,12}.
  EXPECT_EQ(box, (RECT{10, 5, 20, 12}));
  RECT all{0, 0, 30, 30};
  FillRect(c.dc(), &all, brush.handle);
  EXPECT_EQ(c.ink(), (RECT{10, 5, 20, 12}));

  // A rect with no overlap empties the clip. Selecting a null region then restores the full 30x30
  // surface.
  EXPECT_EQ(IntersectClipRect(c.dc(), 0, 0, 2, 2), NULLREGION);
  EXPECT_EQ(SelectClipRgn(c.dc(), 0), SIMPLEREGION);
  EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box, all);
}

TEST(Clipping, RegionIsInDeviceCoordinatesAndCopied) {
  Canvas c(30, 30);
  Owned brush(CreateSolidBrush(kRed));
  HRGN rgn = CreateRectRgn(0, 0, 10, 10);
  SetViewportOrgEx(c.dc(), 5, 5, nullptr);
  EXPECT_EQ(SelectClipRgn(c.dc(), rgn), SIMPLEREGION);
  // The DC keeps a copy of the region, so deleting the caller's handle does not change the clip.
  DeleteObject(rgn);  // the DC kept a copy
  RECT all{-5, -5, 25, 25};
  FillRect(c.dc(), &all, brush.handle);
  // The region is in device coordinates, so the viewport offset does not move it. GetClipBox then
  // subtracts the viewport (5,5).
  EXPECT_EQ(c.ink(), (RECT{0, 0, 10, 10}));
  RECT box;
  GetClipBox(c.dc(), &box);
  EXPECT_EQ(box, (RECT{-5, -5, 5, 5})) << "reported in logical coordinates";
}

TEST(Clipping, IntersectClipRectUsesLogicalCoordinates) {
  Canvas c(30, 30);
  Owned brush(CreateSolidBrush(kRed));
  SetViewportOrgEx(c.dc(), 10, 10, nullptr);
  IntersectClipRect(c.dc(), 0, 0, 5, 5);
  RECT all{-10, -10, 20, 20};
  FillRect(c.dc(), &all, brush.handle);
  // Logical {0,0,5,5} plus the viewport (10,10) clips to device {10,10,15,15}.
  EXPECT_EQ(c.ink(), (RECT{10, 10, 15, 15}));
}

TEST(SavedStates, RestoreBringsBackClipColoursObjectsAndOrigins) {
  Canvas c(30, 30);
  Owned pen(CreatePen(PS_SOLID, 1, kRed));
  // SaveDC returns the new depth. RestoreDC(-1) pops the newest state, while RestoreDC(1) returns
  // to the state before the first save and discards all deeper states.
  EXPECT_EQ(SaveDC(c.dc()), 1);
  SelectObject(c.dc(), pen.handle);
  SetTextColor(c.dc(), kBlue);
  SetBkMode(c.dc(), TRANSPARENT);
  SetViewportOrgEx(c.dc(), 3, 3, nullptr);
  IntersectClipRect(c.dc(), 0, 0, 1, 1);
  EXPECT_EQ(SaveDC(c.dc()), 2);
  SetTextColor(c.dc(), kRed);
  EXPECT_TRUE(RestoreDC(c.dc(), -1));
  EXPECT_EQ(GetTextColor(c.dc()), kBlue);
  EXPECT_TRUE(RestoreDC(c.dc(), 1));
  // Level 1 was saved before any change, so the defaults come back: black text, OPAQUE, the stock
  // black pen, a zero origin and the full clip. The created pen is no longer selected when Owned
  // deletes it.
  EXPECT_EQ(GetTextColor(c.dc()), kBlack);
  EXPECT_EQ(GetBkMode(c.dc()), OPAQUE);
  EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), GetStockObject(BLACK_PEN));
  POINT vp;
  GetViewportOrgEx(c.dc(), &vp);
  EXPECT_EQ(vp, (POINT{0, 0}));
  RECT box;
  GetClipBox(c.dc(), &box);
  EXPECT_EQ(box, (RECT{0, 0, 30, 30}));
  // With the stack empty, both -1 and 0 fail.
  EXPECT_FALSE(RestoreDC(c.dc(), -1)) << "nothing left to restore";
  EXPECT_FALSE(RestoreDC(c.dc(), 0));
}

TEST(SavedStates, RestoringAnOuterLevelDropsTheInnerOnes) {
  Canvas c(10, 10);
  SaveDC(c.dc());
  SetBkColor(c.dc(), kRed);
  SaveDC(c.dc());
  SaveDC(c.dc());
  // Restoring level 1 drops levels 2 and 3 as well, so level 2 no longer exists and the next save
  // is again depth 1.
  EXPECT_TRUE(RestoreDC(c.dc(), 1));
  EXPECT_EQ(GetBkColor(c.dc()), kWhite);
  EXPECT_FALSE(RestoreDC(c.dc(), 2));
  EXPECT_EQ(SaveDC(c.dc()), 1);
}

TEST(SurfaceDC, DrawsOnlyInsideItsClipFromItsOrigin) {
  auto surface = gfx::Surface::Create(50, 50, kWhite);
  // Device (0,0) is surface (10,20), and drawing is confined to surface {10,20,30,35} whatever the
  // logical coordinates.
  HDC dc = gfx::CreateSurfaceDC(surface, POINT{10, 20}, RECT{10, 20, 30, 35});
  ASSERT_NE(dc, 0u);
  Owned brush(CreateSolidBrush(kRed));
  RECT huge{-100, -100, 100, 100};
  FillRect(dc, &huge, brush.handle);
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) {
      bool inside = x >= 10 && x < 30 && y >= 20 && y < 35;
      ASSERT_EQ(surface->Pixel(x, y), inside ? kRed : kWhite) << x << "," << y;
    }
  }
  // HORZRES and VERTRES report the size of the given clip: 20 by 15.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 20);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 15);
  SetPixel(dc, 0, 0, kBlue);
  EXPECT_EQ(surface->Pixel(10, 20), kBlue) << "device (0,0) is the origin";
  // The DC's own clip calls cannot reach past what it was given.
  SelectClipRgn(dc, 0);
  FillRect(dc, &huge, GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(surface->Pixel(9, 20), kWhite);

  // Resetting moves the same DC to a new origin and clip. After release the DC refuses to draw.
  ASSERT_TRUE(gfx::ResetSurfaceDC(dc, POINT{0, 0}, RECT{0, 0, 5, 5}));
  FillRect(dc, &huge, brush.handle);
  EXPECT_EQ(surface->Pixel(4, 4), kRed);
  EXPECT_EQ(surface->Pixel(5, 5), kWhite);
  EXPECT_EQ(gfx::DCSurface(dc), surface);
  EXPECT_TRUE(gfx::ReleaseSurfaceDC(dc));
  EXPECT_FALSE(FillRect(dc, &huge, brush.handle));
}

TEST(PatternBrush, TilesFromTheBrushOriginInEveryFill) {
  // 2x2 checker: red at (0,0) and (1,1), blue elsewhere.
  const std::uint32_t px[] = {0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000};
  HBITMAP bitmap = gfx::CreateBitmapFromPixels(2, 2, px);
  ASSERT_NE(bitmap, 0u);
  Owned brush(CreatePatternBrush(bitmap));
  ASSERT_NE(brush.handle, 0u);
  // Deleting the bitmap succeeds and the brush still paints afterwards.
  EXPECT_TRUE(DeleteObject(bitmap)) << "the brush keeps its own copy";
  // With origin ox, tile column (x - ox) % 2 is compared with row y % 2. Equal parity gives red;
  // for example (1,1) with ox 1 gives 0 against 1, which is blue.
  auto expected = [](int x, int y, int ox) { return ((x - ox) % 2 == y % 2) ? kRed : kBlue; };

  Canvas c(12, 12);
  RECT r{1, 1, 11, 11};
  FillRect(c.dc(), &r, brush.handle);
  for (int y = 1; y < 11; ++y) {
    for (int x = 1; x < 11; ++x) ASSERT_EQ(c.at(x, y), expected(x, y, 0)) << x << "," << y;
  }
  // Moving the brush origin to (1,0) shifts the tiling one pixel right for later fills.
  SetBrushOrgEx(c.dc(), 1, 0, nullptr);
  FillRect(c.dc(), &r, brush.handle);
  EXPECT_EQ(c.at(1, 1), expected(1, 1, 1));
  EXPECT_EQ(c.at(4, 7), expected(4, 7, 1));

  // Shapes drawn through cairo tile the same way.
  Canvas shape(12, 12);
  SetBrushOrgEx(shape.dc(), 1, 0, nullptr);
  SelectObject(shape.dc(), brush.handle);
  SelectObject(shape.dc(), GetStockObject(NULL_PEN));
  Ellipse(shape.dc(), 0, 0, 12, 12);
  for (int y = 4; y < 8; ++y) {
    for (int x = 4; x < 8; ++x) EXPECT_EQ(shape.at(x, y), expected(x, y, 1)) << x << "," << y;
  }
  SelectObject(shape.dc(), GetStockObject(WHITE_BRUSH));

  // A window's DC tiles from the window's own origin, not the screen's.
  auto screen = gfx::Surface::Create(12, 12, kWhite);
  // The window's origin (3,2) is pattern (0,0), so screen (3,2) is red, (4,2) blue and (4,3) red.
  HDC window = gfx::CreateSurfaceDC(screen, POINT{3, 2}, screen->Bounds());
  RECT client{0, 0, 6, 6};
  FillRect(window, &client, brush.handle);
  EXPECT_EQ(screen->Pixel(3, 2), kRed);
  EXPECT_EQ(screen->Pixel(4, 2), kBlue);
  EXPECT_EQ(screen->Pixel(4, 3), kRed);
  gfx::ReleaseSurfaceDC(window);
}

TEST(Edges, RaisedEdgeUsesTheLightAndShadowColours) {
  Canvas c(20, 20);
  RECT r{2, 2, 12, 12};
  // BF_ADJUST shrinks r by the two-pixel edge on every side. The outer ring uses the light and
  // dark-shadow colours, the inner ring the highlight and shadow colours, and BF_MIDDLE fills the
  // rest with the face colour.
  ASSERT_TRUE(DrawEdge(c.dc(), &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST));
  EXPECT_EQ(c.at(2, 2), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(c.at(11, 11), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(c.at(3, 3), GetSysColor(COLOR_3DHIGHLIGHT));
  EXPECT_EQ(c.at(10, 10), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(c.at(6, 6), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(r, (RECT{4, 4, 10, 10}));
  EXPECT_EQ(c.ink(RGB(255, 255, 255)), (RECT{2, 2, 12, 12}));
}

TEST(Edges, SunkenTopOnly) {
  Canvas c(20, 20);
  RECT r{2, 2, 12, 12};
  // A sunken top edge puts the shadow colour on row 2 and the dark shadow on row 3. The left side
  // stays white.
  DrawEdge(c.dc(), &r, EDGE_SUNKEN, BF_TOP);
  EXPECT_EQ(c.at(5, 2), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(c.at(5, 3), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(c.at(2, 5), kWhite);
  EXPECT_EQ(r, (RECT{2, 2, 12, 12})) << "unchanged without BF_ADJUST";
}

TEST(ExtTextOut, OpaqueRectangleIsFilledEvenWithoutText) {
  Canvas c(20, 20);
  SetBkColor(c.dc(), kBlue);
  RECT r{1, 2, 6, 9};
  // With ETO_OPAQUE, the rectangle is painted in the background colour even with a null string and
  // zero length.
  ASSERT_TRUE(ExtTextOutW(c.dc(), 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
  EXPECT_EQ(c.ink(), r);
  EXPECT_EQ(c.count(kBlue, r), 5 * 7);
}

TEST(ExtTextOut, ClippedToTheRectangleAndAlignedByTextAlign) {
  Canvas c(100, 40);
  RECT r{0, 0, 12, 40};
  SetBkMode(c.dc(), TRANSPARENT);
  ExtTextOutW(c.dc(), 2, 2, ETO_CLIPPED, &r, u"Wide text here", 14, nullptr);
  EXPECT_LE(c.ink().right, 12);

  Canvas right(100, 40);
  SetBkMode(right.dc(), TRANSPARENT);
  // The reference point (90,30) becomes the text's right-bottom corner, so ink ends at or before
  // it and starts within 10 pixels.
  SetTextAlign(right.dc(), TA_RIGHT | TA_BOTTOM);
  TextOutW(right.dc(), 90, 30, u"Hi", 2);
  RECT ink = right.ink();
  EXPECT_LE(ink.right, 90);
  EXPECT_LE(ink.bottom, 30);
  EXPECT_GT(ink.right, 80);
}

TEST(ExtTextOut, UpdateCurrentPositionAdvancesByTheTextWidth) {
  Canvas c(100, 40);
  SetTextAlign(c.dc(), TA_UPDATECP);
  MoveToEx(c.dc(), 5, 5, nullptr);
  // With TA_UPDATECP, the x and y arguments are ignored. Text starts at the current position
  // (5,5), which then advances by the string's extent.
  TextOutW(c.dc(), 0, 0, u"ab", 2);
  SIZE s;
  GetTextExtentPoint32W(c.dc(), u"ab", 2, &s);
  POINT pos;
  GetCurrentPositionEx(c.dc(), &pos);
  EXPECT_EQ(pos, (POINT{5 + s.cx, 5}));
}

TEST(PatBlt, RasterOperationsOnTheDestination) {
  Canvas c(10, 10, RGB(0x0F, 0xF0, 0x33));
  Owned brush(CreateSolidBrush(RGB(0xFF, 0x00, 0xFF)));
  SelectObject(c.dc(), brush.handle);
  PatBlt(c.dc(), 0, 0, 2, 2, PATCOPY);
  PatBlt(c.dc(), 2, 0, 2, 2, PATINVERT);
  PatBlt(c.dc(), 4, 0, 2, 2, DSTINVERT);
  PatBlt(c.dc(), 6, 0, 2, 2, BLACKNESS);
  PatBlt(c.dc(), 8, 0, 2, 2, WHITENESS);
  EXPECT_EQ(c.at(0, 0), RGB(0xFF, 0x00, 0xFF));
  // PATINVERT XORs the brush into the destination: 0x0F^0xFF, 0xF0^0x00 and 0x33^0xFF give F0, F0,
  // CC. DSTINVERT gives the complement F0, 0F, CC.
  EXPECT_EQ(c.at(2, 0), RGB(0xF0, 0xF0, 0xCC));
  EXPECT_EQ(c.at(4, 0), RGB(0xF0, 0x0F, 0xCC));
  EXPECT_EQ(c.at(6, 0), kBlack);
  EXPECT_EQ(c.at(8, 1), kWhite);
  EXPECT_EQ(c.at(0, 2), RGB(0x0F, 0xF0, 0x33));
  // SRCCOPY reads a source, which PatBlt does not have, so it is refused.
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 2, 2, SRCCOPY)) << "needs a source";
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(Shapes, EllipseStaysInsideItsBoxAndFillsItsMiddle) {
  Canvas c(40, 40);
  Owned brush(CreateSolidBrush(kBlue));
  SelectObject(c.dc(), brush.handle);
  // The ink must stay inside {5,5,25,21} yet span at least 18 columns. The fill comes from the
  // selected blue brush and the outline from the default black pen.
  ASSERT_TRUE(Ellipse(c.dc(), 5, 5, 25, 21));
  RECT ink = c.ink();
  EXPECT_GE(ink.left, 5);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.right, 25);
  EXPECT_LE(ink.bottom, 21);
  EXPECT_GE(ink.right - ink.left, 18);
  EXPECT_EQ(c.at(15, 13), kBlue);
  EXPECT_EQ(c.at(5, 5), kWhite) << "corners stay out";
  EXPECT_EQ(c.at(15, 5), kBlack) << "outline at the top middle";
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(Shapes, PolygonFillsATriangle) {
  Canvas c(40, 40);
  Owned brush(CreateSolidBrush(kRed));
  SelectObject(c.dc(), brush.handle);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  POINT tri[] = {{5, 5}, {30, 5}, {5, 30}};
  ASSERT_TRUE(Polygon(c.dc(), tri, 3));
  EXPECT_EQ(c.at(8, 8), kRed);
  // (28,28) lies beyond the hypotenuse from (30,5) to (5,30). A single point is not accepted as a
  // polygon.
  EXPECT_EQ(c.at(28, 28), kWhite);
  EXPECT_FALSE(Polygon(c.dc(), tri, 1));
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
}

}  // namespace
