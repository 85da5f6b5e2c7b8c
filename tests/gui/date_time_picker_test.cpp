// The date and time picker: values set and read (a date or none), what the
// format pictures show, and the user's changes by typing, keys, taps and
// the drop-down calendar, each reported to the parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "platform/gui/core/input.h"
#include "tests/gui/picker_fixture.h"

namespace gui_test {
namespace {

using DatePickerTest = PickerTest;

constexpr RECT kField{10, 10, 150, 32};

SYSTEMTIME Get(HWND picker, LRESULT* result = nullptr) {
  SYSTEMTIME st = Date(1999, 9, 9, 9, 9, 9);
  const LRESULT r = SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
  if (result != nullptr) *result = r;
  return st;
}
BOOL Set(HWND picker, const SYSTEMTIME& st) {
  return static_cast<BOOL>(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st)));
}
void SetFormat(HWND picker, const char16_t* picture) {
  SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(picture));
}

TEST_F(DatePickerTest, ValueSetIsReadBackWithItsWeekdayAndNoneLeavesTheStructureAlone) {
  HWND picker = Create(DATETIMEPICK_CLASSW, DTS_SHORTDATEFORMAT, kField);
  EXPECT_TRUE(Set(picker, Date(2026, 3, 7, 14, 5, 30)));
  LRESULT r = 0;
  SYSTEMTIME got = Get(picker, &r);
  EXPECT_EQ(r, GDT_VALID);
  EXPECT_TRUE(SameDateTime(got, Date(2026, 3, 7, 14, 5, 30)));
  EXPECT_EQ(got.wDayOfWeek, 6);  // a Saturday

  EXPECT_TRUE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0));
  got = Get(picker, &r);
  EXPECT_EQ(r, GDT_NONE);
  EXPECT_TRUE(SameDateTime(got, Date(1999, 9, 9, 9, 9, 9)));
  EXPECT_EQ(driver().Text(picker), u"");  // shown empty
  EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, 0), GDT_ERROR);

  // Setting a value shows the control again; nothing set programmatically
  // is reported as a change.
  EXPECT_TRUE(Set(picker, Date(2026, 12, 31)));
  EXPECT_EQ(driver().Text(picker), u"12/31/26");
  driver().RunUntilIdle();
  EXPECT_TRUE(notes_.empty());
}

TEST_F(DatePickerTest, DaysAndTimesThatDoNotExistAreRefused) {
  HWND picker = Create(DATETIMEPICK_CLASSW, DTS_SHORTDATEFORMAT, kField);
  ASSERT_TRUE(Set(picker, Date(2024, 2, 29)));  // a leap day is fine
  const SYSTEMTIME bad[] = {Date(2025, 2, 29), Date(2026, 4, 31), Date(2026, 13, 1), Date(2026, 0, 1),
                            Date(2026, 1, 0),  Date(2026, 1, 1, 24), Date(2026, 1, 1, 0, 60), Date(1600, 12, 31)};
  for (const auto& st : bad) {
    EXPECT_FALSE(Set(picker, st)) << st.wYear << "-" << st.wMonth << "-" << st.wDay << " " << st.wHour << ":" << st.wMinute;
    EXPECT_TRUE(SameDate(Get(picker), Date(2024, 2, 29)));
  }
}

