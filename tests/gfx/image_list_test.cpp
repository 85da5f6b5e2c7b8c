/*
 * Checks an image list built from bitmap strips. A strip is cut into fixed-size images, each with
 * an optional mask taken either from a mask colour or from a mask bitmap. Drawing onto a Canvas
 * honours the mask, the list's background colour and the draw flags. The ImageStrip fixture owns
 * one strip bitmap and one masked 4x4 list, created in SetUp and freed in TearDown.
 */
#include "platform/gui/gfx/image_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/gfx/bitmap_io.h"
#include "platform/gui/gfx/gdi.h"
#include "tests/gfx/canvas.h"

namespace {

using gfx_test::Canvas;

constexpr COLORREF kBackground = RGB(0, 128, 0);
constexpr std::uint32_t kMask = 0xFFFF00FF;  // magenta

// A strip of three 4x4 images: image i is filled with colour[i] except its
// top-left pixel, which is the mask colour.
class ImageStrip : public testing::Test {
 protected:
  void SetUp() override {
    const std::uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    std::vector<std::uint32_t> px(12 * 4);
    for (int y = 0; y < 4; ++y) {
      // x / 4 picks the image's colour, and x % 4 == 0 on row 0 marks each image's top-left
      // corner; for example, pixel (8,0) is the corner of image 2.
      for (int x = 0; x < 12; ++x) px[static_cast<std::size_t>(y * 12 + x)] = (x % 4 == 0 && y == 0) ? kMask : colours[x / 4];
    }
    strip_ = gfx::CreateBitmapFromPixels(12, 4, px.data());
    list_ = ImageList_Create(4, 4, ILC_MASK | ILC_COLOR24, 3, 1);
  }
  void TearDown() override {
    ImageList_Destroy(list_);
    DeleteObject(strip_);
  }
  HBITMAP strip_ = 0;
  HIMAGELIST list_ = 0;
};

TEST_F(ImageStrip, AddMaskedCutsTheStripIntoImages) {
  EXPECT_EQ(ImageList_GetImageCount(list_), 0);
  // AddMasked returns the index of the first image it adds, so a second add of the same three
  // images starts at 3.
  EXPECT_EQ(ImageList_AddMasked(list_, strip_, RGB(255, 0, 255)), 0);
  EXPECT_EQ(ImageList_GetImageCount(list_), 3);
  EXPECT_EQ(ImageList_AddMasked(list_, strip_, RGB(255, 0, 255)), 3) << "index of the first new image";
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list_, &cx, &cy));
  EXPECT_EQ(cx, 4);
  EXPECT_EQ(cy, 4);
}

TEST_F(ImageStrip, DrawLeavesMaskedPixelsAlone) {
  ImageList_AddMasked(list_, strip_, RGB(255, 0, 255));
  Canvas c(20, 20, kBackground);
  ASSERT_TRUE(ImageList_Draw(list_, 1, c.dc(), 5, 6, ILD_NORMAL));
  EXPECT_EQ(c.at(5, 6), kBackground) << "the masked corner";
  EXPECT_EQ(c.at(6, 6), RGB(0, 255, 0));
  EXPECT_EQ(c.at(8, 9), RGB(0, 255, 0));
  // Image 1 covers 16 pixels and one of them is masked, which leaves 15 green pixels.
  EXPECT_EQ(c.count(RGB(0, 255, 0), RECT{0, 0, 20, 20}), 15);
  EXPECT_EQ(c.count(RGB(255, 0, 255), RECT{0, 0, 20, 20}), 0) << "the mask colour is never drawn";
}

