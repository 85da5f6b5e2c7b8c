// The list view object: every wrapper round-trips through the real control
// (columns, items and sub-items, data, states and check boxes, geometry
// and scrolling, hit testing, owner data, image lists).
#include "ui/controls/list_view.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/gui/gui_fixture.h"

namespace {

using gui_test::GuiTest;

// Control id of every list MakeReport creates. CreatesTheListViewClassAsAChild reads it back.
constexpr UINT kListId = 101;
// Row height answered to WM_MEASUREITEM. The owner-drawn tests derive page size and row tops from
// it, for example 200 / 20 = 10 rows per page.
constexpr int kRowHeight = 20;

// Each test gets a top-level parent whose handler answers owner-draw measuring and owner-data
// display requests. owner_checked_ decides which owner-data rows report as checked.
class ListViewObjectTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    parent_ = TopLevel();
    // Owner-data lists ask the parent for texts and check states; rows are
    // kRowHeight high when owner-drawn.
    rec().handler = [this](HWND, UINT msg, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
      if (msg == WM_MEASUREITEM) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = kRowHeight;
        return TRUE;
      }
      if (msg != WM_NOTIFY) return std::nullopt;
      auto* hdr = reinterpret_cast<NMHDR*>(lparam);
      if (hdr->code == LVN_GETDISPINFOW) {
        auto& item = reinterpret_cast<NMLVDISPINFOW*>(lparam)->item;
        if ((item.mask & LVIF_TEXT) != 0) {
          // Item i, sub-item s reads "Contact i/s", so item 417, column 1 gives "Contact 417/1".
          const std::string s = "Contact " + std::to_string(item.iItem) + "/" + std::to_string(item.iSubItem);
          // Widens each char to char16_t one for one, which works because the generated text is
          // ASCII.
          const std::u16string t(s.begin(), s.end());
          // Copies at most cchTextMax - 1 characters so the terminator always fits. With
          // cchTextMax 5, four characters are copied and the fifth slot gets the zero.
          const size_t n = std::min(t.size(), static_cast<size_t>(item.cchTextMax - 1));
          t.copy(item.pszText, n);
          item.pszText[n] = 0;
        }
        // Item data is 5000 plus the index, so item 42 gives 5042.
        if ((item.mask & LVIF_PARAM) != 0) item.lParam = 5000 + item.iItem;
        // State image 2 means checked and 1 unchecked, the same encoding CheckStatesAreStateImages
        // checks on a normal list.
        if ((item.mask & LVIF_STATE) != 0)
          item.state = INDEXTOSTATEIMAGEMASK(owner_checked_.count(item.iItem) != 0 ? 2 : 1);
      }
      return 0;
    };
  }

  // A visible report list with the columns "Date" (60) and "Subject" (120).
  void MakeReport(ListView& list, DWORD style = 0, DWORD ex_style = 0, RECT r = RECT{0, 0, 240, 200}) {
    // An ASSERT in this void helper only leaves the helper, not the test. WS_VISIBLE and
    // LVS_REPORT are always added to the caller's style.
    ASSERT_TRUE(list.CreateList(WS_VISIBLE | LVS_REPORT | style, r, parent_, kListId, ex_style));
    ASSERT_EQ(list.InsertColumn(0, u"Date", 60), 0);
    ASSERT_EQ(list.InsertColumn(1, u"Subject", 120), 1);
  }

  // Reads through the WString overload of GetItemText. LongTextsComeBackWhole relies on it to
  // return all 200 characters.
  static std::u16string Text(const ListView& list, int item, int sub) {
    WString s;
    list.GetItemText(item, sub, &s);
    return s.CStr();
  }

  // The top-level window every list is created in, which also receives the lists' notifications.
  HWND parent_ = 0;
  // Indices the handler reports as checked. While it is empty, every owner-data row is unchecked.
  std::set<int> owner_checked_;
};

