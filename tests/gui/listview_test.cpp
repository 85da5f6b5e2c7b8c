// The list view: the owner-data protocol (cache hints, display requests,
// check states, selection and range notifications, find requests), check
// boxes of ordinary items, hit testing, scrolling and owner-drawn rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/controls/commctrl.h"
#include "platform/gui/core/scrollbar.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test {
namespace {

// Used as the list's child id; owner drawing reports it back in CtlID.
constexpr int kListId = 101;

// What the parent heard from the list, copied while each notification ran.
struct Heard {
  UINT code = 0;
  // Holds the item index, or the virtual key for LVN_KEYDOWN.
  int item = -1;
  int sub = 0;
  // from and to hold the inclusive range of cache hints and owner-data state changes.
  int from = 0;
  int to = 0;
  UINT old_state = 0;
  UINT new_state = 0;
  UINT mask = 0;  // display requests: what was asked
};

class ListViewTest : public GuiTest {
 protected:
  // Makes the parent window and routes its messages: row measuring, row drawing and WM_NOTIFY go
  // to this fixture, and everything else is left to the default.
  void SetUp() override {
    GuiTest::SetUp();
    parent_ = TopLevel();
    rec().handler = [this](HWND, UINT msg, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
      // Answers only when a test has set a height; otherwise returning nullopt leaves row
      // measuring to the list.
      if (msg == WM_MEASUREITEM && row_height_ > 0) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight = static_cast<UINT>(row_height_);
        return TRUE;
      }
      if (msg == WM_DRAWITEM) {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        drawn_.push_back(*dis);
        return TRUE;
      }
      if (msg != WM_NOTIFY) return std::nullopt;
      return OnNotify(reinterpret_cast<NMHDR*>(lparam));
    };
  }

  // Records one Heard per notification, in arrival order, and answers display requests and find
  // requests from the fixture's fields. Display requests are answered when they arrive, so
  // changing checked_ or imaged_ changes the list's next answer.
  LRESULT OnNotify(NMHDR* hdr) {
    Heard h;
    h.code = hdr->code;
    switch (hdr->code) {
      case LVN_GETDISPINFOW: {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(hdr);
        h.item = info->item.iItem;
        h.sub = info->item.iSubItem;
        h.mask = info->item.mask;
        if ((info->item.mask & LVIF_TEXT) != 0) {
          // Column 0 reads "Row N" and the other columns "Sub N"; for example, item 42 in column 1
          // gives "Sub 42".
          const std::u16string t = (h.sub == 0 ? u"Row " : u"Sub ") + ToText(h.item);
          // Copies at most cchTextMax - 1 units so that the terminator written next still fits.
          const size_t n = std::min(t.size(), static_cast<size_t>(info->item.cchTextMax - 1));
          t.copy(info->item.pszText, n);
          info->item.pszText[n] = 0;
        }
        // The row's data is 1000 plus its index, so row 7 reports 1007.
        if ((info->item.mask & LVIF_PARAM) != 0) info->item.lParam = 1000 + h.item;
        if ((info->item.mask & LVIF_STATE) != 0)
          info->item.state = INDEXTOSTATEIMAGEMASK(checked_.count(h.item) != 0 ? 2 : 1);
        if ((info->item.mask & LVIF_IMAGE) != 0) info->item.iImage = imaged_.count(h.item) != 0 ? 0 : -1;
        break;
      }
      case LVN_KEYDOWN:
        h.item = reinterpret_cast<NMLVKEYDOWN*>(hdr)->wVKey;
        break;
      case LVN_ODCACHEHINT: {
        auto* hint = reinterpret_cast<NMLVCACHEHINT*>(hdr);
        h.from = hint->iFrom;
        h.to = hint->iTo;
        break;
      }
      case LVN_ODSTATECHANGED: {
        auto* st = reinterpret_cast<NMLVODSTATECHANGE*>(hdr);
        h.from = st->iFrom;
        h.to = st->iTo;
        h.old_state = st->uOldState;
        h.new_state = st->uNewState;
        break;
      }
      // Records the request and answers with find_answer_. The early return keeps it from being
      // recorded a second time below.
      case LVN_ODFINDITEMW: {
        heard_.push_back(h);
        return find_answer_;
      }
      // These four codes share the NMLISTVIEW layout, so one cast reads them all.
      case LVN_ITEMCHANGED:
      case LVN_DELETEALLITEMS:
      case NM_CLICK:
      case NM_DBLCLK: {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
        h.item = nm->iItem;
        h.sub = nm->iSubItem;
        h.old_state = nm->uOldState;
        h.new_state = nm->uNewState;
        break;
      }
      default:
        break;
    }
    heard_.push_back(h);
    return 0;
  }