TEST_F(DatePickerTest, FormatsShowTheValueAsThePictureSays) {
  struct Case {
    DWORD style;
    const char16_t* picture;  // null: the style's own format
    SYSTEMTIME value;
    const char16_t* shown;
  };
  const Case cases[] = {
      {DTS_SHORTDATEFORMAT, nullptr, Date(2026, 3, 7), u"3/7/26"},
      {DTS_LONGDATEFORMAT, nullptr, Date(2026, 3, 7), u"Saturday, March 07, 2026"},
      {DTS_TIMEFORMAT, nullptr, Date(2026, 3, 7, 14, 5, 9), u"2:05:09 PM"},
      {DTS_TIMEFORMAT, u"hh:mm tt", Date(2026, 3, 7, 14, 5), u"02:05 PM"},
      {DTS_TIMEFORMAT, u"hh:mm tt", Date(2026, 3, 7, 0, 30), u"12:30 AM"},
      {DTS_TIMEFORMAT, u"HH:mm", Date(2026, 3, 7, 9, 7), u"09:07"},
      {DTS_SHORTDATEFORMAT, u"dd MMM yyyy", Date(2026, 11, 2), u"02 Nov 2026"},
      {DTS_SHORTDATEFORMAT, u"'Day' d 'of' MMMM", Date(2026, 1, 15), u"Day 15 of January"},
      {DTS_SHORTDATEFORMAT, u"ddd M/d", Date(2026, 1, 15), u"Thu 1/15"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    HWND picker = Create(DATETIMEPICK_CLASSW, c.style, kField);
    if (c.picture != nullptr) SetFormat(picker, c.picture);
    ASSERT_TRUE(Set(picker, c.value));
    EXPECT_EQ(driver().Text(picker), c.shown) << "case " << i;
    DestroyWindow(picker);
  }
  // A null picture goes back to the style's format.
  HWND picker = Create(DATETIMEPICK_CLASSW, DTS_SHORTDATEFORMAT, kField);
  Set(picker, Date(2026, 3, 7));
  SetFormat(picker, u"yyyy");
  EXPECT_EQ(driver().Text(picker), u"2026");
  SendMessageW(picker, DTM_SETFORMATW, 0, 0);
  EXPECT_EQ(driver().Text(picker), u"3/7/26");
}

TEST_F(DatePickerTest, TypedDigitsFillAFieldThenMoveToTheNextAndEachChangeIsReported) {
  HWND picker = Create(DATETIMEPICK_CLASSW, DTS_TIMEFORMAT, kField);
  SetFormat(picker, u"hh:mm tt");
  Set(picker, Date(2026, 3, 7, 9, 30));
  TapAt(picker, 6, 11);  // the hour
  EXPECT_EQ(GetFocus(), picker);
  driver().Type(u"11");  // 1 could still become 10..12: waits for the second digit
  driver().Type(u"45");  // now in the minutes
  driver().Type(u"p");   // and the AM/PM marker
  driver().RunUntilIdle();
  EXPECT_EQ(driver().Text(picker), u"11:45 PM");
  SYSTEMTIME got = Get(picker);
  EXPECT_EQ(got.wHour, 23);
  EXPECT_EQ(got.wMinute, 45);
  EXPECT_TRUE(SameDate(got, Date(2026, 3, 7)));  // the day is kept

  // Every step that changed the value was reported with the new value:
  // 1 (1:30), 11 (11:30), 4 (11:04), 45 (11:45), PM (23:45).
  ASSERT_EQ(notes_.size(), 5u);
  const int hours[] = {1, 11, 11, 11, 23};
  const int minutes[] = {30, 30, 4, 45, 45};
  for (size_t i = 0; i < notes_.size(); ++i) {
    EXPECT_EQ(notes_[i].code, DTN_DATETIMECHANGE);
    EXPECT_EQ(notes_[i].from, picker);
    EXPECT_EQ(notes_[i].flags, static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(notes_[i].st.wHour, hours[i]) << i;
    EXPECT_EQ(notes_[i].st.wMinute, minutes[i]) << i;
  }
}

TEST_F(DatePickerTest, DigitsOutOfRangeStartTheFieldAgain) {
  HWND picker = Create(DATETIMEPICK_CLASSW, DTS_SHORTDATEFORMAT, kField);
  SetFormat(picker, u"MM/dd/yyyy");
  Set(picker, Date(2026, 2, 10));
  TapAt(picker, 6, 11);  // the month
  driver().Type(u"4");   // no month 4x: moves on to the day at once
  driver().Type(u"31");  // April has 30 days: 3, then 1 starts again
  driver().RunUntilIdle();
  EXPECT_TRUE(SameDate(Get(picker), Date(2026, 4, 1)));
  driver().PressKey(VK_RIGHT);
  driver().Type(u"2031");  // the year takes four digits
  driver().RunUntilIdle();
  EXPECT_TRUE(SameDate(Get(picker), Date(2031, 4, 1)));
  EXPECT_EQ(driver().Text(picker), u"04/01/2031");
}

TEST_F(DatePickerTest, UpAndDownKeysStepTheSelectedFieldAndWrapAround) {
  HWND picker = Create(DATETIMEPICK_CLASSW, DTS_SHORTDATEFORMAT, kField);
  Set(picker, Date(2026, 1, 31, 8, 15));
  TapAt(picker, 6, 11);  // the month
  driver().PressKey(VK_UP);
  driver().RunUntilIdle();
  EXPECT_TRUE(SameDate(Get(picker), Date(2026, 2, 28)));  // the day is clamped into February
  driver().PressKey(VK_RIGHT);                             // the day
  driver().PressKey(VK_UP);                                // past the month's last day: back to 1
  driver().RunUntilIdle();
  EXPECT_TRUE(SameDate(Get(picker), Date(2026, 2, 1)));
  driver().PressKey(VK_LEFT);  // the month again
  driver().PressKey(VK_DOWN);
  driver().PressKey(VK_DOWN);  // January, then December
  driver().RunUntilIdle();
  const SYSTEMTIME got = Get(picker);
  EXPECT_TRUE(SameDate(got, Date(2026, 12, 1)));
  EXPECT_EQ(got.wHour, 8);  // the time of day stays
  EXPECT_EQ(got.wMinute, 15);
  EXPECT_EQ(notes_.size(), 4u);
  EXPECT_TRUE(SameDate(notes_.back().st, Date(2026, 12, 1)));
}

TEST_F(DatePickerTest, SpinButtonsOfATimePickerStepTheSelectedField) {
  HWND picker = Create(DATETIMEPICK_CLASSW, DTS_TIMEFORMAT, kField);
  SetFormat(picker, u"hh:mm tt");
  Set(picker, Date(2026, 3, 7, 11, 0));
  const int right = kField.right - kField.left;
  TapAt(picker, right - 8, 3);  // the upper half: up
  EXPECT_EQ(Get(picker).wHour, 12);
  EXPECT_EQ(driver().Text(picker), u"12:00 PM");
  TapAt(picker, right - 8, 19);  // the lower half: down
  EXPECT_EQ(Get(picker).wHour, 11);
  EXPECT_EQ(Codes(), (std::vector<UINT>{DTN_DATETIMECHANGE, DTN_DATETIMECHANGE}));
}

TEST_F(DatePickerTest, AnEmptyPickerComesBackWhenTappedAndTheNoneBoxSwitchesItOff) {
  HWND plain = Create(DATETIMEPICK_CLASSW, DTS_SHORTDATEFORMAT, kField);
  Set(plain, Date(2026, 5, 20));
  SendMessageW(plain, DTM_SETSYSTEMTIME, GDT_NONE, 0);
  TapAt(plain, 30, 11);
  LRESULT r = 0;
  EXPECT_TRUE(SameDate(Get(plain, &r), Date(2026, 5, 20)));
  EXPECT_EQ(r, GDT_VALID);
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0].flags, static_cast<DWORD>(GDT_VALID));

  notes_.clear();
  HWND with_box = Create(DATETIMEPICK_CLASSW, DTS_SHORTDATEFORMAT | DTS_SHOWNONE, RECT{10, 40, 150, 62}, 101);
  Set(with_box, Date(2026, 5, 20));
  TapAt(with_box, 7, 11);  // the check box
  Get(with_box, &r);
  EXPECT_EQ(r, GDT_NONE);
  TapAt(with_box, 7, 11);
  Get(with_box, &r);
  EXPECT_EQ(r, GDT_VALID);
  ASSERT_EQ(notes_.size(), 2u);
  EXPECT_EQ(notes_[0].flags, static_cast<DWORD>(GDT_NONE));
  EXPECT_EQ(notes_[1].flags, static_cast<DWORD>(GDT_VALID));
  EXPECT_TRUE(SameDate(notes_[1].st, Date(2026, 5, 20)));
}

