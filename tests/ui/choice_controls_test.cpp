// The control objects the user picks values from: the list box, the combo
// box, the month calendar and the date and time picker, each driven through
// its object and read back from its real window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/system_time.h"
#include "tests/ui/control_fixture.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/date_time_picker.h"
#include "ui/controls/list_box.h"
#include "ui/controls/month_calendar.h"

namespace {

// Every control in this file is created with this id, and CommandCodes keeps only the parent's
// WM_COMMAND entries whose low word equals it, so a control created under another id would report
// nothing here.
constexpr UINT kControlId = 774;

// Hour, minute and second default to zero, so a date-only value such as Time(2024, 2, 29) is
// midnight of that day, which is what the calendar cases expect back.
SYSTEMTIME Time(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return testing_support::MakeSystemTime(year, month, day, hour, minute, second);
}

// Date and time fields only: the controls fill in the day of the week.
void ExpectSameTime(const SYSTEMTIME& actual, const SYSTEMTIME& expected) {
  // wMilliseconds is not compared either, so exactly the six fields that Time sets take part in
  // the check.
  EXPECT_EQ(actual.wYear, expected.wYear);
  EXPECT_EQ(actual.wMonth, expected.wMonth);
  EXPECT_EQ(actual.wDay, expected.wDay);
  EXPECT_EQ(actual.wHour, expected.wHour);
  EXPECT_EQ(actual.wMinute, expected.wMinute);
  EXPECT_EQ(actual.wSecond, expected.wSecond);
}

using ui_test::TextOf;

// Adds to the shared fixture a CommandCodes bound to kControlId and const and non-const access to
// the one global recorder that logs the parent's messages.
class ChoiceControlTest : public ui_test::ControlObjectTest {
 protected:
  // Takes no argument and so hides the base version; the codes come back in the order the parent
  // received them.
  std::vector<UINT> CommandCodes() const { return ui_test::ControlObjectTest::CommandCodes(kControlId); }
  const gui_test::Recorder& rec() const { return gui_test::TheRecorder(); }
  gui_test::Recorder& rec() { return gui_test::TheRecorder(); }
};

// ---- ListBox ---------------------------------------------------------------------

class ListBoxTest : public ChoiceControlTest {
 protected:
  // A sorted list as the list editing panel makes it.
  void MakeSorted(DWORD extra = 0) {
    // LBS_SORT makes the list order the names itself, and LBS_NOTIFY is what lets a tap send
    // LBN_SELCHANGE to the parent; extra lets the multiple-selection test add LBS_MULTIPLESEL.
    ASSERT_TRUE(list_.Create(parent_, kControlId, RECT{0, 30, 240, 200}, WS_VISIBLE | LBS_SORT | LBS_NOTIFY | extra));
    // The names go in out of alphabetical order, so the indexes the tests read prove the sorting;
    // AddString gives the new index, and LB_ERR is negative.
    for (const char16_t* name : {u"Personal", u"Holiday", u"Business", u"Phone call", u"Gifts"})
      ASSERT_GE(list_.AddString(name), 0);
  }
  // Goes through GetItemText into a WString; when the index is out of range the text comes back
  // empty, as the stale-text check below shows.
  std::u16string ItemText(int index) const {
    WString text;
    list_.GetItemText(index, &text);
    return text.CStr();
  }
  ListBox list_;
};

// After sorting, the indexes are Business 0, Gifts 1, Holiday 2, Personal 3 and Phone call 4.
// Personal comes before Phone call because 'e' sorts before 'h'.
TEST_F(ListBoxTest, SortedItemsWithTheirTexts) {
  MakeSorted();
  ASSERT_EQ(list_.GetCount(), 5);
  const std::vector<std::u16string> expected = {u"Business", u"Gifts", u"Holiday", u"Personal", u"Phone call"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ItemText(i), expected[static_cast<size_t>(i)]);
    // The reported length must equal the number of UTF-16 units, for example 10 for "Phone call".
    EXPECT_EQ(list_.GetItemTextLength(i), static_cast<int>(expected[static_cast<size_t>(i)].size()));
  }
  // The buffer is seeded with text so that the empty check after the call proves GetItemText
  // clears its output on failure; index 5 is one past the last item.
  WString missing(u"stale");
  EXPECT_EQ(list_.GetItemText(5, &missing), LB_ERR);
  EXPECT_TRUE(missing.IsEmpty());
  EXPECT_EQ(list_.GetItemTextLength(-1), LB_ERR);