TEST_F(ListViewObjectTest, CreatesTheListViewClassAsAChild) {
  ListView list;
  MakeReport(list, LVS_SINGLESEL, LVS_EX_FULLROWSELECT);
  WCHAR name[32] = {};
  GetClassNameW(list.GetHwnd(), name, 32);
  EXPECT_EQ(std::u16string(name), u"SysListView32");
  EXPECT_EQ(list.GetParentWindow(), parent_);
  EXPECT_EQ(list.GetControlId(), static_cast<int>(kListId));
  EXPECT_NE(list.GetStyle() & WS_CHILD, 0u);
  // Masking with LVS_TYPEMASK | LVS_SINGLESEL ignores unrelated bits such as WS_VISIBLE and
  // WS_CHILD.
  EXPECT_EQ(list.GetStyle() & (LVS_TYPEMASK | LVS_SINGLESEL), LVS_REPORT | LVS_SINGLESEL);
  EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_FULLROWSELECT);
}

TEST_F(ListViewObjectTest, ColumnsKeepTheirWidths) {
  ListView list;
  MakeReport(list);
  EXPECT_EQ(list.GetColumnWidth(0), 60);
  EXPECT_EQ(list.GetColumnWidth(1), 120);
  EXPECT_TRUE(list.SetColumnWidth(1, 150));
  EXPECT_EQ(list.GetColumnWidth(1), 150);
  // A column inserted in front moves the others on.
  EXPECT_EQ(list.InsertColumn(0, u"Type", 30), 0);
  EXPECT_EQ(list.GetColumnWidth(0), 30);
  EXPECT_EQ(list.GetColumnWidth(1), 60);
  EXPECT_EQ(list.GetColumnWidth(2), 150);
  // Columns that are not there.
  EXPECT_EQ(list.GetColumnWidth(3), 0);
  EXPECT_FALSE(list.SetColumnWidth(7, 40));
  // The last column stretches to the client's right edge.
  EXPECT_TRUE(list.SetColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER));
  RECT client;
  list.GetClientRect(&client);
  // 90 is the combined width of the first two columns, 30 + 60, so the last column takes the rest
  // of the client width.
  EXPECT_EQ(list.GetColumnWidth(2), client.right - 90);
}

TEST_F(ListViewObjectTest, ExtendedStyleChangesOnlyTheMaskedBits) {
  ListView list;
  MakeReport(list, 0, LVS_EX_FULLROWSELECT);
  // The first argument is the mask and the second the new bits. Only CHECKBOXES is in both, so it
  // turns on; GRIDLINES lies outside the mask and stays off; FULLROWSELECT is untouched. The call
  // returns the style before the change.
  EXPECT_EQ(list.SetExtendedStyle(LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES), LVS_EX_FULLROWSELECT);
  EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  // A mask of FULLROWSELECT with no bits in the style clears just that bit.
  EXPECT_EQ(list.SetExtendedStyle(LVS_EX_FULLROWSELECT, 0), LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_CHECKBOXES);
  // Mask 0 replaces every bit.
  list.SetExtendedStyle(0, LVS_EX_GRIDLINES);
  EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_GRIDLINES);
}

