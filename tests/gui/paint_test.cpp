// Painting: dirty areas merge and paint once per pass, DCs are translated
// and clipped to the window, and what lies above is redrawn after what lies
// below.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/gui/display/screen.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

class PaintTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // Each window paints its whole client area (and beyond: the DC must
    // clip) in its colour, and records the dirty rectangle it was given.
    rec().handler = [this](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (msg != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      painted_.push_back(hwnd);
      dirty_[hwnd] = ps.rcPaint;
      if (auto it = colors_.find(hwnd); it != colors_.end()) {
        HBRUSH brush = CreateSolidBrush(it->second);
        RECT everything{-500, -500, 500, 500};
        FillRect(dc, &everything, brush);
        DeleteObject(brush);
      }
      EndPaint(hwnd, &ps);
      return 0;
    };
  }

  std::map<HWND, COLORREF> colors_;
  std::map<HWND, RECT> dirty_;
  std::vector<HWND> painted_;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);

TEST_F(PaintTest, DirtyRectanglesMergeAndPaintOncePerPass) {
  HWND w = TopLevel();
  driver().RunUntilIdle();
  painted_.clear();
  RECT a{10, 10, 20, 20};
  RECT b{50, 5, 60, 15};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  driver().RunUntilIdle();
  EXPECT_EQ(painted_, (std::vector<HWND>{w}));
  EXPECT_EQ(dirty_[w], (RECT{10, 5, 60, 20}));
  EXPECT_EQ(rec().Count(w, WM_ERASEBKGND), 1);  // only from being shown
  painted_.clear();
  driver().RunUntilIdle();
  EXPECT_TRUE(painted_.empty());  // clean windows are left alone
}

TEST_F(PaintTest, AWindowDrawsOnlyInsideItselfAndItsAncestors) {
  HWND top = TopLevel();
  HWND child = Child(top, 1, RECT{20, 20, 60, 60});
  HWND nested = Child(child, 2, RECT{30, 30, 80, 80});  // sticks out of its parent
  colors_[top] = kBlue;
  colors_[child] = kRed;
  colors_[nested] = kGreen;
  driver().RunUntilIdle();
  EXPECT_EQ(driver().Pixel(5, 30), kBlue);
  EXPECT_EQ(driver().Pixel(25, 26 + 25), kRed);
  EXPECT_EQ(driver().Pixel(55, 26 + 55), kGreen);
  EXPECT_EQ(driver().Pixel(65, 26 + 65), kBlue);  // the part of nested outside child is not drawn
  // The navigation bar above is untouched.
  EXPECT_NE(driver().Pixel(100, 25), kBlue);
  EXPECT_NE(driver().Pixel(100, 0), kBlue);
}

TEST_F(PaintTest, RedrawingAParentRedrawsTheChildrenOverIt) {
  HWND top = TopLevel();
  HWND child = Child(top, 1, RECT{20, 20, 60, 60});
  colors_[top] = kBlue;
  colors_[child] = kRed;
  driver().RunUntilIdle();
  painted_.clear();
  InvalidateRect(top, nullptr, TRUE);
  driver().RunUntilIdle();
  EXPECT_EQ(painted_, (std::vector<HWND>{top, child}));
  EXPECT_EQ(driver().Pixel(30, 26 + 30), kRed);
  // A child's own invalidation leaves the parent alone.
  painted_.clear();
  InvalidateRect(child, nullptr, FALSE);
  driver().RunUntilIdle();
  EXPECT_EQ(painted_, (std::vector<HWND>{child}));
}

TEST_F(PaintTest, HigherWindowsStayOnTopAndHidingShowsWhatIsBelow) {
  HWND low = TopLevel(u"Low");
  HWND high = CreateWindowExW(0, kRecorder, u"High", WS_POPUP | WS_VISIBLE, 50, 100, 100, 100, 0, 0, 0, nullptr);
  colors_[low] = kBlue;
  colors_[high] = kRed;
  driver().RunUntilIdle();
  EXPECT_EQ(driver().Pixel(60, 110), kRed);
  painted_.clear();
  InvalidateRect(low, nullptr, FALSE);
  driver().RunUntilIdle();
  EXPECT_EQ(painted_, (std::vector<HWND>{low, high}));
  EXPECT_EQ(driver().Pixel(60, 110), kRed);
  ShowWindow(high, SW_HIDE);
  driver().RunUntilIdle();
  EXPECT_EQ(driver().Pixel(60, 110), kBlue);
}

TEST_F(PaintTest, HiddenWindowsDoNotPaintAndEraseUsesTheClassBrush) {
  HWND w = TopLevel(u"Hidden", 0);
  driver().RunUntilIdle();
  EXPECT_TRUE(painted_.empty());
  ShowWindow(w, SW_SHOW);
  driver().RunUntilIdle();
  EXPECT_EQ(painted_, (std::vector<HWND>{w}));
  EXPECT_EQ(rec().Count(w, WM_ERASEBKGND), 1);
  EXPECT_EQ(driver().Pixel(100, 100), GetSysColor(COLOR_WINDOW));
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnce) {
  HWND w = TopLevel();
  driver().RunUntilIdle();
  painted_.clear();
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
  EXPECT_EQ(painted_, (std::vector<HWND>{w}));
  RECT r;
  EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
}

TEST_F(PaintTest, TheScreenIsWrittenAsPng) {
  HWND w = TopLevel();
  colors_[w] = kGreen;
  driver().RunUntilIdle();
  const std::filesystem::path file = root_.path() / "screen.png";
  ASSERT_TRUE(driver().SaveScreenshot(file.string()));
  auto loaded = gfx::Surface::LoadPngFile(file.string());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Width(), 240);
  EXPECT_EQ(loaded->Height(), 320);
  EXPECT_EQ(loaded->Pixel(120, 150), kGreen);
}

}  // namespace
}  // namespace gui_test
