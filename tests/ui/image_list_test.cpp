// ImageList: loading a bitmap resource cut into images, drawing image n
// with the mask colour left transparent, and releasing what it holds.
#include "ui/image_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/shell/resources.h"

namespace {

// The module handle that SetUp registers the strip under and TearDown unregisters. The "other
// module" case adds 0x10000 to it so that the lookup misses.
constexpr HINSTANCE kModule = 0x00770000;
// Resource id of the 14x3 strip. Nothing is registered at kStrip + 1, and the missing-resource
// case relies on that.
constexpr UINT kStrip = 300;
// Block maps each of these four COLORREFs back to a letter. Any other pixel value reads as '?'.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Three 4x3 images and a 2-pixel remainder: image 0 a red square with a
// white centre column, image 1 green with a white corner, image 2 all white.
const std::vector<std::string> kRows = {
    "RWRRGGGWWWWWRR",
    "RWRRGGGGWWWWRR",
    "RWRRGGGGWWWWRR",
};

// Each test gets a freshly registered strip resource and a 20x10 bitmap selected into a memory DC,
// so it can draw images and read the pixels back.
class ImageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Turns kRows into the resource bitmap through the letter-to-colour map, so that Load can find
    // it by module and id.
    gui::RegisterBitmapResource(
        kModule, kStrip, gui::PixelArt(kRows, {{'R', 0xFFFF0000}, {'G', 0xFF00FF00}, {'W', 0xFFFFFFFF}}));
    dc_ = CreateCompatibleDC(0);
    bitmap_ = CreateCompatibleBitmap(dc_, 20, 10);
    // The previously selected object is kept so that TearDown can put it back before deleting the
    // bitmap.
    old_ = SelectObject(dc_, bitmap_);
  }
  void TearDown() override {
    // Restores the original object first, so the bitmap is no longer selected when it is deleted.
    // Resources are unregistered last.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    gui::UnregisterModuleResources(kModule);
  }
  // Paints the whole memory bitmap blue.
  void Clear() {
    RECT all{0, 0, 20, 10};
    HBRUSH blue = CreateSolidBrush(kBlue);
    FillRect(dc_, &all, blue);
    // The brush is deleted right after filling, so Clear leaves no GDI object behind.
    DeleteObject(blue);
  }
  // The 4x3 block at (x, y) as rows of 'R', 'G', 'W', 'B' (blue) or '?'.
  std::vector<std::string> Block(int x, int y) {
    std::vector<std::string> rows;
    for (int dy = 0; dy < 3; ++dy) {
      std::string row;
      for (int dx = 0; dx < 4; ++dx) {
        const COLORREF c = GetPixel(dc_, x + dx, y + dy);
        // An exact match is needed. A blended or wrong pixel becomes '?' and shows up in the
        // failed comparison.
        row += c == kRed ? 'R' : c == kGreen ? 'G' : c == kWhite ? 'W' : c == kBlue ? 'B' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  HDC dc_ = 0;
  HBITMAP bitmap_ = 0;
  HGDIOBJ old_ = 0;
};

TEST_F(ImageListTest, LoadCutsTheBitmapIntoImagesOfTheGivenWidth) {
  struct Case {
    int width;
    int count;
  };
  // Width 4 gives 14/4 = 3 images with two columns dropped, 7 gives 2, 14 gives 1 and 1 gives 14.
  // The count is how many whole widths fit.
  for (const Case c : {Case{4, 3}, Case{7, 2}, Case{14, 1}, Case{1, 14}}) {
    ImageList list;
    ASSERT_TRUE(list.Load(kModule, kStrip, c.width, kWhite)) << c.width;
    EXPECT_EQ(list.GetCount(), c.count) << c.width;
    int w = 0, h = 0;
    ASSERT_TRUE(list.GetImageSize(&w, &h));
    EXPECT_EQ(w, c.width);
    // The image height is the strip's height, 3, whatever the width.
    EXPECT_EQ(h, 3);
  }
}

// Each failing Load follows a good one, so the checks show that a failure also drops the list
// loaded before it.
TEST_F(ImageListTest, LoadFailsCleanlyAndHoldsNothing) {
  ImageList list;
  ASSERT_TRUE(list.Load(kModule, kStrip, 4, kWhite));
  struct Case {
    HINSTANCE module;
    UINT id;
    int width;
    const char* why;
  };
  // Width 15 is one column wider than the 14-column strip, so not even one image fits.
  const Case cases[] = {
      {kModule, kStrip + 1, 4, "missing resource"},
      {kModule + 0x10000, kStrip, 4, "other module"},
      {kModule, kStrip, 0, "zero width"},
      {kModule, kStrip, -4, "negative width"},
      {kModule, kStrip, 15, "wider than the bitmap"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(list.Load(c.module, c.id, c.width, kWhite)) << c.why;
    EXPECT_EQ(list.GetCount(), 0) << c.why;
    EXPECT_EQ(list.GetHandle(), 0u) << c.why;
    EXPECT_FALSE(list.Draw(0, dc_, 0, 0)) << c.why;
    ASSERT_TRUE(list.Load(kModule, kStrip, 4, kWhite));  // ready for the next case
  }
}

// Images are drawn on a blue background, so every white pixel must leave blue showing.
TEST_F(ImageListTest, DrawShowsImageNWithTheMaskColourTransparent) {
  ImageList list;
  ASSERT_TRUE(list.Load(kModule, kStrip, 4, kWhite));
  Clear();
  ASSERT_TRUE(list.Draw(0, dc_, 1, 1));
  ASSERT_TRUE(list.Draw(1, dc_, 8, 5));
  ASSERT_TRUE(list.Draw(2, dc_, 14, 0));
  EXPECT_EQ(Block(1, 1), (std::vector<std::string>{"RBRR", "RBRR", "RBRR"}));
  // Image 1 has its white pixel at the top right, and image 2 is all white, so it leaves its whole
  // block blue.
  EXPECT_EQ(Block(8, 5), (std::vector<std::string>{"GGGB", "GGGG", "GGGG"}));
  EXPECT_EQ(Block(14, 0), (std::vector<std::string>{"BBBB", "BBBB", "BBBB"}));
  EXPECT_EQ(GetPixel(dc_, 0, 0), kBlue) << "nothing drawn outside the images";
  // (5, 1) is just right of image 0, which covers x 1 to 4.
  EXPECT_EQ(GetPixel(dc_, 5, 1), kBlue);

  // Index 3 is one past the three images, and -1 is below the first. Both fail.
  EXPECT_FALSE(list.Draw(3, dc_, 0, 0));
  EXPECT_FALSE(list.Draw(-1, dc_, 0, 0));
}

TEST_F(ImageListTest, WithoutAMaskColourWhiteIsDrawn) {
  ImageList list;
  // With CLR_NONE no colour is masked, so the white centre column is copied as white.
  ASSERT_TRUE(list.Load(kModule, kStrip, 4, CLR_NONE));
  Clear();
  ASSERT_TRUE(list.Draw(0, dc_, 1, 1));
  EXPECT_EQ(Block(1, 1), (std::vector<std::string>{"RWRR", "RWRR", "RWRR"}));
}

TEST_F(ImageListTest, DestroyAndReloadReleaseTheList) {
  // Comparing GDI counts checks that Load does not keep the source bitmap and that the destructor
  // frees the list.
  const int gdi_before = GetGdiObjectCount();
  HIMAGELIST first = 0;
  {
    ImageList list;
    ASSERT_TRUE(list.Load(kModule, kStrip, 4, kWhite));
    first = list.GetHandle();
    EXPECT_EQ(GetGdiObjectCount(), gdi_before) << "the loaded bitmap is not kept";
    ASSERT_TRUE(list.Load(kModule, kStrip, 7, kWhite));
    // A count of 0 on the old handle is how the test observes that the reload destroyed it.
    EXPECT_EQ(ImageList_GetImageCount(first), 0) << "reloading destroys the old list";
    EXPECT_EQ(list.GetCount(), 2);
    const HIMAGELIST second = list.GetHandle();
    list.Destroy();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(ImageList_Destroy(second)) << "already destroyed";
    ASSERT_TRUE(list.Load(kModule, kStrip, 4, kWhite));
    // first is reassigned to the third list, so the check after the scope refers to the list the
    // destructor must free.
    first = list.GetHandle();
  }
  EXPECT_FALSE(ImageList_Destroy(first)) << "the destructor destroyed it";
  EXPECT_EQ(GetGdiObjectCount(), gdi_before);
}

}  // namespace