TEST_F(ImageStrip, BackgroundColourFillsMaskedPixelsUnlessTransparent) {
  ImageList_AddMasked(list_, strip_, RGB(255, 0, 255));
  // SetBkColor returns the previous colour, CLR_NONE for a new list. With a background colour set,
  // ILD_NORMAL paints masked pixels with it, while ILD_TRANSPARENT leaves them showing the canvas.
  EXPECT_EQ(ImageList_SetBkColor(list_, RGB(1, 2, 3)), CLR_NONE);
  EXPECT_EQ(ImageList_GetBkColor(list_), RGB(1, 2, 3));
  Canvas c(20, 20, kBackground);
  ImageList_Draw(list_, 0, c.dc(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(c.at(0, 0), RGB(1, 2, 3));
  ImageList_Draw(list_, 0, c.dc(), 10, 0, ILD_TRANSPARENT);
  EXPECT_EQ(c.at(10, 0), kBackground);
  EXPECT_EQ(c.at(11, 0), RGB(255, 0, 0));
}

TEST_F(ImageStrip, MaskBitmapMarksTransparentPixels) {
  // Mask: white (transparent) in the right half of every image.
  std::vector<std::uint32_t> mask_px(12 * 4);
  for (int y = 0; y < 4; ++y) {
    // Columns 2 and 3 of each image are white in the mask, so those columns are left undrawn.
    for (int x = 0; x < 12; ++x) mask_px[static_cast<std::size_t>(y * 12 + x)] = (x % 4) >= 2 ? 0xFFFFFFFF : 0xFF000000;
  }
  HBITMAP mask = gfx::CreateBitmapFromPixels(12, 4, mask_px.data());
  ASSERT_EQ(ImageList_Add(list_, strip_, mask), 0);
  Canvas c(20, 20, kBackground);
  ImageList_Draw(list_, 2, c.dc(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(c.at(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(c.at(2, 1), kBackground);
  EXPECT_EQ(c.at(0, 0), RGB(255, 0, 255)) << "without a mask colour the corner pixel is drawn";
  DeleteObject(mask);
}

TEST_F(ImageStrip, ListWithoutMaskDrawsWholeImages) {
  // Without ILC_MASK the mask colour is ignored, so even ILD_TRANSPARENT draws the magenta corner.
  HIMAGELIST plain = ImageList_Create(4, 4, ILC_COLOR24, 1, 1);
  ImageList_AddMasked(plain, strip_, RGB(255, 0, 255));
  Canvas c(20, 20, kBackground);
  ImageList_Draw(plain, 0, c.dc(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(c.at(0, 0), RGB(255, 0, 255));
  ImageList_Destroy(plain);
}

TEST_F(ImageStrip, SelectedImagesAreTintedWithTheHighlight) {
  ImageList_AddMasked(list_, strip_, RGB(255, 0, 255));
  Canvas c(20, 20, kBackground);
  // ILD_SELECTED blends each visible pixel about half and half with the highlight colour. Image 0
  // is red, so red is expected near (255 + highlight red) / 2, with a tolerance of 1 for rounding.
  ImageList_Draw(list_, 0, c.dc(), 0, 0, ILD_SELECTED);
  COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  COLORREF got = c.at(2, 2);
  EXPECT_NEAR(GetRValue(got), (255 + GetRValue(hl)) / 2, 1);
  EXPECT_NEAR(GetBValue(got), (0 + GetBValue(hl)) / 2, 1);
  EXPECT_EQ(c.at(0, 0), kBackground) << "masked pixels stay masked";
}

TEST_F(ImageStrip, DrawExShowsPartOfTheImage) {
  ImageList_AddMasked(list_, strip_, RGB(255, 0, 255));
  Canvas c(20, 20, kBackground);
  // A width of 2 and a height of 3 limit drawing to that part of the image at the destination.
  ASSERT_TRUE(ImageList_DrawEx(list_, 0, c.dc(), 0, 0, 2, 3, CLR_NONE, CLR_DEFAULT, ILD_NORMAL));
  EXPECT_EQ(c.ink(kBackground), (RECT{0, 0, 2, 3}));
}

TEST_F(ImageStrip, RemoveAndOutOfRangeIndexes) {
  ImageList_AddMasked(list_, strip_, RGB(255, 0, 255));
  Canvas c(20, 20, kBackground);
  // Index 3 is one past the last image and -1 is negative, so both draws fail. Remove with -1
  // instead clears the whole list.
  EXPECT_FALSE(ImageList_Draw(list_, 3, c.dc(), 0, 0, ILD_NORMAL));
  EXPECT_FALSE(ImageList_Draw(list_, -1, c.dc(), 0, 0, ILD_NORMAL));
  EXPECT_TRUE(ImageList_Remove(list_, 0));
  EXPECT_EQ(ImageList_GetImageCount(list_), 2);
  ImageList_Draw(list_, 0, c.dc(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(c.at(1, 1), RGB(0, 255, 0)) << "the old image 1 moved to 0";
  EXPECT_FALSE(ImageList_Remove(list_, 5));
  EXPECT_TRUE(ImageList_Remove(list_, -1));
  EXPECT_EQ(ImageList_GetImageCount(list_), 0);
}

TEST_F(ImageStrip, NarrowRemainderIsDroppedAndBadBitmapsRefused) {
  // A 6-pixel-wide bitmap yields one 4-wide image and its last 2 columns are dropped. A
  // 3-pixel-wide bitmap yields no image and returns -1, as does a null bitmap.
  std::uint32_t px[6] = {};
  HBITMAP narrow = gfx::CreateBitmapFromPixels(6, 1, px);
  EXPECT_EQ(ImageList_AddMasked(list_, narrow, 0), 0);
  EXPECT_EQ(ImageList_GetImageCount(list_), 1);
  HBITMAP too_narrow = gfx::CreateBitmapFromPixels(3, 1, px);
  EXPECT_EQ(ImageList_AddMasked(list_, too_narrow, 0), -1);
  EXPECT_EQ(ImageList_Add(list_, 0, 0), -1);
  DeleteObject(narrow);
  DeleteObject(too_narrow);
}

TEST(ImageList, DestroyedListIsDead) {
  HIMAGELIST list = ImageList_Create(2, 2, ILC_MASK, 1, 1);
  ASSERT_NE(list, 0u);
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(list));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  int cx, cy;
  EXPECT_FALSE(ImageList_GetIconSize(list, &cx, &cy));
  // A width of 0 is refused at creation.
  EXPECT_EQ(ImageList_Create(0, 2, 0, 1, 1), 0u);
}

}  // namespace