TEST_F(DatePickerTest, TheDropDownCalendarPicksADayAndKeepsTheTime) {
  HWND picker = Create(DATETIMEPICK_CLASSW, DTS_SHORTDATEFORMAT, kField);
  Set(picker, Date(2026, 1, 5, 14, 30));
  const int right = kField.right - kField.left;
  TapAt(picker, right - 8, 11);  // the arrow
  HWND calendar = static_cast<HWND>(SendMessageW(picker, DTM_GETMONTHCAL, 0, 0));
  ASSERT_NE(calendar, 0u);
  EXPECT_TRUE(IsWindowVisible(calendar));
  SYSTEMTIME shown{};
  SendMessageW(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&shown));
  EXPECT_TRUE(SameDate(shown, Date(2026, 1, 5)));

  // January 2026 starts on a Thursday: the 20th is in the fourth week's
  // Tuesday column. Cells are 24x16 under a 20-pixel title and a 16-pixel
  // weekday row, inside a 2-pixel margin, the grid centred.
  RECT client;
  GetClientRect(calendar, &client);
  const int left = std::max(2, static_cast<int>(client.right - 7 * 24) / 2);
  TapAt(calendar, left + 2 * 24 + 12, 2 + 20 + 16 + 3 * 16 + 8);

  EXPECT_EQ(SendMessageW(picker, DTM_GETMONTHCAL, 0, 0), 0);
  EXPECT_FALSE(IsWindowVisible(calendar));
  const SYSTEMTIME got = Get(picker);
  EXPECT_TRUE(SameDate(got, Date(2026, 1, 20)));
  EXPECT_EQ(got.wHour, 14);
  EXPECT_EQ(got.wMinute, 30);
  EXPECT_EQ(Codes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP, DTN_DATETIMECHANGE}));
  EXPECT_EQ(driver().Text(picker), u"1/20/26");
}

TEST_F(DatePickerTest, ATapOutsideTheDropDownClosesItWithoutAChange) {
  HWND picker = Create(DATETIMEPICK_CLASSW, DTS_SHORTDATEFORMAT, kField);
  Set(picker, Date(2026, 1, 5));
  TapAt(picker, kField.right - kField.left - 8, 11);
  ASSERT_NE(SendMessageW(picker, DTM_GETMONTHCAL, 0, 0), 0);
  driver().Tap(220, 280);  // on the parent
  driver().RunUntilIdle();
  EXPECT_EQ(SendMessageW(picker, DTM_GETMONTHCAL, 0, 0), 0);
  EXPECT_TRUE(SameDate(Get(picker), Date(2026, 1, 5)));
  EXPECT_EQ(Codes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));
}

}  // namespace
}  // namespace gui_test
