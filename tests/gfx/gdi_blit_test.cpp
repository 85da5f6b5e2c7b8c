// Bitmaps and transfers between DCs.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/gfx/bitmap_io.h"
#include "platform/gui/gfx/gdi.h"
#include "platform/gui/gfx/surface_dc.h"
#include "tests/gfx/canvas.h"

namespace {

using gfx_test::Canvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A memory DC with its own bitmap of w x h whose pixel (x, y) is
// RGB(x * 10, y * 10, 100): every pixel tells where it came from.
class Source {
 public:
  // Builds a w x h bitmap whose every pixel encodes its own coordinates, then selects it into a
  // fresh memory DC so the DC can serve as a blit source.
  Source(int w, int h) {
    std::vector<std::uint32_t> px;
    for (int y = 0; y < h; ++y) {
      // Packed as 0xAARRGGBB with full alpha, red x*10, green y*10 and blue 100; for example (2,4)
      // gives 0xFF142864. w and h stay at most 26 so that x*10 and y*10 fit in one byte.
      for (int x = 0; x < w; ++x) px.push_back(0xFF000000u | (std::uint32_t(x * 10) << 16) | (std::uint32_t(y * 10) << 8) | 100);
    }
    bitmap_ = gfx::CreateBitmapFromPixels(w, h, px.data());
    dc_ = CreateCompatibleDC(0);
    // The previous selection is kept so the destructor can put it back before the DC and the
    // bitmap are deleted, in that order.
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Source() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  // Gives the colour that a copy of pixel (x, y) should show, for comparing with Canvas::at.
  static COLORREF at(int x, int y) { return RGB(x * 10, y * 10, 100); }

 private:
  HBITMAP bitmap_ = 0;
  HDC dc_ = 0;
  HGDIOBJ old_ = 0;
};

// The copy lands at destination (5,6) with size 3x2, so ink is {5,6,8,8} with exclusive right and
// bottom. Destination (7,7) lies 2 right and 1 down from the corner, so it must hold source (2+2,
// 4+1) = (4,5).
TEST(BitBlt, CopiesTheSourceRectangle) {
  Source src(8, 8);
  Canvas c(20, 20);
  ASSERT_TRUE(BitBlt(c.dc(), 5, 6, 3, 2, src.dc(), 2, 4, SRCCOPY));
  EXPECT_EQ(c.ink(), (RECT{5, 6, 8, 8}));
  EXPECT_EQ(c.at(5, 6), Source::at(2, 4));
  EXPECT_EQ(c.at(7, 7), Source::at(4, 5));
}

// A 4x4 source read from (2,2) has only 2x2 real pixels, so only that corner of the 10x10 request
// is written. Destination (1,1) then holds source (3,3).
TEST(BitBlt, PartsOutsideTheSourceLeaveTheDestinationAlone) {
  Source src(4, 4);
  Canvas c(20, 20);
  ASSERT_TRUE(BitBlt(c.dc(), 0, 0, 10, 10, src.dc(), 2, 2, SRCCOPY));
  EXPECT_EQ(c.ink(), (RECT{0, 0, 2, 2}));
  EXPECT_EQ(c.at(1, 1), Source::at(3, 3));
}

struct RopCase {
  DWORD rop;
  const char* name;
  COLORREF expected;  // for S = 0x0F0F0F... see below
};

class RasterOps : public testing::TestWithParam<RopCase> {};

// Source RGB(0xCC, 0xCC, 0xCC), destination RGB(0xAA, 0xAA, 0xAA) and
// pattern RGB(0xF0, 0xF0, 0xF0): each result byte is the rop code's own
// truth table, so every code below must come out as its code byte.
TEST_P(RasterOps, ResultIsTheTruthTableOfTheCode) {
  // The solid brush is selected into the destination DC so that rops using the pattern read 0xF0
  // in every channel.
  const RopCase& c = GetParam();
  Canvas src(2, 2, RGB(0xCC, 0xCC, 0xCC));
  Canvas dst(2, 2, RGB(0xAA, 0xAA, 0xAA));
  HBRUSH brush = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  SelectObject(dst.dc(), brush);
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, c.rop)) << c.name;
  // Each channel of the result is the code byte; for example SRCPAINT gives 0xCC | 0xAA = 0xEE and
  // SRCAND gives 0xCC & 0xAA = 0x88.
  EXPECT_EQ(dst.at(1, 1), c.expected) << c.name;
  // The stock brush goes back in first, so the created brush is no longer selected when it is
  // deleted.
  SelectObject(dst.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

constexpr COLORREF grey(BYTE v) { return RGB(v, v, v); }

INSTANTIATE_TEST_SUITE_P(
    Codes, RasterOps,
    testing::Values(RopCase{SRCCOPY, "SRCCOPY", grey(0xCC)}, RopCase{SRCPAINT, "SRCPAINT", grey(0xEE)},
                    RopCase{SRCAND, "SRCAND", grey(0x88)}, RopCase{SRCINVERT, "SRCINVERT", grey(0x66)},
                    RopCase{SRCERASE, "SRCERASE", grey(0x44)}, RopCase{NOTSRCCOPY, "NOTSRCCOPY", grey(0x33)},
                    RopCase{NOTSRCERASE, "NOTSRCERASE", grey(0x11)}, RopCase{MERGECOPY, "MERGECOPY", grey(0xC0)},
                    RopCase{MERGEPAINT, "MERGEPAINT", grey(0xBB)}, RopCase{PATCOPY, "PATCOPY", grey(0xF0)},
                    RopCase{PATPAINT, "PATPAINT", grey(0xFB)}, RopCase{PATINVERT, "PATINVERT", grey(0x5A)},
                    RopCase{DSTINVERT, "DSTINVERT", grey(0x55)}, RopCase{BLACKNESS, "BLACKNESS", grey(0x00)},
                    RopCase{WHITENESS, "WHITENESS", grey(0xFF)}, RopCase{0x00E20746, "DSPDxax", grey(0xE2)}));

// Both blits read and write the same surface with overlapping rectangles. Each destination pixel
// is checked against the unmoved source value, so any source pixel overwritten before it was read
// fails the loop.
TEST(BitBlt, ScrollingWithinOneSurfaceCopiesBeforeWriting) {
  Source pattern(20, 20);
  Canvas c(20, 20);
  BitBlt(c.dc(), 0, 0, 20, 20, pattern.dc(), 0, 0, SRCCOPY);
  // Move everything down by 3 and right by 2, overlapping itself.
  ASSERT_TRUE(BitBlt(c.dc(), 2, 3, 18, 17, c.dc(), 0, 0, SRCCOPY));
  for (int y = 3; y < 20; ++y) {
    for (int x = 2; x < 20; ++x) ASSERT_EQ(c.at(x, y), Source::at(x - 2, y - 3)) << x << "," << y;
  }
  // And back up, overlapping the other way.
  ASSERT_TRUE(BitBlt(c.dc(), 0, 0, 18, 17, c.dc(), 2, 3, SRCCOPY));
  for (int y = 0; y < 17; ++y) {
    for (int x = 0; x < 18; ++x) ASSERT_EQ(c.at(x, y), Source::at(x, y)) << x << "," << y;
  }
}

TEST(BitBlt, SourceOriginsAreHonoured) {
  Source src(8, 8);
  Canvas c(20, 20);
  SetViewportOrgEx(src.dc(), -2, -2, nullptr);  // logical (2,2) is pixel (0,0)
  // With the viewport at (-2,-2), logical source (3,3) is device pixel (1,1).
  BitBlt(c.dc(), 0, 0, 1, 1, src.dc(), 3, 3, SRCCOPY);
  EXPECT_EQ(c.at(0, 0), Source::at(1, 1));
}

TEST(BitBlt, ReadsOnlyWhatTheSourceSurfaceDcShows) {
  auto screen = gfx::Surface::Create(20, 20, RGB(1, 2, 3));
  // The DC's device (0,0) is surface (5,5), and only surface {5,5,10,10} is visible through it.
  HDC window = gfx::CreateSurfaceDC(screen, POINT{5, 5}, RECT{5, 5, 10, 10});
  Canvas c(20, 20);
  // Source logical (-5,-5) is surface (0,0), so the request spans the whole surface. Only the 5x5
  // clip is read, and it lands at canvas (5,5).
  BitBlt(c.dc(), 0, 0, 20, 20, window, -5, -5, SRCCOPY);
  EXPECT_EQ(c.ink(), (RECT{5, 5, 10, 10})) << "only the window's own pixels";
  gfx::ReleaseSurfaceDC(window);
}

TEST(StretchBlt, DoublesByNearestPixel) {
  Source src(4, 4);
  Canvas c(20, 20);
  // Each destination pixel (x,y) is expected to sample source (x/2, y/2); for example (5,3) shows
  // source (2,1).
  ASSERT_TRUE(StretchBlt(c.dc(), 0, 0, 8, 8, src.dc(), 0, 0, 4, 4, SRCCOPY));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(c.at(x, y), Source::at(x / 2, y / 2)) << x << "," << y;
  }
  EXPECT_EQ(c.ink(), (RECT{0, 0, 8, 8}));
}

TEST(StretchBlt, HalvesAndMirrors) {
  Source src(8, 2);
  Canvas c(20, 20);
  // Halving 8x2 to 4x1 is expected to take the second of each pair, so destination x samples
  // source (2x+1, 1); for example 3 gives 7.
  StretchBlt(c.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 8, 2, SRCCOPY);
  EXPECT_EQ(c.at(0, 0), Source::at(1, 1));
  EXPECT_EQ(c.at(3, 0), Source::at(7, 1));
  Canvas m(20, 20);
  // A negative destination width starting at x 8 covers destination 0..7 mirrored, so destination
  // 0 gets source column 7.
  StretchBlt(m.dc(), 8, 0, -8, 2, src.dc(), 0, 0, 8, 2, SRCCOPY);
  EXPECT_EQ(m.at(0, 0), Source::at(7, 0));
  EXPECT_EQ(m.at(7, 1), Source::at(0, 1));
  EXPECT_EQ(m.ink(), (RECT{0, 0, 8, 2}));
}

TEST(TransparentBlt, SkipsTheTransparentColour) {
  // A 3x1 image: magenta, black, magenta.
  std::uint32_t px[] = {0xFFFF00FF, 0xFF000000, 0xFFFF00FF};
  HBITMAP bmp = gfx::CreateBitmapFromPixels(3, 1, px);
  HDC mem = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(mem, bmp);
  Canvas c(10, 10, RGB(0, 200, 0));
  // The two magenta pixels leave the green background showing; only the black middle pixel is
  // written at (3,2).
  ASSERT_TRUE(TransparentBlt(c.dc(), 2, 2, 3, 1, mem, 0, 0, 3, 1, kMagenta));
  EXPECT_EQ(c.at(2, 2), RGB(0, 200, 0));
  EXPECT_EQ(c.at(3, 2), RGB(0, 0, 0));
  EXPECT_EQ(c.at(4, 2), RGB(0, 200, 0));
  // Scaled: each source pixel twice as wide.
  ASSERT_TRUE(TransparentBlt(c.dc(), 0, 5, 6, 2, mem, 0, 0, 3, 1, kMagenta));
  EXPECT_EQ(c.count(RGB(0, 0, 0), RECT{0, 5, 10, 7}), 4);
  EXPECT_EQ(c.at(2, 5), RGB(0, 0, 0));
  EXPECT_EQ(c.at(1, 5), RGB(0, 200, 0));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

TEST(TransparentBlt, FullyTransparentImagePixelsAreSkippedToo) {
  // The first pixel has zero alpha and is not magenta, yet it is still expected to be skipped. The
  // second pixel is opaque blue.
  std::uint32_t px[] = {0x00000000, 0xFF0000FF};
  HBITMAP bmp = gfx::CreateBitmapFromPixels(2, 1, px);
  HDC mem = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(mem, bmp);
  Canvas c(4, 4);
  TransparentBlt(c.dc(), 0, 0, 2, 1, mem, 0, 0, 2, 1, kMagenta);
  EXPECT_EQ(c.at(0, 0), kWhite);
  EXPECT_EQ(c.at(1, 0), RGB(0, 0, 255));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

TEST(AlphaBlend, ConstantAndPerPixelAlpha) {
  std::uint32_t px[] = {0xFF000000, 0x80000000};  // opaque black, half black
  HBITMAP bmp = gfx::CreateBitmapFromPixels(2, 1, px);
  HDC mem = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(mem, bmp);
  Canvas c(4, 4);
  // Fields are blend op, flags, constant alpha 255 and AC_SRC_ALPHA. With them, each pixel's own
  // alpha is used as premultiplied coverage.
  BLENDFUNCTION per_pixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(c.dc(), 0, 0, 2, 1, mem, 0, 0, 2, 1, per_pixel));
  EXPECT_EQ(c.at(0, 0), RGB(0, 0, 0));
  // Half-alpha black over white gives 255 * (255 - 128) / 255 = 127 per channel.
  EXPECT_EQ(c.at(1, 0), RGB(127, 127, 127));
  // A constant alpha of 128 without AC_SRC_ALPHA blends both pixels as opaque black at 128/255, so
  // both give 127.
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  ASSERT_TRUE(AlphaBlend(c.dc(), 0, 1, 2, 1, mem, 0, 0, 2, 1, half));
  EXPECT_EQ(c.at(0, 1), RGB(127, 127, 127));
  EXPECT_EQ(c.at(1, 1), RGB(127, 127, 127)) << "without AC_SRC_ALPHA the pixel counts as opaque";
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

TEST(Bitmaps, PngBytesRawPixelsAndCompatibleBitmapsDescribeThemselves) {
  auto s = gfx::Surface::Create(5, 3, RGB(9, 8, 7));
  // Round-trips a solid 5x3 surface through PNG bytes into a bitmap and checks its size, its depth
  // and one corner pixel.
  std::vector<std::uint8_t> png = s->EncodePng();
  HBITMAP from_png = gfx::CreateBitmapFromPngBytes(png.data(), png.size());
  ASSERT_NE(from_png, 0u);
  BITMAP bm;
  ASSERT_EQ(GetObjectW(from_png, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 5);
  EXPECT_EQ(bm.bmHeight, 3);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(gfx::BitmapSurface(from_png)->Pixel(4, 2), RGB(9, 8, 7));

  // 32-bit raw words are read as 0x00RRGGBB for colour, so the top byte does not affect the RGB
  // result.
  const DWORD raw[] = {0x00112233, 0xFF445566};
  HBITMAP from_raw = CreateBitmap(2, 1, 1, 32, raw);
  ASSERT_NE(from_raw, 0u);
  EXPECT_EQ(gfx::BitmapSurface(from_raw)->Pixel(0, 0), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(gfx::BitmapSurface(from_raw)->Pixel(1, 0), RGB(0x44, 0x55, 0x66));
  // A 24-bit request on the same data is expected to be refused with a null handle.
  EXPECT_EQ(CreateBitmap(2, 1, 1, 24, raw), 0u);

  // A compatible bitmap made with DC 0 starts black, and a zero width yields no bitmap.
  HBITMAP blank = CreateCompatibleBitmap(0, 3, 3);
  ASSERT_NE(blank, 0u);
  EXPECT_EQ(gfx::BitmapSurface(blank)->Pixel(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(CreateCompatibleBitmap(0, 0, 3), 0u);

  const std::uint8_t junk[] = {1, 2, 3};
  EXPECT_EQ(gfx::CreateBitmapFromPngBytes(junk, sizeof(junk)), 0u);
  EXPECT_EQ(gfx::CreateBitmapFromPngFile("/no/such.png"), 0u);

  DeleteObject(from_png);
  DeleteObject(from_raw);
  DeleteObject(blank);
}

TEST(MemoryDC, DrawsIntoItsSelectedBitmap) {
  HBITMAP bmp = CreateCompatibleBitmap(0, 6, 6);
  HDC mem = CreateCompatibleDC(0);
  // HORZRES reports the width of the currently selected bitmap, so it changes from 1 to 6 on
  // selection.
  EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 1) << "a fresh memory DC has a 1x1 bitmap";
  HGDIOBJ old = SelectObject(mem, bmp);
  EXPECT_NE(old, 0u);
  EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 6);
  RECT r{1, 1, 3, 3};
  // The fill of {1,1,3,3} covers pixels 1..2, so (3,3) keeps the bitmap's initial black.
  FillRect(mem, &r, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(gfx::BitmapSurface(bmp)->Pixel(2, 2), kWhite);
  EXPECT_EQ(gfx::BitmapSurface(bmp)->Pixel(3, 3), RGB(0, 0, 0));
  // The memory DC and its bitmap share one surface object, which is why drawing through the DC
  // shows up in the bitmap.
  EXPECT_EQ(gfx::DCSurface(mem), gfx::BitmapSurface(bmp));
  EXPECT_EQ(GetObjectType(mem), OBJ_MEMDC);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

}  // namespace