  static std::u16string ToText(int n) {
    // to_string gives only ASCII digits and a minus sign, so widening each char keeps the text.
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }

  HWND MakeList(DWORD style, RECT r = RECT{0, 0, 240, 200}) {
    HWND list = CreateWindowExW(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent_, static_cast<HMENU>(kListId), 0, nullptr);
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a helper that returns a
    // value.
    EXPECT_NE(list, 0u);
    // Report lists get two columns of 60 and 120 pixels; the hit-test and width tests rely on
    // those widths.
    if ((style & LVS_TYPEMASK) == LVS_REPORT) {
      AddColumn(list, 0, u"Date", 60);
      AddColumn(list, 1, u"Entry", 120);
    }
    return list;
  }
  static void AddColumn(HWND list, int index, const char16_t* text, int width) {
    std::u16string t = text;
    LVCOLUMNW col;
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    // pszText points into t, which stays alive until the send returns.
    col.pszText = t.data();
    col.cx = width;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&col));
  }
  static int AddItem(HWND list, int index, const char16_t* text, LPARAM data = 0) {
    std::u16string t = text;
    LVITEMW item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = t.data();
    item.lParam = data;
    // Returns the index at which the list actually put the item.
    return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  }
  static RECT ItemRect(HWND list, int index, int part) {
    // LVM_GETITEMRECT reads which part to measure (an LVIR_ code) from the rectangle's left field
    // on input.
    RECT r{part, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static POINT Centre(RECT r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  static UINT State(HWND list, int index, UINT mask) {
    return static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(index), static_cast<LPARAM>(mask)));
  }
  static std::u16string ItemText(HWND list, int index, int sub) {
    WCHAR buffer[64] = {};
    LVITEMW item;
    item.iSubItem = sub;
    item.pszText = buffer;
    item.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // Returns the text up to the terminator the list wrote, or an empty string if it wrote
    // nothing.
    return buffer;
  }

  // Keeps only the notifications with the given code, in the order they arrived.
  std::vector<Heard> Of(UINT code) const {
    std::vector<Heard> out;
    for (const Heard& h : heard_)
      if (h.code == code) out.push_back(h);
    return out;
  }

  HWND parent_ = 0;
  std::vector<Heard> heard_;
  std::vector<DRAWITEMSTRUCT> drawn_;
  std::set<int> checked_;
  std::set<int> imaged_;  // owner-data rows that show small image 0
  // -1 means no match; a test sets it to make the parent report a match.
  LRESULT find_answer_ = -1;
  // 0 leaves the row height to the list; owner-drawn tests set it.
  int row_height_ = 0;
};

constexpr DWORD kOwnerReport = LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;

// ---- owner data ------------------------------------------------------------------

TEST_F(ListViewTest, OwnerDataAsksOnlyForTheHintedVisibleRange) {
  HWND list = MakeList(kOwnerReport | WS_VSCROLL);
  SendMessageW(list, LVM_SETITEMCOUNT, 500, 0);
  driver().RunUntilIdle();

  // Whole rows per page, compared below with the client height divided by the row height. For
  // example, with a client height of 200 and rows 17 high, 200 / 17 gives 11, while the rounded-up
  // count on the next line gives 12.
  const int per_page = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
  RECT client;
  GetClientRect(list, &client);
  // Row 0 starts at the client top because there is no header, so its bottom is the row height.
  const int row = ItemRect(list, 0, LVIR_BOUNDS).bottom;
  ASSERT_GT(row, 0);
  EXPECT_EQ(per_page, client.bottom / row);
  // Rows that show at least in part: a partly shown last row is included.
  const int shown = (client.bottom + row - 1) / row;

  auto hints = Of(LVN_ODCACHEHINT);
  ASSERT_FALSE(hints.empty());
  EXPECT_EQ(hints.back().from, 0);
  EXPECT_EQ(hints.back().to, shown - 1);
  // Every display request lies inside the hinted range and asks for texts
  // of both columns of each visible row.
  std::set<std::pair<int, int>> asked;
  for (const Heard& h : Of(LVN_GETDISPINFOW)) {
    EXPECT_GE(h.item, 0);
    EXPECT_LE(h.item, shown - 1);
    if ((h.mask & LVIF_TEXT) != 0) asked.insert({h.item, h.sub});
  }
  // Two columns for each shown row, so each row's two texts were asked for exactly once per pair.
  EXPECT_EQ(asked.size(), static_cast<size_t>(2 * shown));
  // An off-screen row's text is still read from the parent on demand.
  EXPECT_EQ(ItemText(list, 42, 1), u"Sub 42");

  // A page down moves the top and the next hint follows it.
  heard_.clear();
  SendMessageW(list, WM_VSCROLL, SB_PAGEDOWN, 0);
  driver().RunUntilIdle();
  // A page down moves the top by one page of whole rows.
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), per_page);
  hints = Of(LVN_ODCACHEHINT);
  ASSERT_FALSE(hints.empty());
  EXPECT_EQ(hints.back().from, per_page);
  EXPECT_EQ(hints.back().to, per_page + shown - 1);
  for (const Heard& h : Of(LVN_GETDISPINFOW)) EXPECT_GE(h.item, per_page);
}