  // Reset removes the items and the selection with them, so GetCurrentSelection falls back to
  // LB_ERR.
  list_.Reset();
  EXPECT_EQ(list_.GetCount(), 0);
  EXPECT_EQ(list_.GetCurrentSelection(), LB_ERR);
}

// With the sorted list Business 0, Gifts 1, Holiday 2, Personal 3 and Phone call 4, each prefix
// selects the first item that starts with it, and a miss returns LB_ERR and leaves the selection
// alone.
TEST_F(ListBoxTest, SelectByPrefix) {
  MakeSorted();
  struct Case {
    const char16_t* prefix;
    int expected_result;
    int expected_current;
  };
  // Each case starts from the selection the one before left.
  const Case cases[] = {
      {u"Ho", 2, 2},
      {u"p", 3, 3},           // the first of two, ignoring case
      {u"PHONE", 4, 4},
      {u"Phone calls", LB_ERR, 4},  // longer than every item: nothing changes
      {u"x", LB_ERR, 4},
      {u"", 0, 0},            // an empty prefix matches the first item
  };
  for (const Case& c : cases) {
    // Converts each char16_t unit to char, which is enough for these ASCII prefixes so that a
    // failure names its case; the empty prefix gives an empty trace.
    SCOPED_TRACE(std::string(c.prefix, c.prefix + std::char_traits<char16_t>::length(c.prefix)));
    EXPECT_EQ(list_.SelectByPrefix(c.prefix), c.expected_result);
    EXPECT_EQ(list_.GetCurrentSelection(), c.expected_current);
  }
  // Searching after an item finds the next match, going round.
  EXPECT_EQ(list_.SelectByPrefix(u"p", 3), 4);
  // The search starts after index 4, which is the last item, so it wraps to 0, passes Business,
  // Gifts and Holiday, and stops at Personal, index 3.
  EXPECT_EQ(list_.SelectByPrefix(u"p", 4), 3);
}

TEST_F(ListBoxTest, CurrentSelectionAndSelectionState) {
  MakeSorted();
  // A newly filled single-selection list has nothing selected.
  EXPECT_EQ(list_.GetCurrentSelection(), LB_ERR);
  // On success SetCurrentSelection returns the index it selected.
  EXPECT_EQ(list_.SetCurrentSelection(1), 1);
  EXPECT_EQ(list_.GetCurrentSelection(), 1);
  EXPECT_GT(list_.GetSelectionState(1), 0);
  EXPECT_EQ(list_.GetSelectionState(0), 0);
  EXPECT_EQ(list_.GetSelectionState(9), LB_ERR);
  // Index 9 is past the five items; the failed call keeps item 1 selected, as the next check
  // shows.
  EXPECT_EQ(list_.SetCurrentSelection(9), LB_ERR);
  EXPECT_EQ(list_.GetCurrentSelection(), 1);
  // An index of -1 clears the selection, so item 1's state also drops to 0.
  list_.SetCurrentSelection(-1);
  EXPECT_EQ(list_.GetCurrentSelection(), LB_ERR);
  EXPECT_EQ(list_.GetSelectionState(1), 0);
  EXPECT_EQ(list_.SelectRange(0, 2, TRUE), LB_ERR) << "ranges need a multiple-selection list";
}

// Item data is stored by the list beside each item, so it stays with its text when the sort order
// moves items around.
TEST_F(ListBoxTest, ItemDataFollowsItsItem) {
  MakeSorted();
  // Record ids as the categories page keeps them, set by text.
  const struct {
    const char16_t* name;
    LPARAM oid;
  } records[] = {{u"Business", 0x01000010}, {u"Holiday", 0x01000022}, {u"Phone call", 0x7FFFFFF0}};
  for (const auto& r : records) {
    // The full name is used as a prefix to find each index; this also moves the current selection,
    // which the test does not check.
    const int index = list_.SelectByPrefix(r.name);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(list_.SetItemData(index, r.oid));
  }
  // Sorted positions: Business is 0, Holiday is 2 and Phone call is 4.
  EXPECT_EQ(list_.GetItemData(0), 0x01000010);
  EXPECT_EQ(list_.GetItemData(1), 0) << "never set";
  EXPECT_EQ(list_.GetItemData(2), 0x01000022);
  EXPECT_EQ(list_.GetItemData(4), 0x7FFFFFF0);

  // An item added in front moves the others, their data with them.
  list_.AddString(u"Anniversary");
  // Anniversary sorts before Business, so every old item moves down by one: Business goes from 0
  // to 1 and Phone call from 4 to 5, and their data moves with them.
  EXPECT_EQ(ItemText(1), u"Business");
  EXPECT_EQ(list_.GetItemData(1), 0x01000010);
  EXPECT_EQ(list_.GetItemData(5), 0x7FFFFFF0);

  // There are now six items, 0 to 5, so index 6 fails both to set and to read.
  EXPECT_FALSE(list_.SetItemData(6, 1));
  EXPECT_EQ(list_.GetItemData(6), LB_ERR);
}

