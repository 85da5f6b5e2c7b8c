// The tab strip: tabs at the bottom, selection by taps with the parent
// asked first, selection without notification, owner-drawn labels and
// never taking the focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/controls/commctrl.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

constexpr int kTabId = 7;

class TabControlTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    parent_ = TopLevel();
    // Records draw requests and the two selection notifications. While handling each notification
    // it asks the control for its current tab, which shows whether the change has already
    // happened. Answering TRUE to TCN_SELCHANGING while refuse_ is set refuses the change.
    rec().handler = [this](HWND, UINT msg, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
      if (msg == WM_DRAWITEM) {
        // The structure is copied out because lparam is read only during this call.
        drawn_.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return TRUE;
      }
      if (msg != WM_NOTIFY) return std::nullopt;
      const auto* hdr = reinterpret_cast<const NMHDR*>(lparam);
      if (hdr->code != TCN_SELCHANGING && hdr->code != TCN_SELCHANGE) return std::nullopt;
      codes_.push_back(hdr->code);
      // What the parent sees as current while each notification runs.
      current_seen_.push_back(static_cast<int>(SendMessageW(hdr->hwndFrom, TCM_GETCURSEL, 0, 0)));
      return hdr->code == TCN_SELCHANGING && refuse_ ? TRUE : FALSE;
    };
  }

  // Every strip is made at the same spot with the same two tabs. Their lParam values, 100 and 200,
  // let the draw test tell them apart.
  HWND MakeTabs(DWORD style) {
    HWND tabs = CreateWindowExW(0, WC_TABCONTROL, u"", WS_CHILD | WS_VISIBLE | style, 0, 200, 240, 30, parent_,
                                static_cast<HMENU>(kTabId), 0, nullptr);
    EXPECT_NE(tabs, 0u);
    Insert(tabs, 0, u"Entry", 100);
    Insert(tabs, 1, u"Note", 200);
    return tabs;
  }
  // TCM_INSERTITEMW returns the index the new tab got. The text is copied into a local string
  // because pszText is a non-const pointer.
  static void Insert(HWND tabs, int index, const char16_t* text, LPARAM data) {
    std::u16string t = text;
    TCITEMW item;
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = t.data();
    item.lParam = data;
    EXPECT_EQ(SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)), index);
  }
  static RECT TabRect(HWND tabs, int index) {
    RECT r{0, 0, 0, 0};
    EXPECT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  // Integer halves: a tab from 0 to 120 has its centre at 60.
  static POINT Centre(RECT r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  HWND parent_ = 0;
  std::vector<UINT> codes_;
  std::vector<int> current_seen_;
  std::vector<DRAWITEMSTRUCT> drawn_;
  bool refuse_ = false;
};

TEST_F(TabControlTest, TabsSitAtTheBottomSideBySideInOneRow) {
  HWND tabs = MakeTabs(TCS_BOTTOM);
  const RECT first = TabRect(tabs, 0);
  const RECT second = TabRect(tabs, 1);
  RECT client;
  GetClientRect(tabs, &client);
  EXPECT_EQ(first.bottom, client.bottom);
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(second.left, first.right);
  EXPECT_EQ(second.top, first.top);
  EXPECT_GT(first.bottom - first.top, 10);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETROWCOUNT, 0, 0), 1);
  RECT none;
  // There is no tab at index 2, so asking for its rectangle fails.
  EXPECT_FALSE(SendMessageW(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&none)));

  HWND top_tabs = MakeTabs(0);
  EXPECT_EQ(TabRect(top_tabs, 0).top, 0) << "without TCS_BOTTOM the tabs are along the top";
}

TEST_F(TabControlTest, TapsAskTheParentThenSelectAndTell) {
  HWND tabs = MakeTabs(TCS_BOTTOM | TCS_FOCUSNEVER);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0) << "the first tab starts selected";
  driver().RunUntilIdle();

  ASSERT_TRUE(driver().TapClient(tabs, Centre(TabRect(tabs, 1))));
  driver().RunUntilIdle();
  EXPECT_EQ(codes_, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(current_seen_, (std::vector<int>{0, 1})) << "asked before the change, told after it";
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);

  // Tapping the current tab again changes nothing.
  codes_.clear();
  // The clock is moved forward so this tap is not taken as a double tap with the one before.
  driver().AdvanceClock(1000);
  ASSERT_TRUE(driver().TapClient(tabs, Centre(TabRect(tabs, 1))));
  driver().RunUntilIdle();
  EXPECT_TRUE(codes_.empty());

  // A parent that refuses keeps the current tab.
  refuse_ = true;
  driver().AdvanceClock(1000);
  ASSERT_TRUE(driver().TapClient(tabs, Centre(TabRect(tabs, 0))));
  driver().RunUntilIdle();
  EXPECT_EQ(codes_, (std::vector<UINT>{TCN_SELCHANGING}));
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
}

TEST_F(TabControlTest, SettingTheTabNotifiesOnlyWhenAskedTo) {
  HWND tabs = MakeTabs(TCS_BOTTOM);
  // TCM_SETCURSEL changes the tab without either notification. An index past the end returns -1
  // and leaves the selection as it was.
  EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 1, 0), 0) << "returns the previous tab";
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 5, 0), -1);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(codes_.empty());

  // TCM_SETCURFOCUS sends the same pair of notifications as a tap, unlike TCM_SETCURSEL.
  SendMessageW(tabs, TCM_SETCURFOCUS, 0, 0);
  EXPECT_EQ(codes_, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
}

TEST_F(TabControlTest, OwnerDrawnLabelsAndNoFocus) {
  // The edit control takes the focus first, so the test can show that tapping the strip leaves the
  // focus there.
  HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent_, 0, 0, nullptr);
  SetFocus(edit);
  HWND tabs = MakeTabs(TCS_BOTTOM | TCS_OWNERDRAWFIXED | TCS_FOCUSNEVER);
  SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
  // Earlier draw requests are dropped so that only the paint run below is counted, and it must
  // give exactly one request per tab.
  drawn_.clear();
  driver().RunUntilIdle();
  ASSERT_EQ(drawn_.size(), 2u);
  for (const DRAWITEMSTRUCT& d : drawn_) {
    EXPECT_EQ(d.CtlType, ODT_TAB);
    EXPECT_EQ(d.CtlID, static_cast<UINT>(kTabId));
    EXPECT_EQ(d.hwndItem, tabs);
    // itemData carries the lParam given at insert, and ODS_SELECTED marks only the current tab,
    // which is tab 1 here.
    EXPECT_EQ(d.itemData, d.itemID == 0 ? 100u : 200u);
    EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, d.itemID == 1);
    RECT tab = TabRect(tabs, static_cast<int>(d.itemID));
    RECT inside;
    EXPECT_TRUE(IntersectRect(&inside, &tab, &d.rcItem)) << "the label is drawn over its own tab";
  }

  ASSERT_TRUE(driver().TapClient(tabs, Centre(TabRect(tabs, 0))));
  driver().RunUntilIdle();
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(GetFocus(), edit) << "the tab strip never takes the focus";

  // Reading tab 1 back shows that owner draw still keeps the text and lParam given at insert.
  TCITEMW item;
  WCHAR buffer[16] = {};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = buffer;
  item.cchTextMax = 16;
  ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(std::u16string(buffer), u"Note");
  EXPECT_EQ(item.lParam, 200);
}

}  // namespace
}  // namespace gui_test