TEST_F(ListViewTest, OwnerDataDataAndCheckStatesComeFromTheParent) {
  HWND list = MakeList(kOwnerReport);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
               LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  // With the state image in the callback mask, the list asks the parent for check states instead
  // of keeping them.
  SendMessageW(list, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
  SendMessageW(list, LVM_SETITEMCOUNT, 20, 0);
  checked_ = {3};

  EXPECT_EQ(State(list, 3, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  EXPECT_EQ(State(list, 4, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  LVITEMW item;
  item.mask = LVIF_PARAM;
  item.iItem = 7;
  ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.lParam, 1007);

  // The control never stores an owner-data check: setting one is ignored
  // and the parent's answer still rules.
  LVITEMW set;
  set.state = INDEXTOSTATEIMAGEMASK(2);
  set.stateMask = LVIS_STATEIMAGEMASK;
  // Tries to check item 4 directly; the next line shows that the list still reports the parent's
  // answer.
  SendMessageW(list, LVM_SETITEMSTATE, 4, reinterpret_cast<LPARAM>(&set));
  EXPECT_EQ(State(list, 4, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  checked_ = {4};
  EXPECT_EQ(State(list, 4, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
}

TEST_F(ListViewTest, TapsSelectFocusAndNotifyInOrder) {
  HWND list = MakeList(kOwnerReport);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  SendMessageW(list, LVM_SETITEMCOUNT, 20, 0);
  driver().RunUntilIdle();
  heard_.clear();

  ASSERT_TRUE(driver().TapClient(list, Centre(ItemRect(list, 3, LVIR_LABEL))));
  driver().RunUntilIdle();
  // Waits long enough that the second tap is not a double tap.
  driver().AdvanceClock(1000);
  ASSERT_TRUE(driver().TapClient(list, Centre(ItemRect(list, 5, LVIR_BOUNDS))));
  driver().RunUntilIdle();

  std::vector<Heard> seen;
  for (const Heard& h : heard_)
    if (h.code == LVN_ITEMCHANGED || h.code == NM_CLICK) seen.push_back(h);
  // Six notifications in all: a change and a click for the first tap, then three changes and a
  // click for the second.
  ASSERT_EQ(seen.size(), 6u);
  const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  EXPECT_EQ(seen[0].code, LVN_ITEMCHANGED);
  EXPECT_EQ(seen[0].item, 3);
  EXPECT_EQ(seen[0].old_state, 0u);
  EXPECT_EQ(seen[0].new_state, both);
  EXPECT_EQ(seen[1].code, NM_CLICK);
  EXPECT_EQ(seen[1].item, 3);
  // Moving on: the old item loses the selection, then the focus, then the
  // new one gains both.
  EXPECT_EQ(seen[2].item, 3);
  EXPECT_EQ(seen[2].new_state, LVIS_FOCUSED);
  EXPECT_EQ(seen[3].item, 3);
  EXPECT_EQ(seen[3].new_state, 0u);
  EXPECT_EQ(seen[4].item, 5);
  EXPECT_EQ(seen[4].new_state, both);
  EXPECT_EQ(seen[5].code, NM_CLICK);
  EXPECT_EQ(seen[5].item, 5);
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 5);
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 5);
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);

  // A second tap on the same place soon after is a double tap.
  heard_.clear();
  // No clock advance this time, so this tap pairs with the previous one.
  ASSERT_TRUE(driver().TapClient(list, Centre(ItemRect(list, 5, LVIR_BOUNDS))));
  driver().RunUntilIdle();
  ASSERT_EQ(Of(NM_DBLCLK).size(), 1u);
  EXPECT_EQ(Of(NM_DBLCLK)[0].item, 5);
  EXPECT_TRUE(Of(LVN_ITEMCHANGED).empty()) << "tapping the selected item changes nothing";

  // A tap below the last item reports item -1 and keeps a single selection.
  SendMessageW(list, LVM_SETITEMCOUNT, 2, 0);
  driver().AdvanceClock(1000);
  heard_.clear();
  // With two rows, y 190 lies below the last row.
  ASSERT_TRUE(driver().TapClient(list, POINT{100, 190}));
  driver().RunUntilIdle();
  ASSERT_EQ(Of(NM_CLICK).size(), 1u);
  EXPECT_EQ(Of(NM_CLICK)[0].item, -1);
}

TEST_F(ListViewTest, OwnerDataRangeChangesComeAsOneNotification) {
  HWND list = MakeList(LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  SendMessageW(list, LVM_SETITEMCOUNT, 1000, 0);
  driver().RunUntilIdle();
  heard_.clear();

  // Select all: one item-changed for item -1, not a thousand.
  LVITEMW all;
  all.state = LVIS_SELECTED;
  all.stateMask = LVIS_SELECTED;
  // Index -1 applies the state to every item.
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
  ASSERT_EQ(Of(LVN_ITEMCHANGED).size(), 1u);
  EXPECT_EQ(Of(LVN_ITEMCHANGED)[0].item, -1);
  EXPECT_EQ(Of(LVN_ITEMCHANGED)[0].new_state, LVIS_SELECTED);
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1000);
  // Every item is selected, so the next selected item after 998 is 999.
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, 998, LVNI_SELECTED), 999);

  // The space key on the focus item asks the parent to toggle its check.
  checked_ = {6};
  LVITEMW focus;
  focus.state = LVIS_FOCUSED;
  focus.stateMask = LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, 6, reinterpret_cast<LPARAM>(&focus));
  SetFocus(list);
  heard_.clear();
  driver().PressKey(VK_SPACE);
  driver().RunUntilIdle();
  auto ranges = Of(LVN_ODSTATECHANGED);
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].from, 6);
  EXPECT_EQ(ranges[0].to, 6);
  EXPECT_EQ(ranges[0].old_state, INDEXTOSTATEIMAGEMASK(2));
  EXPECT_EQ(ranges[0].new_state, INDEXTOSTATEIMAGEMASK(1));

  // Shrinking the count drops selections beyond it.
  SendMessageW(list, LVM_SETITEMCOUNT, 10, 0);
  // All ten remaining rows stay selected.
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 10);
}

