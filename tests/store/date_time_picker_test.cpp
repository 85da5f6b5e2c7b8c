/*
 * Checks that a DateTime writes its value to a date-time picker window and reads it back through
 * the picker's get and set messages. A fake window procedure stands in for the control. It keeps
 * the last time, flag and date state it was sent in one shared global, so each set can be
 * inspected and later answered by a get.
 */
#include <gtest/gtest.h>

#include "platform/gui/controls/date_time_picker.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/core/window.h"
#include "store/date_time.h"

namespace {

// A picker that keeps what it is told, as the real control does.
struct PickerState {
  // Holds the last time set. It is only meaningful while has_date is true.
  SYSTEMTIME time{};
  bool has_date = false;
  // Stays 99 until a DTM_SETSYSTEMTIME arrives, so the flag checks can only pass after the
  // DateTime has sent one.
  WPARAM last_flag = 99;
};
PickerState g_picker;

LRESULT FakePickerProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // With no date held, the procedure returns GDT_NONE and leaves the caller's SYSTEMTIME
  // untouched. SetFromPicker relies on this to keep its old value.
  if (msg == DTM_GETSYSTEMTIME) {
    if (!g_picker.has_date) return GDT_NONE;
    *reinterpret_cast<SYSTEMTIME*>(lparam) = g_picker.time;
    return GDT_VALID;
  }
  if (msg == DTM_SETSYSTEMTIME) {
    g_picker.last_flag = wparam;
    // A set with any flag other than GDT_VALID clears the date, and the time that came with it is
    // ignored.
    g_picker.has_date = wparam == static_cast<WPARAM>(GDT_VALID);
    if (g_picker.has_date) g_picker.time = *reinterpret_cast<const SYSTEMTIME*>(lparam);
    return TRUE;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

HWND MakePicker() {
  // The class is registered only on the first call. Later pickers reuse it within the same test
  // process.
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc;
    wc.lpszClassName = u"FakePicker";
    wc.lpfnWndProc = FakePickerProc;
    RegisterClassW(&wc);
    registered = true;
  }
  return CreateWindowExW(0, u"FakePicker", u"", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

TEST(DateTimePickerTest, PutAndTakeTheValue) {
  const HWND picker = MakePicker();
  ASSERT_NE(picker, 0u);
  SYSTEMTIME st{};
  st.wYear = 2024;
  st.wMonth = 3;
  st.wDay = 5;
  st.wHour = 14;
  st.wMinute = 7;
  DateTime value;
  ASSERT_EQ(value.SetFromCalendar(st), 1);
  value.PutToPicker(picker, 1);
  EXPECT_EQ(g_picker.last_flag, static_cast<WPARAM>(GDT_VALID));
  EXPECT_EQ(g_picker.time.wHour, 14);

  DateTime back;
  EXPECT_EQ(back.SetFromPicker(picker), 1);
  EXPECT_EQ(back, value);

  // Passing 0 sends GDT_NONE, so the fake drops its date.
  value.PutToPicker(picker, 0);  // shows no date
  EXPECT_EQ(g_picker.last_flag, static_cast<WPARAM>(GDT_NONE));
  // Starts at 5 ticks, so the check below can tell whether the failed read overwrote the value.
  DateTime kept(5, 0);
  EXPECT_EQ(kept.SetFromPicker(picker), 0);  // no date: the value stays
  EXPECT_EQ(kept.Ticks(), 5u);
  DestroyWindow(picker);
}

}  // namespace
