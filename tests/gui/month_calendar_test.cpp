// The month calendar: the selection set and read, the minimum size, and
// the user's taps on days and arrows with the notifications they send.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gui/core/input.h"
#include "tests/gui/picker_fixture.h"

namespace gui_test {
namespace {

class MonthCalendarTest : public PickerTest {
 protected:
  // A calendar at its minimum size showing `day` (today fixed on 2026-01-14).
  HWND Calendar(const SYSTEMTIME& day) {
    RECT need{};
    HWND cal = Create(MONTHCAL_CLASSW, 0, RECT{0, 0, 10, 10});
    SendMessageW(cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
    MoveWindow(cal, 4, 4, need.right, need.bottom, TRUE);
    const SYSTEMTIME today = Date(2026, 1, 14);
    SendMessageW(cal, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&today));
    EXPECT_TRUE(SendMessageW(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&day)));
    driver().RunUntilIdle();
    return cal;
  }
  SYSTEMTIME Selected(HWND cal) {
    SYSTEMTIME st{};
    SendMessageW(cal, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    return st;
  }
  // The layout the control draws: a 2-pixel margin, a 20-pixel title with
  // the arrows at its ends, a 16-pixel weekday row, then six weeks of
  // 24x16 cells, the grid centred.
  static int GridLeft(HWND cal) {
    RECT client;
    GetClientRect(cal, &client);
    return std::max(2, static_cast<int>(client.right - 7 * 24) / 2);
  }
  POINT Cell(HWND cal, int week, int weekday) {
    return POINT{GridLeft(cal) + weekday * 24 + 12, 2 + 20 + 16 + week * 16 + 8};
  }
  void TapCell(HWND cal, int week, int weekday) {
    const POINT p = Cell(cal, week, weekday);
    TapAt(cal, p.x, p.y);
  }
};

TEST_F(MonthCalendarTest, SelectionIsSetAndReadWithoutTimeAndImpossibleDaysAreRefused) {
  HWND cal = Calendar(Date(2026, 3, 7, 15, 45));
  SYSTEMTIME got = Selected(cal);
  EXPECT_TRUE(SameDateTime(got, Date(2026, 3, 7)));  // the time of day is dropped
  EXPECT_EQ(got.wDayOfWeek, 6);
  const SYSTEMTIME bad[] = {Date(2026, 2, 29), Date(2026, 13, 1), Date(2026, 6, 0), Date(1500, 1, 1)};
  for (const auto& st : bad) {
    EXPECT_FALSE(SendMessageW(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st)));
    EXPECT_TRUE(SameDate(Selected(cal), Date(2026, 3, 7)));
  }
  driver().RunUntilIdle();
  EXPECT_TRUE(notes_.empty());  // setting the selection reports nothing
}

TEST_F(MonthCalendarTest, MinimumSizeHoldsAWholeMonthAndFitsTheScreen) {
  HWND cal = Calendar(Date(2026, 5, 1));
  RECT need{-1, -1, 0, 0};
  ASSERT_TRUE(SendMessageW(cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need)));
  EXPECT_EQ(need.left, 0);
  EXPECT_EQ(need.top, 0);
  EXPECT_GE(need.right, 7 * 24);
  EXPECT_GE(need.bottom, 20 + 16 + 6 * 16 + 16);
  EXPECT_LE(need.right, 240);
  EXPECT_LE(need.bottom, 160);  // leaves room for the row it opens under
}