TEST_F(ListViewTest, FindRequestsAndDeleteAllGoToTheParent) {
  HWND list = MakeList(kOwnerReport);
  SendMessageW(list, LVM_SETITEMCOUNT, 30, 0);
  LVFINDINFOW find;
  find.flags = LVFI_STRING;
  find.psz = u"Row 7";
  // With find_answer_ still -1, the parent reports no match.
  EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), -1);
  find_answer_ = 7;
  EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 7);
  find_answer_ = 99;  // out of range answers count as no match
  EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), -1);
  // Three requests, each recorded once.
  EXPECT_EQ(Of(LVN_ODFINDITEMW).size(), 3u);

  // Scrolls so that the reset of the top index on delete-all can be seen.
  SendMessageW(list, LVM_ENSUREVISIBLE, 25, FALSE);
  ASSERT_GT(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
  EXPECT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(Of(LVN_DELETEALLITEMS).size(), 1u);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
  heard_.clear();
  driver().RunUntilIdle();
  EXPECT_TRUE(Of(LVN_GETDISPINFOW).empty());
  // With no rows left, no hint and no display request follow.
  EXPECT_TRUE(Of(LVN_ODCACHEHINT).empty()) << "no rows, nothing to prepare";
}

// ---- ordinary items ----------------------------------------------------------------