TEST_F(ListBoxTest, MultipleSelectionRangesAndCaret) {
  MakeSorted(LBS_MULTIPLESEL);
  // The range is inclusive at both ends, so 1 to 3 selects Gifts, Holiday and Personal, as the
  // expected vector shows.
  EXPECT_NE(list_.SelectRange(1, 3, TRUE), LB_ERR);
  const std::vector<int> selected = {0, 1, 1, 1, 0};
  // Any positive selection state counts as 1, so only selected versus not selected is compared.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list_.GetSelectionState(i) > 0 ? 1 : 0, selected[static_cast<size_t>(i)]) << i;
  // Clearing the one-item range 2 to 2 leaves item 3 selected.
  EXPECT_NE(list_.SelectRange(2, 2, FALSE), LB_ERR);
  EXPECT_EQ(list_.GetSelectionState(2), 0);
  EXPECT_GT(list_.GetSelectionState(3), 0);

  // In a multiple-selection list the match still returns its index, and the caret and the
  // selection both land on it.
  EXPECT_EQ(list_.SelectByPrefix(u"Ph"), 4);
  EXPECT_EQ(list_.GetCaretIndex(), 4);
  EXPECT_GT(list_.GetSelectionState(4), 0);
  EXPECT_EQ(list_.SelectByPrefix(u"Bu"), 0);
  EXPECT_EQ(list_.GetCaretIndex(), 0);

  list_.Reset();
  EXPECT_EQ(list_.GetCaretIndex(), LB_ERR) << "an empty list has no caret";
}

TEST_F(ListBoxTest, TapReportsSelectionChangeToTheParent) {
  MakeSorted();
  // Lets pending messages run first, so the list is settled before the row rectangle is read and
  // tapped.
  driver().RunUntilIdle();
  RECT row{};
  ASSERT_NE(list_.Send(LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row)), LB_ERR);
  // The point is 10 pixels in from the row's left edge and halfway down row 2, which is Holiday.
  ASSERT_TRUE(driver().TapClient(list_.GetHwnd(), POINT{row.left + 10, (row.top + row.bottom) / 2}));
  driver().RunUntilIdle();
  EXPECT_EQ(list_.GetCurrentSelection(), 2);
  const std::vector<UINT> codes = CommandCodes();
  // Other notifications may arrive with it, so the test only requires LBN_SELCHANGE to be among
  // them.
  EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<UINT>(LBN_SELCHANGE)), codes.end());
}

// ---- ComboBox --------------------------------------------------------------------

class ComboBoxTest : public ChoiceControlTest {
 protected:
  // There is no CBS_SORT, so the indexes follow the order of adding: Low 0, Normal 1, High 2.
  void Make(DWORD kind) {
    ASSERT_TRUE(combo_.Create(parent_, kControlId, RECT{80, 30, 240, 110}, WS_VISIBLE | kind));
    for (const char16_t* item : {u"Low", u"Normal", u"High"}) ASSERT_GE(combo_.AddString(item), 0);
  }
  ComboBox combo_;
};

