/*
 * Checks Surface, a pixel buffer that takes straight ARGB input and stores it premultiplied. Argb
 * reads a pixel back as premultiplied ARGB and Pixel reads it as an RGB colour. A Surface also
 * encodes to and decodes from PNG, in memory or on disk, and construction or loading returns null
 * on bad sizes and bad data.
 */
#include "platform/gui/gfx/surface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/temp_root.h"

namespace {

using gfx::Surface;

TEST(Surface, CreateFillsWithOpaqueColour) {
  auto s = Surface::Create(4, 3, RGB(10, 20, 30));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Width(), 4);
  EXPECT_EQ(s->Height(), 3);
  EXPECT_EQ(s->Pixel(3, 2), RGB(10, 20, 30));
  // RGB(10, 20, 30) in ARGB is alpha 0xFF followed by 0x0A, 0x14 and 0x1E.
  EXPECT_EQ(s->Argb(0, 0), 0xFF0A141Eu);
}

TEST(Surface, RejectsBadSizes) {
  EXPECT_EQ(Surface::Create(0, 5), nullptr);
  EXPECT_EQ(Surface::Create(5, -1), nullptr);
  // Zero, negative and too large sizes are refused, as is an ARGB vector smaller than width times
  // height.
  EXPECT_EQ(Surface::Create(100000, 100000), nullptr);
  std::vector<std::uint32_t> few(3);
  EXPECT_EQ(Surface::FromArgb(2, 2, few), nullptr);
}

TEST(Surface, OutsidePixelsReadAsInvalidAndIgnoreWrites) {
  auto s = Surface::Create(2, 2);
  // Reading outside the surface gives kInvalidColor from Pixel and 0 from Argb, and writing
  // outside is dropped.
  EXPECT_EQ(s->Pixel(-1, 0), gfx::kInvalidColor);
  EXPECT_EQ(s->Pixel(2, 0), gfx::kInvalidColor);
  EXPECT_EQ(s->Argb(0, 2), 0u);
  s->SetArgb(5, 5, 0xFFFFFFFF);
  EXPECT_EQ(s->Pixel(1, 1), RGB(0, 0, 0));
}

TEST(Surface, StraightAlphaIsPremultipliedAndReadBack) {
  std::vector<std::uint32_t> px{0xFF112233, 0x80FF0000, 0x00FFFFFF, 0x40404040};
  auto s = Surface::FromArgb(2, 2, px);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Argb(0, 0), 0xFF112233u);
  // 0x80FF0000 is stored as 0x80800000: red 0xFF times alpha 0x80 over 0xFF gives 0x80. Pixel
  // divides the alpha back out to give full red, and a fully transparent pixel becomes 0.
  EXPECT_EQ(s->Argb(1, 0), 0x80800000u);
  EXPECT_EQ(s->Argb(0, 1), 0u);
  EXPECT_EQ(s->Pixel(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(s->Pixel(1, 1), RGB(0x40, 0x40, 0x40));
}

TEST(Surface, CopyIsClippedToTheSurface) {
  auto s = Surface::Create(4, 4, RGB(1, 1, 1));
  s->SetArgb(3, 3, 0xFF00FF00);
  // The rectangle 2,2 to 10,10 is clipped to the 4x4 surface, which leaves a 2x2 copy whose (1,1)
  // is source (3,3). A rectangle wholly outside gives null.
  auto c = s->Copy(RECT{2, 2, 10, 10});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Width(), 2);
  EXPECT_EQ(c->Height(), 2);
  EXPECT_EQ(c->Pixel(1, 1), RGB(0, 255, 0));
  EXPECT_EQ(s->Copy(RECT{5, 5, 8, 8}), nullptr);
}

TEST(Surface, PngRoundTripKeepsEveryPixel) {
  std::vector<std::uint32_t> px;
  for (int i = 0; i < 6 * 5; ++i) px.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 0x050A0F));
  px[7] = 0x80FF8000;  // half transparent
  px[8] = 0;           // transparent
  auto s = Surface::FromArgb(6, 5, px);
  std::vector<std::uint8_t> png = s->EncodePng();
  ASSERT_GT(png.size(), 8u);
  // A PNG file starts with a fixed signature whose second byte is 'P'.
  EXPECT_EQ(png[1], 'P');
  auto back = Surface::LoadPngBytes(png);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Width(), 6);
  ASSERT_EQ(back->Height(), 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(back->Argb(x, y), s->Argb(x, y)) << x << "," << y;
  }

  testing_support::TempRoot root;
  std::string path = (root.path() / "shot.png").string();
  ASSERT_TRUE(s->WritePng(path));
  auto from_file = Surface::LoadPngFile(path);
  ASSERT_NE(from_file, nullptr);
  EXPECT_EQ(from_file->Argb(2, 3), s->Argb(2, 3));
}

TEST(Surface, BadPngBytesFailCleanly) {
  auto s = Surface::Create(8, 8, RGB(200, 100, 50));
  std::vector<std::uint8_t> png = s->EncodePng();
  std::vector<std::uint8_t> cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
  std::vector<std::uint8_t> none;
  EXPECT_EQ(Surface::LoadPngBytes(cut), nullptr);
  EXPECT_EQ(Surface::LoadPngBytes(junk), nullptr);
  EXPECT_EQ(Surface::LoadPngBytes(none), nullptr);
  EXPECT_EQ(Surface::LoadPngFile("/nonexistent/file.png"), nullptr);
}

}  // namespace