TEST_F(ListViewTest, ItemsKeepTextsSubItemsAndData) {
  HWND list = MakeList(LVS_REPORT | LVS_SINGLESEL);
  EXPECT_EQ(AddItem(list, 0, u"b", 20), 0);
  // Inserting at 0 pushes "b" to index 1.
  EXPECT_EQ(AddItem(list, 0, u"a", 10), 0);
  // An index past the end appends, so "c" lands at 2.
  EXPECT_EQ(AddItem(list, 99, u"c", 30), 2);
  std::u16string sub = u"second";
  LVITEMW item;
  item.iSubItem = 1;
  item.pszText = sub.data();
  // Sets column 1 of item 1, which is "b".
  SendMessageW(list, LVM_SETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(ItemText(list, 0, 0), u"a");
  EXPECT_EQ(ItemText(list, 1, 0), u"b");
  EXPECT_EQ(ItemText(list, 1, 1), u"second");
  // A column that was never set reads as empty.
  EXPECT_EQ(ItemText(list, 2, 1), u"");

  LVFINDINFOW find;
  find.flags = LVFI_PARAM;
  find.lParam = 30;
  EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 2);
  find.flags = LVFI_STRING;
  // "B" finds "b", so string matching here ignores case.
  find.psz = u"B";
  EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);

  // Single selection: selecting another item clears the first.
  LVITEMW sel;
  sel.state = LVIS_SELECTED;
  sel.stateMask = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&sel));
  SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&sel));
  EXPECT_EQ(State(list, 0, LVIS_SELECTED), 0u);
  EXPECT_EQ(State(list, 2, LVIS_SELECTED), LVIS_SELECTED);

  // Deleting all reports each item when the parent does not refuse them.
  heard_.clear();
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(Of(LVN_DELETEALLITEMS).size(), 1u);
  // The handler returns 0 to LVN_DELETEALLITEMS, so each of the three items is reported by its own
  // deletion notification as well.
  EXPECT_EQ(Of(LVN_DELETEITEM).size(), 3u);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, LastColumnStretchesToTheClientWidth) {
  HWND list = MakeList(LVS_REPORT | LVS_NOCOLUMNHEADER, RECT{0, 0, 230, 100});
  EXPECT_TRUE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0)));
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 60);
  // 230 client pixels minus column 0's 60 leaves 170 for the last column.
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 170);
  // Column 5 does not exist, so the call fails.
  EXPECT_FALSE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 5, 40));
}