TEST_F(ComboBoxTest, FindExactMatchesWholeTextsOnly) {
  Make(CBS_DROPDOWNLIST);
  // "Normal priority" becomes index 3 and starts with "Normal", so finding "Normal" at 1 shows
  // that only a whole-text match counts.
  combo_.AddString(u"Normal priority");
  struct Case {
    const char16_t* text;
    int start_after;
    int expected;
  };
  const Case cases[] = {
      {u"Normal", -1, 1},
      {u"normal", -1, 1},  // ignoring case
      {u"HIGH", -1, 2},
      {u"Norm", -1, CB_ERR},  // a prefix is not a match
      {u"Normal priority", -1, 3},
      {u"Low", 0, 0},  // searching after the only match comes round to it
      {u"", -1, CB_ERR},
      {u"<Select>", -1, CB_ERR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    // A start_after of -1 searches from the first item. Starting after 0 with "Low" goes round the
    // list and finds index 0 again.
    EXPECT_EQ(combo_.FindExact(c.text, c.start_after), c.expected);
  }
}

TEST_F(ComboBoxTest, SelectionShowsItsTextInTheField) {
  Make(CBS_DROPDOWNLIST);
  EXPECT_EQ(combo_.GetCount(), 3);
  EXPECT_EQ(combo_.GetCurrentSelection(), CB_ERR);
  // The call returns the index it selected, and the field then shows that item's text.
  EXPECT_EQ(combo_.SetCurrentSelection(2), 2);
  EXPECT_EQ(combo_.GetCurrentSelection(), 2);
  EXPECT_EQ(TextOf(combo_), u"High");
  WString item;
  // The return value is the text length: 6 for "Normal".
  EXPECT_EQ(combo_.GetItemText(1, &item), 6);
  EXPECT_EQ(std::u16string(item.CStr()), u"Normal");
  // Index 3 is past the three items; the "Normal" left in item by the call before is cleared.
  EXPECT_EQ(combo_.GetItemText(3, &item), CB_ERR);
  EXPECT_TRUE(item.IsEmpty());
  EXPECT_EQ(combo_.SetCurrentSelection(7), CB_ERR);

  // Reset empties both the list and the text shown in the field.
  combo_.Reset();
  EXPECT_EQ(combo_.GetCount(), 0);
  EXPECT_EQ(combo_.GetCurrentSelection(), CB_ERR);
  EXPECT_EQ(TextOf(combo_), u"");
}

TEST_F(ComboBoxTest, EditRangeSelectsInTheEditField) {
  Make(CBS_DROPDOWN);
  // "15 minutes" is 10 characters long, which is why an open end below resolves to 10.
  combo_.SetText(u"15 minutes");
  // An end of -1 stands for the end of the text, so (3, -1) selects characters 3 to 10.
  ASSERT_TRUE(combo_.SetEditSelection(3, -1));
  DWORD start = 0;
  DWORD end = 0;
  combo_.Send(CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(end, 10u);
  ASSERT_TRUE(combo_.SetEditSelection(0, 2));
  combo_.Send(CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 2u);
}

// CBS_DROPDOWNLIST has no edit field, so there is no text range to select and the call reports
// failure.
TEST_F(ComboBoxTest, EditRangeNeedsAnEditField) {
  Make(CBS_DROPDOWNLIST);
  EXPECT_FALSE(combo_.SetEditSelection(0, -1));
}

TEST_F(ComboBoxTest, ShowDropDownOpensAndClosesTheList) {
  Make(CBS_DROPDOWN);
  EXPECT_FALSE(combo_.IsDroppedDown());
  combo_.ShowDropDown(TRUE);
  // Each change is followed by RunUntilIdle so that the state read and the notifications to the
  // parent have gone through first.
  driver().RunUntilIdle();
  EXPECT_TRUE(combo_.IsDroppedDown());
  combo_.ShowDropDown(FALSE);
  driver().RunUntilIdle();
  EXPECT_FALSE(combo_.IsDroppedDown());
  // Opening must have produced CBN_DROPDOWN and closing CBN_CLOSEUP; other codes may appear among
  // them.
  const std::vector<UINT> codes = CommandCodes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<UINT>(CBN_DROPDOWN)), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<UINT>(CBN_CLOSEUP)), codes.end());
}

// ---- MonthCalendar ---------------------------------------------------------------

TEST_F(ChoiceControlTest, MonthCalendarSelectionRoundTrips) {
  MonthCalendar calendar;
  ASSERT_TRUE(calendar.Create(parent_, kControlId, RECT{0, 0, 200, 180}, WS_VISIBLE | WS_BORDER));
  // Seeded with -1 values so that the checks that follow prove GetMinimumRect writes a left and
  // top of 0.
  RECT need{-1, -1, 0, 0};
  ASSERT_TRUE(calendar.GetMinimumRect(&need));
  EXPECT_EQ(need.left, 0);
  EXPECT_EQ(need.top, 0);
  // These are loose lower bounds: more than 10 pixels for each of seven day columns and each of
  // six week rows.
  EXPECT_GT(need.right, 7 * 10) << "seven day columns";
  EXPECT_GT(need.bottom, 6 * 10) << "six week rows";

  struct Case {
    SYSTEMTIME set;
    bool accepted;
    SYSTEMTIME expected;
  };
  // The cases run on one calendar. A rejected date keeps the previous case's selection: 2023 has
  // no 29 February, so 2024-02-29 stays, and month 13 leaves 1999-12-31.
  const Case cases[] = {
      {Time(2024, 2, 29, 17, 45), true, Time(2024, 2, 29)},  // the time is dropped
      {Time(2023, 2, 29), false, Time(2024, 2, 29)},         // no such day: unchanged
      {Time(1999, 12, 31), true, Time(1999, 12, 31)},
      {Time(2026, 13, 1), false, Time(1999, 12, 31)},
  };
  for (const Case& c : cases) {
    // Every case has a different year, so the year alone identifies a failing case.
    SCOPED_TRACE(c.set.wYear);
    EXPECT_EQ(calendar.SetSelection(c.set), c.accepted ? TRUE : FALSE);
    SYSTEMTIME got;
    ASSERT_TRUE(calendar.GetSelection(&got));
    ExpectSameTime(got, c.expected);
  }
  // GetSelection fails when it has nowhere to write.
  EXPECT_FALSE(calendar.GetSelection(nullptr));
}

