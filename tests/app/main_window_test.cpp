// The main window: header bar taps, the Sort menu, the context menu by
// quadrant, Copy and Delete, the New menu item, messages from another
// process (the end of a synchronization, the close request).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/editing/entry_editor.h"
#include "app/entries/sort_order.h"
#include "app/main_window/context_menu.h"
#include "app/resources/resource_ids.h"
#include "devsync/journal_window.h"
#include "platform/gui/core/cursor.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/window.h"
#include "platform/gui/shell/menu.h"
#include "platform/gui/shell/shell.h"
#include "store/journal_schema.h"
#include "tests/app/app_fixture.h"
#include "ui/dialog_route.h"

extern char** environ;

namespace app_test {
namespace {

// The open popup menu, found by its window class. It is zero when no menu shows, and the tests use
// that both as a check and as the condition for calling EndMenu.
HWND MenuWindow() { return FindWindowW(WC_MENU_POPUP, nullptr); }

// Adds to AppTest accessors for the header bar and the entry list, plus helpers that turn
// header-bar and menu geometry into screen points for the driver's taps.
class MainWindowTest : public AppTest {
 protected:
  HeaderBar& Bar() { return app_->MainWindow()->Header(); }
  EntryList& List() { return app_->MainWindow()->List(); }

  // The Sort button's current text, which names the active sort field ("Date" at start) except
  // while the Sort menu itself is open.
  std::u16string SortLabel() {
    WString text;
    Bar().GetButtonText(res::kSortButton, &text);
    return text.CStr();
  }

  // Screen point of an area of the header bar (its client coordinates).
  POINT OnBar(int x, int y) {
    POINT p{x, y};
    ClientToScreen(Bar().GetHwnd(), &p);
    return p;
  }
  // Integer division rounds down, so a left of 100 and a right of 151 give x 125.
  POINT CentreOf(const RECT& area) { return OnBar((area.left + area.right) / 2, (area.top + area.bottom) / 2); }

  // The centre of owner-drawn item `index` of the menu that shows, its
  // items measured as the header bar measures them.
  POINT MenuItem(const std::vector<std::u16string>& texts, size_t index) {
    RECT menu{};
    GetWindowRect(MenuWindow(), &menu);
    // The first item is taken to start one pixel below the menu window's top edge.
    int top = menu.top + 1;
    // Sums the measured heights of the items before `index`, then returns the middle of that
    // item's own height, with x a fixed 30 pixels in from the left. For example, with a menu top
    // of 100 and items 20 high, index 2 gives y = 101 + 40 + 10 = 151.
    for (size_t i = 0; i <= index; ++i) {
      MEASUREITEMSTRUCT m{};
      // The text pointer goes in itemData, as the header bar's owner-drawn items carry it; `texts`
      // outlives the measure call.
      m.itemData = reinterpret_cast<ULONG_PTR>(texts[i].c_str());
      MeasureMenuItem(Bar().Look(), Bar().GetHwnd(), &m);
      if (i == index) return POINT{menu.left + 30, top + static_cast<int>(m.itemHeight) / 2};
      top += static_cast<int>(m.itemHeight);
    }
    return POINT{};
  }

  // Opens the Sort menu and taps the item with that text.
  void ChooseSort(const std::u16string& text) {
    // The Sort menu's items in display order. The empty entry keeps its slot, so Ascending's index
    // and its offset include that item's measured height.
    const std::vector<std::u16string> items = {u"Subject", u"Date", u"Priority", u"Sensitivity", u"Duration",
                                               u"Type", u"Company", u"", u"Ascending"};
    size_t index = 0;
    while (items[index] != text) ++index;
    // Queued before the tap because the menu runs a modal loop. The step runs inside that loop,
    // checks that the menu is up and taps the item, which closes it.
    driver_.Then([this, items, index] {
      ASSERT_NE(MenuWindow(), 0u);
      driver_.Tap(MenuItem(items, index));
    });
    driver_.Tap(CentreOf(Bar().SortLabelArea()));
    // Drains the queued step and the sort change it triggers before the caller reads the order.
    driver_.RunUntilIdle();
  }

