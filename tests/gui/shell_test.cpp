// The shell's screen areas: the navigation bar shows the foreground
// window's title, the input panel shows when raised, and the work area and
// visible desktop follow it.
#include <gtest/gtest.h>

#include "platform/gui/display/screen.h"
#include "platform/gui/shell/shell.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

using ShellTest = GuiTest;

// The navigation bar's pixels where the title is drawn.
std::vector<COLORREF> TitleArea(gui::testing::Driver& d) {
  std::vector<COLORREF> out;
  for (int y = 6; y < 20; ++y)
    for (int x = 28; x < 150; ++x) out.push_back(d.Pixel(x, y));
  return out;
}

TEST_F(ShellTest, TheNavigationBarShowsTheForegroundWindowsTitle) {
  HWND a = TopLevel(u"Journal");
  driver().RunUntilIdle();
  const auto journal = TitleArea(driver());
  HWND b = TopLevel(u"Options");
  driver().RunUntilIdle();
  const auto options = TitleArea(driver());
  EXPECT_NE(journal, options);
  SetWindowTextW(b, u"Journal");
  driver().RunUntilIdle();
  EXPECT_EQ(TitleArea(driver()), journal);  // the same title draws the same pixels
  DestroyWindow(b);
  driver().RunUntilIdle();
  EXPECT_EQ(GetForegroundWindow(), a);
  EXPECT_EQ(TitleArea(driver()), journal);
  RECT r;
  GetWindowRect(gui::NavBarWindow(), &r);
  EXPECT_EQ(r, (RECT{0, 0, 240, 26}));
}

TEST_F(ShellTest, TheInputPanelShowsAboveTheMenuBarWhenRaised) {
  TopLevel();
  HWND panel = gui::InputPanelWindow();
  EXPECT_FALSE(IsWindowVisible(panel));
  SipShowIM(SIPF_ON);
  EXPECT_TRUE(IsWindowVisible(panel));
  RECT r;
  GetWindowRect(panel, &r);
  EXPECT_EQ(r, (RECT{0, 214, 240, 294}));
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(work, (RECT{0, 26, 240, 320}));
  // The panel's keys are drawn over whatever lies below.
  driver().RunUntilIdle();
  EXPECT_NE(driver().Pixel(120, 250), GetSysColor(COLOR_WINDOW));
  SipShowIM(SIPF_OFF);
  driver().RunUntilIdle();
  EXPECT_FALSE(IsWindowVisible(panel));
  EXPECT_EQ(driver().Pixel(120, 250), GetSysColor(COLOR_WINDOW));
}

}  // namespace
}  // namespace gui_test