TEST_F(ListViewTest, TappingTheCheckBoxTogglesItButTappingTheLabelDoesNot) {
  HWND list = MakeList(LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  for (int i = 0; i < 4; ++i) AddItem(list, i, u"Category");
  EXPECT_EQ(State(list, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1)) << "new items start unchecked";
  driver().RunUntilIdle();
  heard_.clear();

  // A tap on the label selects the item but leaves its check unchanged.
  ASSERT_TRUE(driver().TapClient(list, Centre(ItemRect(list, 1, LVIR_LABEL))));
  driver().RunUntilIdle();
  EXPECT_EQ(State(list, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  EXPECT_EQ(State(list, 1, LVIS_SELECTED), LVIS_SELECTED);

  RECT label = ItemRect(list, 1, LVIR_LABEL);
  heard_.clear();
  driver().AdvanceClock(1000);
  // x 5 lies inside the check box at the row's left edge.
  ASSERT_TRUE(driver().TapClient(list, POINT{5, (label.top + label.bottom) / 2}));
  driver().RunUntilIdle();
  EXPECT_EQ(State(list, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  auto changes = Of(LVN_ITEMCHANGED);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].item, 1);
  EXPECT_EQ(changes[0].old_state & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
  EXPECT_EQ(changes[0].new_state & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));

  // The check shows on the screen: the box of item 1 now has dark pixels
  // inside its frame that item 2's empty box has not.
  auto dark_inside = [&](int index) {
    RECT r = ItemRect(list, index, LVIR_BOUNDS);
    int dark = 0;
    // Scans a small area inside the box, 4 pixels in from the row's top and bottom and x from 5 to
    // 11, counting pixels whose three channels are all below 100.
    for (int y = r.top + 4; y < r.bottom - 4; ++y) {
      for (int x = 5; x < 12; ++x) {
        POINT p{x, y};
        ClientToScreen(list, &p);
        const COLORREF c = driver().Pixel(p.x, p.y);
        if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) ++dark;
      }
    }
    return dark;
  };
  EXPECT_GT(dark_inside(1), 3);
  EXPECT_EQ(dark_inside(2), 0);
}

// ---- hit testing and geometry --------------------------------------------------------

TEST_F(ListViewTest, HitTestingTellsCheckBoxIconAndLabelApart) {
  HWND list = MakeList(kOwnerReport | LVS_NOCOLUMNHEADER);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  SendMessageW(list, LVM_SETITEMCOUNT, 10, 0);
  const RECT label = ItemRect(list, 2, LVIR_LABEL);
  const RECT bounds = ItemRect(list, 2, LVIR_BOUNDS);
  const int mid = (label.top + label.bottom) / 2;
  // The cases below place x 4 inside the box and label.left + 3 on the label.
  ASSERT_GT(label.left, 13) << "the label starts right of the check box";

  struct Case {
    POINT pt;
    UINT message;
    int item;
    int sub;
    UINT flags;
  };
  // Column 0 spans x 0 to 59 and column 1 spans 60 to 179. Without full-row selection only column
  // 0 counts as the label. y just above row 2 lies in row 1, y 195 lies below the rows, and x 235
  // lies past the last column.
  const Case cases[] = {
      {{4, mid}, LVM_HITTEST, 2, 0, LVHT_ONITEMSTATEICON},
      {{label.left + 3, mid}, LVM_HITTEST, 2, 0, LVHT_ONITEMLABEL},
      {{59, mid}, LVM_HITTEST, 2, 0, LVHT_ONITEMLABEL},
      // Column 1 is the label only with full-row selection...
      {{100, mid}, LVM_HITTEST, -1, 0, LVHT_NOWHERE},
      // ...but a sub-item hit test names it.
      {{100, mid}, LVM_SUBITEMHITTEST, 2, 1, LVHT_ONITEMLABEL},
      {{4, bounds.top - 1}, LVM_HITTEST, 1, 0, LVHT_ONITEMSTATEICON},
      {{100, 195}, LVM_HITTEST, -1, 0, LVHT_NOWHERE | LVHT_BELOW},
      {{235, mid}, LVM_SUBITEMHITTEST, -1, 0, LVHT_NOWHERE},
  };
  for (const Case& c : cases) {
    LVHITTESTINFO info;
    info.pt = c.pt;
    const LRESULT r = SendMessageW(list, c.message, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(r, c.item) << "at " << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(info.iItem, c.item);
    EXPECT_EQ(info.iSubItem, c.sub) << "at " << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(info.flags, c.flags) << "at " << c.pt.x << "," << c.pt.y;
  }

  // With full-row selection, column 1 also counts as the label.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  LVHITTESTINFO info;
  info.pt = POINT{100, mid};
  EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), 2);
  EXPECT_EQ(info.flags, LVHT_ONITEMLABEL);
}

TEST_F(ListViewTest, StateImagesFromAnImageListSetTheCheckBoxWidth) {
  HWND list = MakeList(kOwnerReport);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  HIMAGELIST images = ImageList_Create(20, 18, ILC_MASK, 2, 0);
  // A 40-pixel strip holds two 20-by-18 images; AddMasked returns the index of the first, 0.
  HBITMAP strip = CreateBitmap(40, 18, 1, 32, nullptr);
  ASSERT_EQ(ImageList_AddMasked(images, strip, RGB(255, 255, 255)), 0);
  // No state list was set before, so the previous one returned is 0.
  EXPECT_EQ(SendMessageW(list, LVM_SETIMAGELIST, LVSIL_STATE, static_cast<LPARAM>(images)), 0);
  EXPECT_EQ(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_STATE, 0), static_cast<LRESULT>(images));
  SendMessageW(list, LVM_SETITEMCOUNT, 5, 0);
  const RECT label = ItemRect(list, 0, LVIR_LABEL);
  EXPECT_GE(label.left, 20);
  EXPECT_GE(label.bottom - label.top, 18) << "rows are as high as the state images";
  LVHITTESTINFO info;
  // x 18 still lies within the 20-pixel state image.
  info.pt = POINT{18, (label.top + label.bottom) / 2};
  SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.flags, LVHT_ONITEMSTATEICON);
  DeleteObject(strip);
  DestroyWindow(list);
  ImageList_Destroy(images);
}

TEST_F(ListViewTest, KeysAreToldToTheParentFirstAndTheSelectionMarkFollowsTheUser) {
  HWND list = MakeList(kOwnerReport);
  SendMessageW(list, LVM_SETITEMCOUNT, 5, 0);
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), -1) << "nothing chosen yet";
  SetFocus(list);
  heard_.clear();
  // Two Down presses from nothing selected end on item 1, and Space does not move the mark.
  driver().PressKey(VK_DOWN);
  driver().PressKey(VK_DOWN);
  driver().PressKey(VK_SPACE);
  driver().RunUntilIdle();
  const auto keys = Of(LVN_KEYDOWN);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].item, VK_DOWN);
  EXPECT_EQ(keys[2].item, VK_SPACE);
  // Each key is told before the list moves its selection.
  EXPECT_EQ(heard_.front().code, LVN_KEYDOWN);
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 1);
  driver().TapClient(list, Centre(ItemRect(list, 3, LVIR_LABEL)));
  driver().RunUntilIdle();
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 3);
  SendMessageW(list, LVM_SETITEMCOUNT, 2, 0);
  // Cutting the count to 2 leaves mark 3 past the end, so the list reports none.
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), -1) << "a mark past the end is none";
}