TEST_F(MonthCalendarTest, TappingADayChangesTheSelectionAndReportsTheTap) {
  // January 2026 starts on a Thursday: the first week row runs from
  // Sunday 28 December.
  HWND cal = Calendar(Date(2026, 1, 5));
  TapCell(cal, 2, 3);  // Wednesday of the third week: the 14th
  EXPECT_TRUE(SameDate(Selected(cal), Date(2026, 1, 14)));
  ASSERT_EQ(Codes(), (std::vector<UINT>{MCN_SELCHANGE, MCN_SELECT}));
  EXPECT_TRUE(SameDate(notes_[0].st, Date(2026, 1, 14)));
  EXPECT_TRUE(SameDate(notes_[1].st, Date(2026, 1, 14)));
  EXPECT_EQ(notes_[0].from, cal);

  notes_.clear();
  TapCell(cal, 2, 3);  // the same day again: a tap, no change
  EXPECT_EQ(Codes(), (std::vector<UINT>{MCN_SELECT}));

  notes_.clear();
  TapCell(cal, 0, 0);  // a grey day of December: the month turns back
  EXPECT_TRUE(SameDate(Selected(cal), Date(2025, 12, 28)));
  EXPECT_EQ(Codes(), (std::vector<UINT>{MCN_SELCHANGE, MCN_SELECT}));
}

TEST_F(MonthCalendarTest, ArrowsTurnTheMonthKeepingTheDayWhereItExists) {
  HWND cal = Calendar(Date(2026, 1, 31));
  const int left = GridLeft(cal);
  TapAt(cal, left + 170 - 10, 12);  // next month
  EXPECT_TRUE(SameDate(Selected(cal), Date(2026, 2, 28)));
  TapAt(cal, left + 6, 12);  // previous month
  TapAt(cal, left + 6, 12);
  EXPECT_TRUE(SameDate(Selected(cal), Date(2025, 12, 28)));
  EXPECT_EQ(Codes(), (std::vector<UINT>{MCN_SELCHANGE, MCN_SELCHANGE, MCN_SELCHANGE}));  // no day was tapped
  EXPECT_TRUE(SameDate(notes_.back().st, Date(2025, 12, 28)));
}

TEST_F(MonthCalendarTest, TheTodayRowSelectsTodayAndArrowKeysMoveByDaysAndWeeks) {
  HWND cal = Calendar(Date(2026, 3, 1));
  TapAt(cal, GridLeft(cal) + 84, 2 + 20 + 16 + 6 * 16 + 8);
  EXPECT_TRUE(SameDate(Selected(cal), Date(2026, 1, 14)));
  EXPECT_EQ(Codes(), (std::vector<UINT>{MCN_SELCHANGE, MCN_SELECT}));
  ASSERT_EQ(GetFocus(), cal);
  struct Step {
    UINT key;
    SYSTEMTIME after;
  };
  const Step steps[] = {{VK_RIGHT, Date(2026, 1, 15)}, {VK_DOWN, Date(2026, 1, 22)}, {VK_DOWN, Date(2026, 1, 29)},
                        {VK_DOWN, Date(2026, 2, 5)},   {VK_UP, Date(2026, 1, 29)},   {VK_LEFT, Date(2026, 1, 28)},
                        {VK_NEXT, Date(2026, 2, 28)}};
  for (const auto& step : steps) {
    driver().PressKey(step.key);
    driver().RunUntilIdle();
    EXPECT_TRUE(SameDate(Selected(cal), step.after)) << step.key;
  }
}

TEST_F(MonthCalendarTest, TheSelectedDayIsDrawnHighlightedAndTheOthersAreNot) {
  HWND cal = Calendar(Date(2026, 1, 20));
  const POINT selected = Cell(cal, 3, 2);
  const POINT other = Cell(cal, 3, 4);
  // A corner of the cell, away from the digits.
  POINT a{selected.x - 10, selected.y - 6};
  POINT b{other.x - 10, other.y - 6};
  ClientToScreen(cal, &a);
  ClientToScreen(cal, &b);
  EXPECT_EQ(driver().Pixel(a.x, a.y), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(driver().Pixel(b.x, b.y), GetSysColor(COLOR_WINDOW));
  TapCell(cal, 3, 4);
  EXPECT_EQ(driver().Pixel(a.x, a.y), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(driver().Pixel(b.x, b.y), GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace
}  // namespace gui_test