TEST_F(ListViewObjectTest, ItemsKeepTextsSubItemsAndData) {
  ListView list;
  MakeReport(list);
  // The third argument becomes the item's data. InsertItem returns the index the item landed at.
  EXPECT_EQ(list.InsertItem(0, u"3/7/26", 70), 0);
  EXPECT_EQ(list.InsertItem(1, u"3/9/26", 90), 1);
  EXPECT_EQ(list.InsertItem(1, u"3/8/26", 80), 1);  // between the two
  EXPECT_EQ(list.InsertItem(99, u"4/1/26"), 3);     // past the end: appended
  EXPECT_TRUE(list.SetItemText(0, 1, u"Budget meeting"));
  EXPECT_TRUE(list.SetItemText(2, 1, u"Call the bank"));
  EXPECT_EQ(list.GetItemCount(), 4);

  EXPECT_EQ(Text(list, 0, 0), u"3/7/26");
  EXPECT_EQ(Text(list, 1, 0), u"3/8/26");
  EXPECT_EQ(Text(list, 2, 0), u"3/9/26");
  EXPECT_EQ(Text(list, 0, 1), u"Budget meeting");
  // A sub-item that was never set reads back empty.
  EXPECT_EQ(Text(list, 1, 1), u"");
  EXPECT_EQ(Text(list, 2, 1), u"Call the bank");
  EXPECT_EQ(list.GetItemData(0), 70);
  EXPECT_EQ(list.GetItemData(1), 80);
  EXPECT_EQ(list.GetItemData(2), 90);
  // An item inserted without data holds 0.
  EXPECT_EQ(list.GetItemData(3), 0);
  EXPECT_TRUE(list.SetItemData(3, 123456));
  EXPECT_EQ(list.GetItemData(3), 123456);
  // Changing a sub-item's text leaves the item's own text and data alone.
  EXPECT_TRUE(list.SetItemText(2, 1, u"Call the bank again"));
  EXPECT_EQ(Text(list, 2, 0), u"3/9/26");
  EXPECT_EQ(list.GetItemData(2), 90);

  // A small buffer takes what fits and a terminator.
  WCHAR small[5] = {u'x', u'x', u'x', u'x', u'x'};
  // Returns the count copied: four characters of "Budget meeting" into a five-slot buffer, with
  // the fifth slot taking the terminator.
  EXPECT_EQ(list.GetItemText(0, 1, small, 5), 4);
  EXPECT_EQ(std::u16string(small), u"Budg");

  // Items that are not there.
  WCHAR buffer[16] = {u'x'};
  EXPECT_EQ(list.GetItemText(9, 0, buffer, 16), 0);
  // Even for a missing item, the buffer is still terminated.
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(list.GetItemData(9), 0);
  EXPECT_FALSE(list.SetItemText(9, 0, u"nothing"));
  EXPECT_FALSE(list.SetItemData(-1, 5));

  EXPECT_TRUE(list.DeleteItem(1));
  EXPECT_EQ(list.GetItemCount(), 3);
  // Deleting index 1 moves the item that was at 2, with data 90, down to 1.
  EXPECT_EQ(list.GetItemData(1), 90);
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(Text(list, 0, 0), u"");
}

TEST_F(ListViewObjectTest, LongTextsComeBackWhole) {
  ListView list;
  MakeReport(list);
  const std::u16string long_text(200, u'w');
  // 200 characters checks that the WString overload returns the text uncut.
  list.InsertItem(0, long_text.c_str());
  EXPECT_EQ(Text(list, 0, 0), long_text);
}