TEST_F(ListViewTest, SmallImagesAreDrawnForTheRowsThatHaveOne) {
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 0);
  // Every pixel is opaque red, so the icon's centre reads RGB(255, 0, 0) where the image is drawn.
  std::vector<std::uint32_t> red(16 * 16, 0xFFFF0000u);
  HBITMAP square = CreateBitmap(16, 16, 1, 32, red.data());
  ASSERT_EQ(ImageList_Add(images, square, 0), 0);
  DeleteObject(square);
  // Owner data: the parent answers which image a row shows.
  HWND owner_list = MakeList(kOwnerReport, RECT{0, 0, 240, 100});
  SendMessageW(owner_list, LVM_SETIMAGELIST, LVSIL_SMALL, static_cast<LPARAM>(images));
  // Only owner-data row 0 is answered with image 0; row 1 gets -1.
  imaged_ = {0};
  SendMessageW(owner_list, LVM_SETITEMCOUNT, 2, 0);
  // Ordinary items keep the image they were given.
  HWND plain_list = MakeList(LVS_REPORT | LVS_NOCOLUMNHEADER, RECT{0, 100, 240, 200});
  SendMessageW(plain_list, LVM_SETIMAGELIST, LVSIL_SMALL, static_cast<LPARAM>(images));
  AddItem(plain_list, 0, u"none");
  AddItem(plain_list, 1, u"red");
  LVITEMW set;
  set.mask = LVIF_IMAGE;
  set.iItem = 1;
  set.iImage = 0;
  ASSERT_TRUE(SendMessageW(plain_list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&set)));
  LVITEMW get;
  get.mask = LVIF_IMAGE;
  get.iItem = 1;
  ASSERT_TRUE(SendMessageW(plain_list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get)));
  EXPECT_EQ(get.iImage, 0);
  driver().RunUntilIdle();

  auto icon_pixel = [&](HWND list, int row) {
    // Samples the centre of the row's icon rectangle in screen coordinates.
    POINT p = Centre(ItemRect(list, row, LVIR_ICON));
    ClientToScreen(list, &p);
    return driver().Pixel(p.x, p.y);
  };
  EXPECT_EQ(icon_pixel(owner_list, 0), RGB(255, 0, 0));
  EXPECT_NE(icon_pixel(owner_list, 1), RGB(255, 0, 0));
  EXPECT_NE(icon_pixel(plain_list, 0), RGB(255, 0, 0));
  EXPECT_EQ(icon_pixel(plain_list, 1), RGB(255, 0, 0));
  DestroyWindow(owner_list);
  DestroyWindow(plain_list);
  ImageList_Destroy(images);
}

TEST_F(ListViewTest, ScrollingKeepsTheTopIndexInRange) {
  HWND list = MakeList(kOwnerReport | WS_VSCROLL);
  SendMessageW(list, LVM_SETITEMCOUNT, 100, 0);
  driver().RunUntilIdle();
  const int page = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_GT(page, 1);

  EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 50, FALSE));
  // The list scrolls as little as it can, so item 50 becomes the last whole row. For example, with
  // 11 rows per page the top becomes 40.
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 50 - page + 1);
  EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 10, FALSE));
  // An item above the top becomes the new top.
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 10);
  EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 12, FALSE));
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 10) << "already visible";
  // Index 100 equals the count and is out of range.
  EXPECT_FALSE(SendMessageW(list, LVM_ENSUREVISIBLE, 100, FALSE));
  SendMessageW(list, WM_VSCROLL, SB_BOTTOM, 0);
  // At the bottom, the last page of whole rows ends on item 99.
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 100 - page);
  // SB_THUMBTRACK carries the position, 30, in the high word.
  SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30), 0);
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 30);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 30);
  // Item rectangles follow the top: item 30 is the first row now.
  EXPECT_EQ(ItemRect(list, 30, LVIR_BOUNDS).top, 0);
  EXPECT_LT(ItemRect(list, 29, LVIR_BOUNDS).top, 0);

  // Keys move the selection and keep it in view.
  SetFocus(list);
  SendMessageW(list, WM_VSCROLL, SB_TOP, 0);
  // End selects the last item and scrolls it into view.
  driver().PressKey(VK_END);
  driver().RunUntilIdle();
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 99);
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 100 - page);

  // Fewer items than fit: the top goes back to 0.
  SendMessageW(list, LVM_SETITEMCOUNT, 3, 0);
  // Three rows fit on one page, so no scrolling remains.
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
}