// ---- DateTimePicker --------------------------------------------------------------

TEST_F(ChoiceControlTest, TimePickerShowsAndReturnsTheValueSet) {
  DateTimePicker picker;
  // DTS_TIMEFORMAT makes the picker show and edit a time rather than a date.
  ASSERT_TRUE(picker.Create(parent_, kControlId, RECT{80, 40, 240, 60}, WS_VISIBLE | DTS_TIMEFORMAT));
  // In this format hh is the 12-hour hour with a leading zero, mm the minutes and tt the AM/PM
  // marker. So 14:05 shows as 02:05 and 0:30 as 12:30.
  ASSERT_TRUE(picker.SetFormat(u"hh:mm tt"));
  struct Case {
    SYSTEMTIME value;
    const char16_t* shown;
  };
  const Case cases[] = {
      {Time(2026, 3, 7, 14, 5), u"02:05 PM"},
      {Time(2026, 3, 7, 0, 30), u"12:30 AM"},
      {Time(2027, 12, 31, 23, 59, 58), u"11:59 PM"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(picker.SetTime(c.value));
    SYSTEMTIME got;
    EXPECT_EQ(picker.GetTime(&got), GDT_VALID);
    // The seconds come back even though the format does not show them: 58 for the last case.
    ExpectSameTime(got, c.value);
    EXPECT_EQ(TextOf(picker), c.shown);
  }
  // Another picture shows the same value differently.
  ASSERT_TRUE(picker.SetFormat(u"HH'h'mm"));
  // HH is the 24-hour hour and 'h' is a quoted literal, so the last value set, 23:59:58, reads
  // 23h59.
  EXPECT_EQ(TextOf(picker), u"23h59");

  // 2026 has no 30 February, so SetTime fails and the picker keeps 2027-12-31 23:59:58.
  EXPECT_FALSE(picker.SetTime(Time(2026, 2, 30, 10, 0)));
  SYSTEMTIME kept;
  EXPECT_EQ(picker.GetTime(&kept), GDT_VALID);
  ExpectSameTime(kept, Time(2027, 12, 31, 23, 59, 58));
  // With no place to write the value, GetTime gives GDT_ERROR rather than a state.
  EXPECT_EQ(picker.GetTime(nullptr), GDT_ERROR);
  // None of the calls above produced a WM_COMMAND at the parent.
  EXPECT_TRUE(CommandCodes().empty());
}

TEST_F(ChoiceControlTest, NoDateOnlyWhereThePickerShowsTheNoneBox) {
  struct Case {
    DWORD style;
    BOOL none_taken;
  };
  // Each case builds a fresh picker under the same id, with and without DTS_SHOWNONE.
  for (const Case& c : {Case{DTS_SHOWNONE, TRUE}, Case{0, FALSE}}) {
    SCOPED_TRACE(c.style);
    DateTimePicker picker;
    ASSERT_TRUE(picker.Create(parent_, kControlId, RECT{80, 40, 240, 60}, WS_VISIBLE | c.style));
    const SYSTEMTIME day = Time(2026, 6, 1, 9, 30);
    ASSERT_TRUE(picker.SetTime(day));
    // Only the style with DTS_SHOWNONE accepts the no-date state.
    EXPECT_EQ(picker.SetNone(), c.none_taken);
    // Seeded with a date neither case sets, so the check after GDT_NONE shows that GetTime wrote
    // nothing.
    SYSTEMTIME got = Time(1990, 1, 1);
    if (c.none_taken) {
      EXPECT_EQ(picker.GetTime(&got), GDT_NONE);
      ExpectSameTime(got, Time(1990, 1, 1));  // left as it was
      ASSERT_TRUE(picker.SetTime(day));       // a value again ends the no-date state
    }
    // Without DTS_SHOWNONE the failed SetNone leaves the 9:30 value in place; with it, the second
    // SetTime has brought the value back.
    EXPECT_EQ(picker.GetTime(&got), GDT_VALID);
    ExpectSameTime(got, day);
  }
}

}  // namespace