  // The sort specification stored in the journal, so the tests check the store rather than what
  // the list shows.
  SORTORDERSPEC Order() { return sort_order::Current(app_->Journal()); }

  // Taps the middle of a row in the list's client coordinates to select it, then lets the
  // selection settle.
  void TapRow(int row) {
    RECT r{};
    List().GetItemRect(row, &r);
    driver_.TapClient(List().GetHwnd(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    driver_.RunUntilIdle();
  }
};

TEST_F(MainWindowTest, HeaderBarOpensAMenuOnlyForATapOnALabel) {
  StartApp();
  const RECT sort = Bar().SortLabelArea();
  const RECT show = Bar().ShowLabelArea();
  // The cases rely on the Show label lying wholly left of the Sort label, which leaves a gap
  // between them.
  ASSERT_LT(show.right, sort.left);
  struct Case {
    const char* name;
    POINT tap;
    int pressed;  // the button whose menu opens, 0: none
  };
  // One pixel less than `right` is the last pixel inside a label. One pixel past the Show label or
  // two before the Sort label must open nothing.
  const Case cases[] = {
      {"show label", CentreOf(show), res::kShowButton},
      {"show label's far end", OnBar(show.right - 1, 5), res::kShowButton},
      {"sort label", CentreOf(sort), res::kSortButton},
      {"sort label's far end", OnBar(sort.right - 1, 5), res::kSortButton},
      {"between the labels", OnBar((show.right + sort.left) / 2, 12), 0},
      {"just before the sort label", OnBar(sort.left - 2, 12), 0},
      {"just after the show label", OnBar(show.right + 1, 12), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool menu_seen = false;
    std::u16string show_while_open;
    std::u16string sort_while_open;
    // Runs at the next idle point, which is inside the menu loop if a menu opened. It records both
    // button texts at that moment, and EndMenu closes the menu so the tap can finish.
    driver_.Then([&] {
      menu_seen = MenuWindow() != 0;
      WString text;
      Bar().GetButtonText(res::kShowButton, &text);
      show_while_open = text.CStr();
      Bar().GetButtonText(res::kSortButton, &text);
      sort_while_open = text.CStr();
      if (menu_seen) EndMenu();
    });
    driver_.Tap(c.tap);
    driver_.RunUntilIdle();
    // While a menu is open, its own button reads "Show" or "Sort" and the other keeps its value;
    // with no menu, both show their values.
    EXPECT_EQ(menu_seen, c.pressed != 0);
    EXPECT_EQ(show_while_open, c.pressed == res::kShowButton ? u"Show" : u"All");
    EXPECT_EQ(sort_while_open, c.pressed == res::kSortButton ? u"Sort" : u"Date");
    EXPECT_FALSE(Bar().IsMenuOpen());
    EXPECT_EQ(SortLabel(), u"Date") << "the label returns after the menu";
  }
}

// For each field, the test chooses it from the menu, then checks the stored property id, the
// case-insensitive flag, the label and the number saved under SortBy. The flag is expected only
// for Subject and Company. Date comes last so the app ends in its starting order.
TEST_F(MainWindowTest, SortingByEachFieldChangesTheOrderAndTheLabel) {
  StartApp();
  struct Case {
    std::u16string label;
    CEPROPID property;
    bool case_insensitive;
    DWORD number;
  };
  const Case cases[] = {
      {u"Subject", journal::kPropSubject, true, 102},      {u"Priority", journal::kPropPriority, false, 107},
      {u"Sensitivity", journal::kPropSensitivity, false, 108}, {u"Duration", journal::kPropDuration, false, 109},
      {u"Type", journal::kPropType, false, 105},           {u"Company", journal::kPropCompany, true, 111},
      {u"Date", journal::kPropDate, false, 101},
  };
  for (const Case& c : cases) {
    // Narrows the UTF-16 label one char at a time for the trace; the labels are plain ASCII.
    SCOPED_TRACE(std::string(c.label.begin(), c.label.end()));
    ChooseSort(c.label);
    EXPECT_EQ(Order().propid, c.property);
    EXPECT_EQ((Order().dwFlags & CEDB_SORT_CASEINSENSITIVE) != 0, c.case_insensitive);
    EXPECT_EQ(SortLabel(), c.label);
    EXPECT_EQ(app_->Settings().Number(u"SortBy", 0), c.number);
  }
}

// Two entries two years apart make the sort direction visible in the first row.
TEST_F(MainWindowTest, AscendingFlipsTheDirectionAndTwiceRestoresIt) {
  AddEntry({u"early", 2023, 1, 1});
  AddEntry({u"late", 2025, 1, 1});
  StartApp();
  const auto first_subject = [this] {
    // Each row's text holds a '|' before the subject, so the subject is everything after the first
    // '|'.
    const std::u16string row = ListRows().front();
    return row.substr(row.find(u'|') + 1);
  };
  // The journal starts newest first.
  ASSERT_NE(Order().dwFlags & CEDB_SORT_DESCENDING, 0u);
  ASSERT_EQ(first_subject(), u"late");
  ChooseSort(u"Ascending");
  EXPECT_EQ(Order().dwFlags & CEDB_SORT_DESCENDING, 0u);
  EXPECT_EQ(first_subject(), u"early");
  EXPECT_EQ(SortLabel(), u"Date");
  // Sorting by a field keeps the direction; Ascending again restores it.
  ChooseSort(u"Subject");
  EXPECT_EQ(Order().dwFlags & CEDB_SORT_DESCENDING, 0u);
  ChooseSort(u"Date");
  EXPECT_EQ(Order().dwFlags & CEDB_SORT_DESCENDING, 0u);
  ChooseSort(u"Ascending");
  EXPECT_NE(Order().dwFlags & CEDB_SORT_DESCENDING, 0u);
  EXPECT_EQ(first_subject(), u"late");
  EXPECT_EQ(SortLabel(), u"Date");
}

// Each held tap lands in a different quadrant. The menu must have a corner exactly at the tap,
// opening away from the nearest edges; at (200, 250), for example, its right and bottom edges meet
// the point.
TEST_F(MainWindowTest, ContextMenuGrowsAwayFromTheNearestEdges) {
  struct Case {
    POINT tap;
    bool left_of_point;
    bool above_point;
  };
  const Case cases[] = {{{40, 80}, false, false}, {{40, 250}, false, true}, {{200, 80}, true, false},
                        {{200, 250}, true, true}};
  for (int i = 0; i < 3; ++i) AddEntry({u"entry", 2024, 1, 1 + i});
  StartApp();
  for (const Case& c : cases) {
    // Packs x and y into one number for the trace, so (40, 250) shows as 40250.
    SCOPED_TRACE(c.tap.x * 1000 + c.tap.y);
    RECT menu{};
    // Reads the menu's rectangle while it is up, then closes it so the held tap can finish.
    driver_.Then([&] {
      GetWindowRect(MenuWindow(), &menu);
      EndMenu();
    });
    driver_.TapAndHold(c.tap);
    driver_.RunUntilIdle();
    // A non-empty rectangle proves the step ran with a menu on screen.
    ASSERT_GT(menu.right, menu.left);
    EXPECT_EQ(c.left_of_point ? menu.right : menu.left, c.tap.x);
    EXPECT_EQ(c.above_point ? menu.bottom : menu.top, c.tap.y);
  }
}

// Checks the pure alignment function on a 240 by 268 client area with one point near each corner.
TEST_F(MainWindowTest, ContextMenuAlignmentByQuadrant) {
  const RECT client{0, 0, 240, 268};
  EXPECT_EQ(context_menu::AlignmentFor({10, 10}, client), TPM_LEFTALIGN | TPM_TOPALIGN);
  EXPECT_EQ(context_menu::AlignmentFor({10, 200}, client), TPM_LEFTALIGN | TPM_BOTTOMALIGN);
  EXPECT_EQ(context_menu::AlignmentFor({200, 10}, client), TPM_RIGHTALIGN | TPM_TOPALIGN);
  EXPECT_EQ(context_menu::AlignmentFor({200, 200}, client), TPM_RIGHTALIGN | TPM_BOTTOMALIGN);
}

// Cases: with the setting absent the app asks, and Yes deletes; "Yes" asks, and No keeps the
// entry; "No" deletes without asking; lower-case "yes" also deletes without asking, so only the
// exact text "Yes" turns the question on.
TEST_F(MainWindowTest, DeleteAsksWhenTheSettingSaysYes) {
  struct Case {
    const char16_t* confirm;  // null: the setting is absent
    int answer;
    bool asks;
    bool deletes;
  };
  const Case cases[] = {{nullptr, IDYES, true, true},
                        {u"Yes", IDNO, true, false},
                        {u"No", IDNO, false, true},
                        {u"yes", IDNO, false, true}};
  for (const Case& c : cases) {
    // The first three characters of the setting are enough to tell the cases apart.
    SCOPED_TRACE(c.confirm != nullptr ? std::string(c.confirm, c.confirm + 3) : "absent");
    AddEntry({u"keep", 2024, 1, 1});
    AddEntry({u"doomed", 2024, 1, 2});
    StartApp();
    // Written after start, so Delete reads the setting when the command runs.
    if (c.confirm != nullptr) app_->Settings().PutText(u"Confirm Deletes", c.confirm);
    // Selects the second row so that exactly one entry is the target.
    TapRow(1);
    ASSERT_EQ(app_->Selection().selected.size(), 1u);
    const size_t boxes_before = driver_.message_boxes().size();
    // The answer is queued before the command because the box is modal and is answered from inside
    // its own loop.
    driver_.QueueMessageBoxAnswer(c.answer);
    SendMessageW(MainWindow(), WM_COMMAND, res::kCmdDelete, 0);
    driver_.RunUntilIdle();
    // The app asked exactly when the driver's list of recorded boxes grew.
    const bool asked = driver_.message_boxes().size() > boxes_before;
    EXPECT_EQ(asked, c.asks);
    if (asked) {
      EXPECT_EQ(driver_.message_boxes().back().text, u"Delete record?");
      EXPECT_EQ(driver_.message_boxes().back().caption, u"Confirm");
      EXPECT_EQ(driver_.message_boxes().back().flags, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
    }
    EXPECT_EQ(List().RowCount(), c.deletes ? 1 : 2);
    if (c.deletes) {
      EXPECT_TRUE(app_->Selection().selected.empty());
    }
    // Each case runs its own app. The journal is emptied after closing so the next case adds its
    // two entries to an empty store.
    EndApp();
    driver_.RunUntilIdle();
    DbJournal journal;
    journal.Open(0);
    while (CEOID oid = journal.SeekFirst()) journal.DeleteRecord(oid);
    journal.CloseDb();
  }
}

// The one selected row is copied; the copy carries the same text, so it sorts next to its
// original.
TEST_F(MainWindowTest, CopyDuplicatesEverySelectedEntry) {
  AddEntry({u"one", 2024, 1, 1});
  AddEntry({u"two", 2024, 1, 2});
  StartApp();
  TapRow(0);
  SendMessageW(MainWindow(), WM_COMMAND, res::kCmdCopy, 0);
  driver_.RunUntilIdle();
  const auto rows = ListRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], rows[1]) << "the copy sorts beside its original";
  EXPECT_TRUE(driver_.message_boxes().empty()) << "copy asks nothing";
}

// Sends the new-menu notification with an empty popup menu, then checks that the window added
// exactly one item with the expected command id and text.
TEST_F(MainWindowTest, TheNewMenuGetsTheJournalItem) {
  StartApp();
  HMENU menu = CreatePopupMenu();
  NMNEWMENU notice{};
  notice.hdr.hwndFrom = SHFindMenuBar(MainWindow());
  notice.hdr.code = NMN_GETAPPREGKEY;
  notice.hMenu = menu;
  SendMessageW(MainWindow(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
  ASSERT_EQ(GetMenuItemCount(menu), 1);
  EXPECT_EQ(GetMenuItemID(menu, 0), res::kCmdNewMenuItem);
  WCHAR text[40] = {};
  GetMenuStringW(menu, 0, text, 40, MF_BYPOSITION);
  EXPECT_EQ(std::u16string(text), u"Orvan Journal");
  DestroyMenu(menu);
}

// An entry added after start stays out of the list until the helper program posts the sync message
// to the journal window of this device root.
TEST_F(MainWindowTest, SyncEndPostedFromAnotherProcessRefillsTheList) {
  AddEntry({u"before", 2024, 1, 1});
  StartApp();
  ASSERT_EQ(List().RowCount(), 1);
  AddEntry({u"synced", 2024, 1, 2});
  driver_.RunUntilIdle();
  EXPECT_EQ(List().RowCount(), 1) << "nothing refills before the sync ends";
  // The helper posts and exits, and the message arrives asynchronously. The loop polls up to 100
  // times, 20 ms apart, about two seconds in all.
  ASSERT_EQ(RunProgram({POST_TO_JOURNAL, root_.path().string(), "0x465", "2", "0"}), 0);
  for (int i = 0; i < 100 && List().RowCount() != 2; ++i) {
    driver_.RunUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(List().RowCount(), 2);
}

// First checks that a refill with nothing open focuses the list. Then, with the entry editor open,
// a second refill posted from inside the editor's loop must leave the keyboard focus in the
// editor.
TEST_F(MainWindowTest, SyncEndRefillLeavesTheKeyboardInAnOpenEditor) {
  const CEOID oid = AddEntry({u"open", 2024, 1, 1});
  StartApp();
  // Makes the entry current, so the refill has a row to focus and the Edit command has an entry to
  // open.
  app_->Selection().current = oid;
  // With nothing open over the list, a refill focuses its current row.
  SetFocus(MainWindow());
  // A wParam of 2 ends a sync, as the wait-cursor test below shows.
  PostMessageW(MainWindow(), journal_window::WM_JOURNAL_SYNCSTATE, 2, 0);
  driver_.RunUntilIdle();
  EXPECT_EQ(GetFocus(), List().GetHwnd());
  HWND editor = 0, focus_before = 0, focus_root = 0, focus_after = 0;
  // Runs inside the editor's modal loop. It records the editor, the focused control and that
  // control's top-level window, then posts the refill, which the same loop handles before the next
  // step.
  driver_.Then([&] {
    editor = DialogRoute<EntryEditor>::Running()->GetHwnd();
    focus_before = GetFocus();
    focus_root = GetAncestor(focus_before, GA_ROOT);
    PostMessageW(MainWindow(), journal_window::WM_JOURNAL_SYNCSTATE, 2, 0);
  });
  // Reads the focus after the refill, then closes the editor so the Edit command returns.
  driver_.Then([&] {
    focus_after = GetFocus();
    EXPECT_TRUE(driver_.PressTitleOk());
  });
  // Posted rather than sent, so RunUntilIdle dispatches it and the queued steps run inside the
  // editor's loop.
  PostMessageW(MainWindow(), WM_COMMAND, MAKEWPARAM(res::kCmdEdit, 0), 0);
  driver_.RunUntilIdle();
  ASSERT_NE(editor, 0u);
  // Before the refill, the focus was on a control inside the editor.
  EXPECT_EQ(focus_root, editor);
  EXPECT_EQ(focus_after, focus_before) << "the refill took the keyboard from the editor";
}

// Twenty-eight entries overflow the list, and the last row is selected. The input panel is then
// raised and lowered; each time, the list must reach the client bottom, stay above a raised panel,
// keep the focused last row on the visible page, and have its two columns fill the client width
// less a scroll bar.
TEST_F(MainWindowTest, TheListFollowsTheInputPanelAndKeepsTheFocusedRowInView) {
  for (int day = 1; day <= 28; ++day) AddEntry({u"day", 2024, 3, day});
  // The panel starts down, so the first iteration raises it.
  SipShowIM(SIPF_OFF);
  StartApp();
  List().SelectEntry(List().Row(List().RowCount() - 1).oid);
  driver_.RunUntilIdle();
  for (const bool up : {true, false}) {
    SCOPED_TRACE(up ? "raised" : "lowered");
    SipShowIM(up ? SIPF_ON : SIPF_OFF);
    driver_.RunUntilIdle();
    RECT client{};
    GetClientRect(MainWindow(), &client);
    RECT list{};
    GetWindowRect(List().GetHwnd(), &list);
    // The client bottom in screen coordinates, to compare with the list's window rectangle.
    POINT bottom{0, client.bottom};
    ClientToScreen(MainWindow(), &bottom);
    EXPECT_EQ(list.bottom, bottom.y) << "the list reaches the window's bottom";
    SIPINFO sip;
    SipGetInfo(&sip);
    if (up) {
      EXPECT_LE(list.bottom, sip.rcSipRect.top) << "the panel does not cover the list";
    }
    const int focused = List().GetNextItem(-1, LVNI_FOCUSED);
    EXPECT_EQ(focused, List().RowCount() - 1);
    // The visible rows run from the top index up to, but not including, top index plus rows per
    // page.
    EXPECT_LT(focused, List().GetTopIndex() + List().GetCountPerPage());
    RECT client_list{};
    GetClientRect(List().GetHwnd(), &client_list);
    // The columns fill the list's client width less a vertical scroll bar's width.
    EXPECT_EQ(List().GetColumnWidth(0) + List().GetColumnWidth(1), client_list.right - GetSystemMetrics(SM_CXVSCROLL));
  }
}

// Posts sync states in order. After 1 and after 7 the wait cursor is shown, 2 removes it, and 0
// keeps it off; the cursor is read after each message is handled.
TEST_F(MainWindowTest, SyncStartShowsTheWaitCursorAndItsEndRemovesIt) {
  StartApp();
  struct Step {
    WPARAM state;
    bool busy_after;
  };
  const Step steps[] = {{1, true}, {7, true}, {2, false}, {0, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.state);
    PostMessageW(MainWindow(), journal_window::WM_JOURNAL_SYNCSTATE, step.state, 0);
    driver_.RunUntilIdle();
    EXPECT_EQ(gui::IsWaitCursorShown(), step.busy_after);
  }
}

// The About box is modal, so a queued step reads its four static texts (controls 1001 to 1004:
// product, build, system and notice) and then closes it.
TEST_F(MainWindowTest, AboutBoxShowsTheProductBuildAndSystemLines) {
  StartApp();
  std::u16string product, build, system, notice;
  driver_.Then([&] {
    HWND about = driver_.FindByText(u"About");
    ASSERT_NE(about, 0u);
    product = driver_.Text(GetDlgItem(about, 1001));
    build = driver_.Text(GetDlgItem(about, 1002));
    system = driver_.Text(GetDlgItem(about, 1003));
    notice = driver_.Text(GetDlgItem(about, 1004));
    driver_.PressTitleOk();
  });
  SendMessageW(MainWindow(), WM_COMMAND, res::kCmdAbout, 0);
  driver_.RunUntilIdle();
  EXPECT_EQ(product, u"Journal v3.1");
  EXPECT_EQ(build, u"Build (2026.12)");
  EXPECT_EQ(system, u"Windows\u00AE CE 4.20");
  EXPECT_NE(notice.find(u"Copyright"), std::u16string::npos);
  EXPECT_EQ(driver_.FindByText(u"About"), 0u) << "OK closes the box";
}

// The helper posts a close request from another process. The test polls until the driver sees the
// quit, then checks that the exit code is 0 and that the main window is destroyed.
TEST_F(MainWindowTest, CloseRequestFromAnotherProcessEndsTheLoop) {
  StartApp();
  ASSERT_EQ(RunProgram({POST_TO_JOURNAL, root_.path().string(), "0x3FF", "0", "0"}), 0);
  for (int i = 0; i < 100 && !driver_.quit_seen(); ++i) {
    driver_.RunUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(driver_.quit_seen());
  EXPECT_EQ(driver_.quit_code(), 0);
  EXPECT_FALSE(IsWindow(MainWindow()));
}

}  // namespace
}  // namespace app_test