TEST_F(ListViewTest, AFingerDragsTheScrollBarThumb) {
  HWND list = MakeList(kOwnerReport | WS_VSCROLL);
  SendMessageW(list, LVM_SETITEMCOUNT, 200, 0);
  driver().RunUntilIdle();
  RECT window;
  GetWindowRect(list, &window);
  // x is the middle of the vertical bar, just inside the window's right edge.
  const int x = window.right - GetSystemMetrics(SM_CXVSCROLL) / 2 - 1;
  // Goes one SM_CXVSCROLL (the top arrow's height) plus 3 pixels down, which is on the thumb with
  // the list at the top.
  const int thumb_y = window.top + GetSystemMetrics(SM_CXVSCROLL) + 3;
  driver().Press(POINT{x, thumb_y});
  driver().RunUntilIdle();
  driver().Drag(POINT{x, thumb_y + 60});
  driver().RunUntilIdle();
  // Read before the release, to show that the list follows the thumb during the drag and not only
  // when it is dropped.
  const LRESULT while_dragging = SendMessageW(list, LVM_GETTOPINDEX, 0, 0);
  driver().Release(POINT{x, thumb_y + 60});
  driver().RunUntilIdle();
  EXPECT_GT(while_dragging, 0) << "the list follows the thumb while it moves";
  EXPECT_GT(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 20);
}

// ---- owner-drawn rows ---------------------------------------------------------------

TEST_F(ListViewTest, OwnerDrawnRowsAreMeasuredAndDrawnByTheParent) {
  row_height_ = 20;
  // A 90-pixel-high list with 20-pixel rows.
  HWND list = MakeList(LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER, RECT{0, 0, 240, 90});
  for (int i = 0; i < 8; ++i) AddItem(list, i, u"row", 500 + i);
  LVITEMW sel;
  sel.state = LVIS_SELECTED | LVIS_FOCUSED;
  sel.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&sel));
  drawn_.clear();
  driver().RunUntilIdle();
  RECT client;
  GetClientRect(list, &client);

  // 90 / 20 gives 4 whole rows, and the fifth row shows from 80 to 90.
  EXPECT_EQ(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0), 4);
  // Rows 0..4 show (the fifth in part), each 20 high, across the width.
  ASSERT_EQ(drawn_.size(), 5u);
  for (size_t i = 0; i < drawn_.size(); ++i) {
    const DRAWITEMSTRUCT& d = drawn_[i];
    EXPECT_EQ(d.CtlType, ODT_LISTVIEW);
    EXPECT_EQ(d.CtlID, static_cast<UINT>(kListId));
    EXPECT_EQ(d.itemID, i);
    // itemData is the value given to AddItem, 500 plus the row index.
    EXPECT_EQ(d.itemData, 500 + i);
    EXPECT_EQ(d.rcItem.top, static_cast<LONG>(20 * i));
    EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 20);
    EXPECT_EQ(d.rcItem.right, client.right);
    EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, i == 1) << "row " << i;
  }

  // Updating one item draws only that row again.
  drawn_.clear();
  // Redraws only row 2.
  SendMessageW(list, LVM_UPDATE, 2, 0);
  driver().RunUntilIdle();
  ASSERT_EQ(drawn_.size(), 1u);
  EXPECT_EQ(drawn_[0].itemID, 2u);
}

TEST_F(ListViewTest, UpdatingOneOwnerDataRowHintsAndAsksForThatRowOnly) {
  HWND list = MakeList(kOwnerReport);
  SendMessageW(list, LVM_SETITEMCOUNT, 50, 0);
  driver().RunUntilIdle();
  heard_.clear();
  EXPECT_TRUE(SendMessageW(list, LVM_UPDATE, 4, 0));
  // 50 equals the count, so the index is out of range and the call fails.
  EXPECT_FALSE(SendMessageW(list, LVM_UPDATE, 50, 0));
  driver().RunUntilIdle();
  auto hints = Of(LVN_ODCACHEHINT);
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0].from, 4);
  // The hint covers only row 4, and every display request that follows asks for that row alone.
  EXPECT_EQ(hints[0].to, 4);
  ASSERT_FALSE(Of(LVN_GETDISPINFOW).empty());
  for (const Heard& h : Of(LVN_GETDISPINFOW)) EXPECT_EQ(h.item, 4);
}

}  // namespace
}  // namespace gui_test
