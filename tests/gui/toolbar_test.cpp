// The toolbar: button rectangles, commands on taps, the drop-down
// notification on the arrow part, and custom draw of each button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/controls/commctrl.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

constexpr int kBarId = 110;

// True only when all four edges match.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// One TBN_DROPDOWN as seen by the parent: the button's command id and the button's rectangle.
struct DropDown {
  int item = 0;
  RECT rect;
};

class ToolbarTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    parent_ = TopLevel();
    // WM_COMMAND records the command id from the low word, and TBN_DROPDOWN is answered with
    // TBDDRET_DEFAULT. For custom draw, answering the prepaint stage with CDRF_NOTIFYITEMDRAW asks
    // for one item stage per button, and each item is recorded with its rectangle.
    rec().handler = [this](HWND, UINT msg, WPARAM wparam, LPARAM lparam) -> std::optional<LRESULT> {
      if (msg == WM_COMMAND) {
        commands_.push_back(LOWORD(wparam));
        return 0;
      }
      if (msg != WM_NOTIFY) return std::nullopt;
      const auto* hdr = reinterpret_cast<const NMHDR*>(lparam);
      if (hdr->code == TBN_DROPDOWN) {
        const auto* nm = reinterpret_cast<const NMTOOLBARW*>(lparam);
        drops_.push_back(DropDown{nm->iItem, nm->rcButton});
        return TBDDRET_DEFAULT;
      }
      if (hdr->code == NM_CUSTOMDRAW) {
        const auto* cd = reinterpret_cast<const NMCUSTOMDRAW*>(lparam);
        stages_.push_back(cd->dwDrawStage);
        if (cd->dwDrawStage == CDDS_ITEMPREPAINT) {
          items_.push_back(static_cast<int>(cd->dwItemSpec));
          item_rects_.push_back(cd->rc);
          // Button 111 is painted here, and CDRF_SKIPDEFAULT keeps the toolbar from drawing over
          // it. Every other button returns CDRF_DODEFAULT.
          if (cd->dwItemSpec == 111) {
            // The parent draws this one itself: a red face.
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(cd->hdc, &cd->rc, red);
            DeleteObject(red);
            return CDRF_SKIPDEFAULT;
          }
          return CDRF_DODEFAULT;
        }
        if (cd->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (cd->dwDrawStage == CDDS_PREERASE) return CDRF_DODEFAULT;
        return CDRF_DODEFAULT;
      }
      return std::nullopt;
    };
  }

  // A header bar: two drop-down buttons with texts and a plain button.
  HWND MakeBar() {
    // TBSTYLE_CUSTOMERASE makes the bar send the erase stage that the draw test expects first.
    // CCS_NORESIZE and CCS_NOPARENTALIGN keep the 240 by 26 size and position given here.
    HWND bar = CreateWindowExW(0, TOOLBARCLASSNAME, u"", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_CUSTOMERASE |
                                   CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN,
                               0, 0, 240, 26, parent_, static_cast<HMENU>(kBarId), 0, nullptr);
    EXPECT_NE(bar, 0u);
    // TBSTYLE_EX_DRAWDDARROWS gives each drop-down button a separate arrow part. The rectangle
    // test checks that this widens the button by 14.
    SendMessageW(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    // The two strings each end in a NUL, and a second NUL ends the list. The call returns the
    // index of the first string, so "All" is 0 and "Date" is 1.
    const int first = static_cast<int>(SendMessageW(bar, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(u"All\0Date\0")));
    EXPECT_EQ(first, 0);
    SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(86, 22));
    // 112 and 111 are drop-down buttons that use the added strings by index. 40003 passes its text
    // as a pointer in iString instead.
    TBBUTTON buttons[3];
    buttons[0].idCommand = 112;
    buttons[0].fsStyle = BTNS_DROPDOWN;
    buttons[0].iString = first;
    buttons[1].idCommand = 111;
    buttons[1].fsStyle = BTNS_DROPDOWN;
    buttons[1].iString = first + 1;
    buttons[2].idCommand = 40003;
    buttons[2].iString = reinterpret_cast<INT_PTR>(u"Find");
    EXPECT_TRUE(SendMessageW(bar, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons)));
    return bar;
  }
  // Looks the button up by command id. TB_GETITEMRECT, used below, looks it up by position
  // instead.
  static RECT Rect(HWND bar, int id) {
    RECT r{0, 0, 0, 0};
    EXPECT_TRUE(SendMessageW(bar, TB_GETRECT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&r)));
    return r;
  }

  HWND parent_ = 0;
  std::vector<int> commands_;
  std::vector<DropDown> drops_;
  std::vector<DWORD> stages_;
  std::vector<int> items_;
  std::vector<RECT> item_rects_;
};