TEST_F(ListViewObjectTest, CheckStatesAreStateImages) {
  ListView list;
  MakeReport(list, 0, LVS_EX_CHECKBOXES);
  for (int i = 0; i < 3; ++i) list.InsertItem(i, u"Business", i + 1);
  // Items start with the empty box.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(list.GetCheckState(i));
    // Unchecked is state image index 1, not 0.
    EXPECT_EQ(list.GetItemState(i, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  }
  EXPECT_TRUE(list.SetCheckState(1, TRUE));
  EXPECT_TRUE(list.GetCheckState(1));
  EXPECT_EQ(list.GetItemState(1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  EXPECT_FALSE(list.GetCheckState(0));
  EXPECT_FALSE(list.GetCheckState(2));
  EXPECT_TRUE(list.SetCheckState(1, FALSE));
  EXPECT_FALSE(list.GetCheckState(1));
  EXPECT_EQ(list.GetItemState(1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  // A state image other than 2 is not a check.
  list.SetItemState(2, INDEXTOSTATEIMAGEMASK(3), LVIS_STATEIMAGEMASK);
  EXPECT_FALSE(list.GetCheckState(2));
  // Index 7 is past the three items, so setting fails.
  EXPECT_FALSE(list.SetCheckState(7, TRUE));
}

TEST_F(ListViewObjectTest, HitTestTellsTheCheckBoxFromTheLabel) {
  ListView list;
  MakeReport(list, LVS_SINGLESEL, LVS_EX_CHECKBOXES);
  for (int i = 0; i < 4; ++i) list.InsertItem(i, u"Personal");
  RECT row;
  ASSERT_TRUE(list.GetItemRect(2, &row));
  RECT label;
  ASSERT_TRUE(list.GetItemRect(2, &label, LVIR_LABEL));
  // Hit points sit on the row's vertical middle so they fall clearly inside row 2.
  const LONG middle = (row.top + row.bottom) / 2;

  UINT flags = 0;
  // row.left + 4 lies on the check box at the row's left end, which is reported as the state icon.
  EXPECT_EQ(list.HitTest(POINT{row.left + 4, middle}, &flags), 2);
  EXPECT_EQ(flags, LVHT_ONITEMSTATEICON);
  EXPECT_EQ(list.HitTest(POINT{label.left + 10, middle}, &flags), 2);
  EXPECT_EQ(flags, LVHT_ONITEMLABEL);
  // Below the last row: no item.
  RECT last;
  list.GetItemRect(3, &last);
  // Five pixels below the last row's bottom is empty space.
  EXPECT_EQ(list.HitTest(POINT{20, last.bottom + 5}, &flags), -1);
  EXPECT_NE(flags & LVHT_NOWHERE, 0u);
  EXPECT_EQ(list.HitTest(POINT{20, middle}), 2);  // flags are optional

  // A tap on the box toggles the check; a tap on the label only selects.
  POINT box{row.left + 4, middle};
  driver().TapClient(list.GetHwnd(), box);
  driver().RunUntilIdle();
  EXPECT_TRUE(list.GetCheckState(2));
  POINT text{label.left + 10, middle};
  driver().TapClient(list.GetHwnd(), text);
  driver().RunUntilIdle();
  EXPECT_TRUE(list.GetCheckState(2));
  // The label tap selected row 2 without toggling its check.
  EXPECT_EQ(list.GetSelectedItem(), 2);
}

TEST_F(ListViewObjectTest, SelectionAndItemStates) {
  ListView list;
  MakeReport(list, LVS_SINGLESEL);
  for (int i = 0; i < 5; ++i) list.InsertItem(i, u"Row");
  EXPECT_EQ(list.GetSelectedItem(), -1);
  EXPECT_TRUE(list.SelectItem(3));
  EXPECT_EQ(list.GetSelectedItem(), 3);
  // SelectItem makes the row both selected and focused.
  EXPECT_EQ(list.GetItemState(3, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_TRUE(list.SelectItem(1));
  EXPECT_EQ(list.GetItemState(3, LVIS_SELECTED), 0u);
  // Focus followed the selection to row 1. Start -1 begins the search before the first item.
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 1);
  // Item -1 applies the change to every item, here clearing all selection.
  EXPECT_TRUE(list.SetItemState(-1, 0, LVIS_SELECTED));
  EXPECT_EQ(list.GetSelectedItem(), -1);
  EXPECT_EQ(list.GetItemState(9, LVIS_SELECTED), 0u);
}

TEST_F(ListViewObjectTest, ScrollingAndGeometry) {
  ListView list;
  // Owner-drawn rows take the parent's height: 10 whole rows in 200 pixels.
  MakeReport(list, LVS_NOCOLUMNHEADER | LVS_OWNERDRAWFIXED | WS_VSCROLL);
  for (int i = 0; i < 30; ++i) list.InsertItem(i, u"Row", i + 1);
  EXPECT_EQ(list.GetCountPerPage(), 200 / kRowHeight);
  EXPECT_EQ(list.GetTopIndex(), 0);
  RECT r;
  ASSERT_TRUE(list.GetItemRect(3, &r));
  // With no header, rows start at y 0, so row 3's top is 3 × 20 = 60.
  EXPECT_EQ(r.top, 3 * kRowHeight);
  EXPECT_EQ(r.bottom - r.top, kRowHeight);

  EXPECT_TRUE(list.EnsureVisible(25));
  // Showing row 25 puts it on the page's last line: top index 25 - 10 + 1 = 16.
  EXPECT_EQ(list.GetTopIndex(), 25 - list.GetCountPerPage() + 1);
  ASSERT_TRUE(list.GetItemRect(25, &r));
  // Row 25's bottom is then the page bottom, 10 × 20 = 200.
  EXPECT_EQ(r.bottom, list.GetCountPerPage() * kRowHeight);
  // A row above the page lies above the client area.
  ASSERT_TRUE(list.GetItemRect(0, &r));
  EXPECT_LT(r.top, 0);
  EXPECT_TRUE(list.EnsureVisible(2));
  // A row above the page scrolls to the top of the page, not the bottom.
  EXPECT_EQ(list.GetTopIndex(), 2);
  // Index 30 is one past the 30 items.
  EXPECT_FALSE(list.EnsureVisible(30));
  EXPECT_FALSE(list.GetItemRect(30, &r));
  EXPECT_FALSE(list.GetItemRect(0, nullptr));

  EXPECT_TRUE(list.UpdateItem(4));
  EXPECT_FALSE(list.UpdateItem(40));
}

TEST_F(ListViewObjectTest, UpdateItemRepaintsTheRow) {
  ListView list;
  MakeReport(list, LVS_NOCOLUMNHEADER | LVS_OWNERDRAWFIXED);
  for (int i = 0; i < 5; ++i) list.InsertItem(i, u"Row", i + 1);
  // Draining the queue first lets the initial paint finish, so only the repaint after UpdateItem
  // is recorded.
  driver().RunUntilIdle();
  std::vector<UINT> drawn;
  // Replacing the handler records each WM_DRAWITEM's itemID. From here on, the fixture's measuring
  // and display answers no longer run.
  rec().handler = [&](HWND, UINT msg, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
    if (msg != WM_DRAWITEM) return std::nullopt;
    drawn.push_back(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)->itemID);
    return TRUE;
  };
  list.UpdateItem(3);
  driver().RunUntilIdle();
  // Exactly one draw, of row 3.
  EXPECT_EQ(drawn, std::vector<UINT>{3});
}

TEST_F(ListViewObjectTest, OwnerDataListsAskTheParent) {
  ListView list;
  MakeReport(list, LVS_OWNERDATA | LVS_NOCOLUMNHEADER, LVS_EX_CHECKBOXES);
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_TRUE(list.SetItemCount(500));
  EXPECT_EQ(list.GetItemCount(), 500);
  // Owner-data lists hold no items of their own.
  EXPECT_EQ(list.InsertItem(0, u"no"), -1);
  // Texts and data come from the parent's handler, not from the list.
  EXPECT_EQ(Text(list, 417, 1), u"Contact 417/1");
  EXPECT_EQ(list.GetItemData(42), 5042);
  // Check states come from owner_checked_ through the handler, so row 7 reads checked and row 8
  // does not.
  owner_checked_ = {7};
  EXPECT_TRUE(list.GetCheckState(7));
  EXPECT_FALSE(list.GetCheckState(8));
  EXPECT_TRUE(list.SetItemCount(3));
  EXPECT_EQ(list.GetItemCount(), 3);
  // After shrinking to 3 items, item 417 no longer exists and reads empty.
  EXPECT_EQ(Text(list, 417, 0), u"");
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(ListViewObjectTest, ImageListsAreSetAndReturned) {
  ListView list;
  MakeReport(list, 0, LVS_EX_CHECKBOXES);
  HIMAGELIST boxes = ImageList_Create(14, 14, ILC_MASK, 2, 0);
  HIMAGELIST icons = ImageList_Create(16, 16, ILC_MASK, 2, 0);
  EXPECT_EQ(list.GetImageList(LVSIL_STATE), 0u);
  // Setting returns the list it replaces, which is 0 the first time.
  EXPECT_EQ(list.SetImageList(boxes, LVSIL_STATE), 0u);
  EXPECT_EQ(list.SetImageList(icons, LVSIL_SMALL), 0u);
  EXPECT_EQ(list.GetImageList(LVSIL_STATE), boxes);
  EXPECT_EQ(list.GetImageList(LVSIL_SMALL), icons);
  // Replacing hands the previous list back; it stays the caller's.
  EXPECT_EQ(list.SetImageList(0, LVSIL_STATE), boxes);
  EXPECT_TRUE(ImageList_Destroy(boxes));
  list.Destroy();
  // icons is destroyed only after the window. The call succeeding shows that destroying the list
  // view did not free it.
  EXPECT_TRUE(ImageList_Destroy(icons));
}

TEST_F(ListViewObjectTest, CallsWithoutAWindowFail) {
  ListView list;
  // Index results say "none" rather than item 0.
  EXPECT_EQ(list.InsertColumn(0, u"Date", 60), -1);
  EXPECT_EQ(list.InsertItem(0, u"x"), -1);
  EXPECT_EQ(list.GetSelectedItem(), -1);
  UINT flags = 0;
  EXPECT_EQ(list.HitTest(POINT{1, 1}, &flags), -1);
  EXPECT_EQ(list.GetItemCount(), 0);
  // Without a window, data reads as 0 and checks read as unchecked.
  EXPECT_EQ(list.GetItemData(0), 0);
  EXPECT_FALSE(list.GetCheckState(0));
  RECT r{};
  EXPECT_FALSE(list.GetItemRect(0, &r));
  EXPECT_FALSE(list.DeleteAllItems());
}

}  // namespace
