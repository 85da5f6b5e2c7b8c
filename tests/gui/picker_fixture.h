// What the picker and calendar tests share: a parent window that keeps a
// copy of every picker and calendar notification it gets.
#pragma once

#include <vector>

#include "platform/gui/controls/date_time_picker.h"
#include "platform/gui/controls/month_calendar.h"
#include "tests/gui/gui_fixture.h"
#include "tests/support/system_time.h"

namespace gui_test {

// Hour, minute and second default to zero, so a call with only a date gives midnight of that day;
// MakeSystemTime builds the value.
inline SYSTEMTIME Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return testing_support::MakeSystemTime(year, month, day, hour, minute, second);
}

class PickerTest : public GuiTest {
 protected:
  // One recorded WM_NOTIFY. flags and st are filled only for DTN_DATETIMECHANGE, MCN_SELCHANGE and
  // MCN_SELECT, and stay zero for every other code.
  struct Note {
    UINT code = 0;
    HWND from = 0;
    DWORD flags = 0;
    SYSTEMTIME st{};
  };

  void SetUp() override {
    GuiTest::SetUp();
    parent_ = TopLevel(u"Parent");
    // Only WM_NOTIFY sent to parent_ is recorded and answered with 0; anything else returns
    // nullopt, so this handler does not answer it. parent_ must be assigned before this handler is
    // set, because the handler compares against it.
    rec().handler = [this](HWND hwnd, UINT msg, WPARAM, LPARAM lparam) -> std::optional<LRESULT> {
      if (hwnd != parent_ || msg != WM_NOTIFY) return std::nullopt;
      const auto* hdr = reinterpret_cast<const NMHDR*>(lparam);
      Note n{hdr->code, hdr->hwndFrom, 0, {}};
      if (hdr->code == DTN_DATETIMECHANGE) {
        const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(lparam);
        n.flags = change->dwFlags;
        n.st = change->st;
      } else if (hdr->code == MCN_SELCHANGE || hdr->code == MCN_SELECT) {
        // For both selection codes only the start of the selected range is kept.
        n.st = reinterpret_cast<const NMSELCHANGE*>(lparam)->stSelStart;
      }
      notes_.push_back(n);
      return 0;
    };
  }

  // The driver runs until idle so the new control has finished its startup messages before the
  // test touches it. id defaults to 100.
  HWND Create(const char16_t* cls, DWORD style, RECT r, int id = 100) {
    HWND hwnd = CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, parent_, static_cast<HMENU>(id), 0, nullptr);
    driver().RunUntilIdle();
    return hwnd;
  }
  std::vector<UINT> Codes() const {
    std::vector<UINT> out;
    for (const auto& n : notes_) out.push_back(n.code);
    return out;
  }
  // Taps a point given in hwnd's client coordinates and lets it run.
  void TapAt(HWND hwnd, int x, int y) {
    driver().TapClient(hwnd, POINT{x, y});
    driver().RunUntilIdle();
    driver().AdvanceClock(1000);  // the next tap is not a double tap
  }

  HWND parent_ = 0;
  std::vector<Note> notes_;
};

// Compares only year, month and day. The weekday and the milliseconds are ignored by both helpers.
inline bool SameDate(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}
inline bool SameDateTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return SameDate(a, b) && a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

}  // namespace gui_test