TEST_F(ToolbarTest, ButtonRectsFollowTheSizesAndArrows) {
  HWND bar = MakeBar();
  const RECT show = Rect(bar, 112);
  const RECT sort = Rect(bar, 111);
  const RECT find = Rect(bar, 40003);
  EXPECT_EQ(show.left, 0);
  // Worked widths: each drop-down button is 86 + 14 = 100 wide, so sort starts at 100 and find at
  // 200.
  EXPECT_EQ(show.right - show.left, 86 + 14) << "button width plus the drop-down arrow";
  EXPECT_EQ(show.bottom - show.top, 22);
  EXPECT_EQ(sort.left, show.right);
  EXPECT_EQ(find.left, sort.right);
  EXPECT_EQ(find.right - find.left, 86);
  RECT none;
  EXPECT_FALSE(SendMessageW(bar, TB_GETRECT, 999, reinterpret_cast<LPARAM>(&none)));
  RECT by_index;
  ASSERT_TRUE(SendMessageW(bar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&by_index)));
  EXPECT_TRUE(SameRect(by_index, sort));
  EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 40003, 0), 2);
  WCHAR text[16] = {};
  // The return value is the text length without the NUL, which is 4 for both buttons.
  EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONTEXTW, 111, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_EQ(std::u16string(text), u"Date");
  EXPECT_EQ(SendMessageW(bar, TB_GETBUTTONTEXTW, 40003, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_EQ(std::u16string(text), u"Find");
}

TEST_F(ToolbarTest, SetButtonInfoReplacesOneButtonsText) {
  HWND bar = MakeBar();
  auto text_of = [bar](int id) {
    WCHAR text[32] = {};
    SendMessageW(bar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(text));
    return std::u16string(text);
  };
  std::u16string sort = u"Sort";
  TBBUTTONINFOW info;
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_TEXT;
  info.pszText = sort.data();
  EXPECT_TRUE(SendMessageW(bar, TB_SETBUTTONINFOW, 111, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(text_of(111), u"Sort");
  EXPECT_EQ(text_of(112), u"All") << "the other buttons keep theirs";

  info.dwMask = 0;  // nothing named: nothing changes
  info.pszText = nullptr;
  EXPECT_TRUE(SendMessageW(bar, TB_SETBUTTONINFOW, 111, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(text_of(111), u"Sort");
  info.dwMask = TBIF_TEXT;  // a null text empties it
  EXPECT_TRUE(SendMessageW(bar, TB_SETBUTTONINFOW, 111, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(text_of(111), u"");

  // An unknown command id, or a null info pointer, makes the call fail.
  EXPECT_FALSE(SendMessageW(bar, TB_SETBUTTONINFOW, 999, reinterpret_cast<LPARAM>(&info)));
  EXPECT_FALSE(SendMessageW(bar, TB_SETBUTTONINFOW, 111, 0));
}

TEST_F(ToolbarTest, TheArrowSendsTheDropDownAndTheFaceSendsTheCommand) {
  HWND bar = MakeBar();
  driver().RunUntilIdle();
  const RECT sort = Rect(bar, 111);
  const int mid = (sort.top + sort.bottom) / 2;

  // A point 5 pixels in from the right edge falls within the 14-pixel arrow, so this tap gives a
  // drop-down and no command. The later tap 10 pixels in from the left hits the face of the
  // button.
  ASSERT_TRUE(driver().TapClient(bar, POINT{sort.right - 5, mid}));
  driver().RunUntilIdle();
  ASSERT_EQ(drops_.size(), 1u);
  // Pins the code's numeric value: TBN_DROPDOWN equals 0 - 710 when read as unsigned.
  EXPECT_EQ(static_cast<UINT>(TBN_DROPDOWN), static_cast<UINT>(0 - 710));
  EXPECT_EQ(drops_[0].item, 111);
  EXPECT_TRUE(SameRect(drops_[0].rect, sort));
  EXPECT_TRUE(commands_.empty());

  driver().AdvanceClock(1000);
  ASSERT_TRUE(driver().TapClient(bar, POINT{sort.left + 10, mid}));
  driver().RunUntilIdle();
  EXPECT_EQ(drops_.size(), 1u);
  EXPECT_EQ(commands_, (std::vector<int>{111}));

  // A press that leaves the button before it is lifted sends nothing.
  POINT in{sort.left + 10, mid};
  POINT out{sort.left + 10, mid + 60};
  // Press, Drag and Release are given screen points here, so the client points are converted
  // first.
  ClientToScreen(bar, &in);
  ClientToScreen(bar, &out);
  driver().AdvanceClock(1000);
  driver().Press(in);
  driver().RunUntilIdle();
  EXPECT_TRUE(SendMessageW(bar, TB_ISBUTTONPRESSED, 111, 0));
  // 60 pixels below the middle lies outside the 22-pixel-high button.
  driver().Drag(out);
  driver().RunUntilIdle();
  EXPECT_FALSE(SendMessageW(bar, TB_ISBUTTONPRESSED, 111, 0)) << "shown raised while the finger is off it";
  driver().Release(out);
  driver().RunUntilIdle();
  EXPECT_FALSE(SendMessageW(bar, TB_ISBUTTONPRESSED, 111, 0));
  EXPECT_EQ(commands_, (std::vector<int>{111}));

  // A disabled button does nothing at all.
  SendMessageW(bar, TB_ENABLEBUTTON, 112, FALSE);
  driver().AdvanceClock(1000);
  // The tap lands on the arrow of disabled button 112, and the drop-down count must stay at one.
  ASSERT_TRUE(driver().TapClient(bar, POINT{Rect(bar, 112).right - 5, mid}));
  driver().RunUntilIdle();
  EXPECT_EQ(drops_.size(), 1u);
}

TEST_F(ToolbarTest, WithoutDrawnArrowsTheWholeDropDownButtonDropsDown) {
  HWND bar = MakeBar();
  // Clearing the extended style removes the arrow part. The button becomes 86 wide, and a tap
  // anywhere on it gives TBN_DROPDOWN and no command.
  SendMessageW(bar, TB_SETEXTENDEDSTYLE, 0, 0);
  const RECT show = Rect(bar, 112);
  EXPECT_EQ(show.right - show.left, 86);
  ASSERT_TRUE(driver().TapClient(bar, POINT{show.left + 5, 10}));
  driver().RunUntilIdle();
  ASSERT_EQ(drops_.size(), 1u);
  EXPECT_EQ(drops_[0].item, 112);
  EXPECT_TRUE(commands_.empty());
}

TEST_F(ToolbarTest, EachButtonIsOfferedToTheParentToDraw) {
  HWND bar = MakeBar();
  // Stages are cleared, so the first two recorded must be this paint's erase stage and then its
  // prepaint stage.
  stages_.clear();
  driver().RunUntilIdle();
  ASSERT_GE(stages_.size(), 5u);
  EXPECT_EQ(stages_[0], CDDS_PREERASE);
  EXPECT_EQ(stages_[1], CDDS_PREPAINT);
  EXPECT_EQ(items_, (std::vector<int>{112, 111, 40003}));
  ASSERT_EQ(item_rects_.size(), 3u);
  const RECT sort = Rect(bar, 111);
  EXPECT_TRUE(SameRect(item_rects_[1], sort));

  // The parent's own drawing of button 111 shows; button 112 got the
  // default face.
  POINT p{(sort.left + sort.right) / 2, (sort.top + sort.bottom) / 2};
  // The centre of button 111 must show the red fill from the handler, while a corner of button 112
  // must not.
  ClientToScreen(bar, &p);
  EXPECT_EQ(driver().Pixel(p.x, p.y), RGB(255, 0, 0));
  const RECT show = Rect(bar, 112);
  POINT q{show.left + 2, show.top + 2};
  ClientToScreen(bar, &q);
  EXPECT_NE(driver().Pixel(q.x, q.y), RGB(255, 0, 0));
}

}  // namespace
}  // namespace gui_test
