// The month calendar: a title row with the month and the arrows, a row of
// weekday letters, six weeks of days (days of the neighbouring months in
// grey) and a "Today:" row. Taps select days and turn months.
#include <algorithm>
#include <string>

#include "platform/base/locale_text.h"
#include "platform/gui/controls/calendar_math.h"
#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/core/input.h"
#include "platform/gui/controls/month_calendar.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/controls/picker_internal.h"

namespace gui_internal {
namespace {

// Cell and band sizes in pixels. The layout is built from these and does not follow the font size.
constexpr int kCellWidth = 24;
constexpr int kCellHeight = 16;
constexpr int kTitleHeight = 20;
constexpr int kWeekdayHeight = 16;
constexpr int kTodayHeight = 16;
constexpr int kMargin = 2;
constexpr int kArrowWidth = 20;
constexpr int kWeeks = 6;
constexpr int kGridWidth = 7 * kCellWidth;
constexpr int kMinWidth = kGridWidth + 2 * kMargin;
// The whole month at these sizes: 7 * 24 + 4 = 172 pixels wide and 20 + 16 + 6 * 16 + 16 + 4 = 152
// pixels high. MCM_GETMINREQRECT reports this size.
constexpr int kMinHeight = kTitleHeight + kWeekdayHeight + kWeeks * kCellHeight + kTodayHeight + 2 * kMargin;

struct CalendarState {
  SYSTEMTIME selected{};
  SYSTEMTIME shown{};  // any day of the month on screen
  SYSTEMTIME today{};
  // When true, `today` is what Today returns in place of the local clock. MCM_SETTODAY sets it and
  // clears it.
  bool today_fixed = false;
  HFONT font = 0;
  // Zero means that notifications go to the parent window (see NotifyTarget).
  HWND notify = 0;
};

// Keeps only the year, month and day, so the time fields are zero. It then passes the copy through
// FillDayOfWeek, and FirstCell relies on the weekday that this leaves behind.
SYSTEMTIME DateOnly(const SYSTEMTIME& st) {
  SYSTEMTIME d{};
  d.wYear = st.wYear;
  d.wMonth = st.wMonth;
  d.wDay = st.wDay;
  FillDayOfWeek(d);
  return d;
}

SYSTEMTIME Today(const CalendarState& s) {
  // Without a fixed day, the clock is read again on every call, so the marked day moves forward
  // past midnight at the next repaint.
  if (s.today_fixed) return s.today;
  SYSTEMTIME now;
  GetLocalTime(&now);
  return DateOnly(now);
}

// Where the grid starts inside the client area (the month is centred).
int GridLeft(HWND hwnd) {
  // Client 200 wide: (200 - 168) / 2 = 16. When the client is narrower than the grid, the grid
  // starts at kMargin and is cut off on the right.
  RECT r;
  GetClientRect(hwnd, &r);
  return std::max(kMargin, (r.right - r.left - kGridWidth) / 2);
}
// 2 + 20 + 16 = 38: the top of the first week row, below the title and the weekday letters.
constexpr int kGridTop = kMargin + kTitleHeight + kWeekdayHeight;

// The day shown in the first cell: the Sunday on or before the 1st.
SYSTEMTIME FirstCell(const CalendarState& s) {
  // If the 1st of the month is a Wednesday (wDayOfWeek 3), the first cell is three days earlier.
  // The grid then always starts on the Sunday that kLetters puts in column 0.
  SYSTEMTIME first = s.shown;
  first.wDay = 1;
  FillDayOfWeek(first);
  return AddDays(first, -static_cast<long long>(first.wDayOfWeek));
}

HWND NotifyTarget(HWND hwnd, const CalendarState& s) { return s.notify != 0 ? s.notify : GetParent(hwnd); }

void Notify(HWND hwnd, const CalendarState& s, UINT code) {
  const HWND target = NotifyTarget(hwnd, s);
  if (target == 0) return;
  // The control holds a single day, so the start and end of the range are both that day.
  NMSELCHANGE n{};
  n.nmhdr.hwndFrom = hwnd;
  n.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  n.nmhdr.code = code;
  n.stSelStart = s.selected;
  n.stSelEnd = s.selected;
  SendMessageW(target, WM_NOTIFY, n.nmhdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

// Selects a day as the user did; tells the parent when it changed.
void UserSelect(HWND hwnd, CalendarState& s, const SYSTEMTIME& day) {
  // A day that does not exist is dropped, with no repaint and no notification.
  if (!IsValidDay(day)) return;
  // Computed before `selected` is overwritten. Choosing the day that is already selected repaints
  // but sends no MCN_SELCHANGE.
  const bool changed = !SameDay(day, s.selected);
  s.selected = DateOnly(day);
  // The shown month follows the selection, so picking a grey day from a neighbouring month turns
  // the calendar to that month.
  s.shown = s.selected;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (changed) Notify(hwnd, s, MCN_SELCHANGE);
}

void Paint(HWND hwnd, CalendarState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  // Paint covers the whole client area itself, which is why WM_ERASEBKGND is answered without
  // erasing.
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ old_font = SelectObject(dc, ControlFont(s.font));
  SetBkMode(dc, TRANSPARENT);
  const int left = GridLeft(hwnd);

  // Title: the month between the arrows, on the highlight colour.
  RECT title{left, kMargin, left + kGridWidth, kMargin + kTitleHeight};
  FillRect(dc, &title, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  const std::u16string month = FormatDate(s.shown, u"MMMM yyyy");
  DrawTextW(dc, month.c_str(), static_cast<int>(month.size()), &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The arrows are filled triangles with no outline (NULL_PEN). They point outwards, 6 pixels in
  // from each end of the title. OnTap accepts taps on the outer kArrowWidth pixels of the title.
  HBRUSH arrow_brush = GetSysColorBrush(COLOR_HIGHLIGHTTEXT);
  HGDIOBJ old_brush = SelectObject(dc, arrow_brush);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
  const int mid = title.top + kTitleHeight / 2;
  const POINT prev[3] = {{left + 6, mid}, {left + 12, mid - 5}, {left + 12, mid + 5}};
  const POINT next[3] = {{left + kGridWidth - 6, mid}, {left + kGridWidth - 12, mid - 5}, {left + kGridWidth - 12, mid + 5}};
  Polygon(dc, prev, 3);
  Polygon(dc, next, 3);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);

  // Weekday letters and the line under them.
  SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHT));
  // One character per column, Sunday first, to match FirstCell.
  static constexpr char16_t kLetters[] = u"SMTWTFS";
  for (int c = 0; c < 7; ++c) {
    RECT cell{left + c * kCellWidth, kMargin + kTitleHeight, left + (c + 1) * kCellWidth, kGridTop};
    DrawTextW(dc, &kLetters[c], 1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  RECT line{left, kGridTop - 1, left + kGridWidth, kGridTop};
  FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));

  // The days.
  const SYSTEMTIME today = Today(s);
  SYSTEMTIME day = FirstCell(s);
  // 42 cells are always drawn, and `day` moves forward one day per cell, row by row.
  for (int i = 0; i < 7 * kWeeks; ++i, day = AddDays(day, 1)) {
    RECT cell{left + (i % 7) * kCellWidth, kGridTop + (i / 7) * kCellHeight, left + (i % 7 + 1) * kCellWidth,
              kGridTop + (i / 7 + 1) * kCellHeight};
    const bool selected = SameDay(day, s.selected);
    if (selected) FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (SameDay(day, today)) {
      // The brush is created and deleted for each cell that needs it, so no GDI object outlives
      // the paint.
      HBRUSH red = CreateSolidBrush(RGB(192, 0, 0));
      FrameRect(dc, &cell, red);
      DeleteObject(red);
    }
    // Only the month number is compared. This is enough because the 42 cells cover less than three
    // months.
    const bool in_month = day.wMonth == s.shown.wMonth;
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : in_month ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    const std::u16string text = FormatDate(day, u"d");
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }

  // "Today:" row.
  const int today_top = kGridTop + kWeeks * kCellHeight;
  RECT today_row{left, today_top, left + kGridWidth, today_top + kTodayHeight};
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const std::u16string today_text = u"Today: " + FormatDate(today, kShortDateFormat);
  DrawTextW(dc, today_text.c_str(), static_cast<int>(today_text.size()), &today_row,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old_font);
  EndPaint(hwnd, &ps);
}

void OnTap(HWND hwnd, CalendarState& s, POINT p) {
  const int left = GridLeft(hwnd);
  // Taps to the left or right of the grid and its bands are ignored.
  if (p.x < left || p.x >= left + kGridWidth) return;
  if (p.y >= kMargin && p.y < kMargin + kTitleHeight) {
    // The arrows move from the selected day, not from the shown month, and they select as well.
    // Both go through UserSelect, so the change is reported.
    if (p.x < left + kArrowWidth) UserSelect(hwnd, s, AddMonths(s.selected, -1));
    if (p.x >= left + kGridWidth - kArrowWidth) UserSelect(hwnd, s, AddMonths(s.selected, 1));
    return;
  }
  const int today_top = kGridTop + kWeeks * kCellHeight;
  SYSTEMTIME picked{};
  if (p.y >= kGridTop && p.y < today_top) {
    // Row times 7 plus column. A tap 35 pixels below kGridTop and 50 to the right of `left` is row
    // 2, column 2, index 16.
    const int index = (p.y - kGridTop) / kCellHeight * 7 + (p.x - left) / kCellWidth;
    picked = AddDays(FirstCell(s), index);
  } else if (p.y >= today_top && p.y < today_top + kTodayHeight) {
    picked = Today(s);
  } else {
    return;
  }
  UserSelect(hwnd, s, picked);
  // UserSelect may have sent MCN_SELCHANGE, and the window may not outlive it. MCN_SELECT is then
  // skipped.
  if (IsWindow(hwnd)) Notify(hwnd, s, MCN_SELECT);
}

}  // namespace

LRESULT MonthCalendarProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  LRESULT lifetime_result = 0;
  // The state of a new control: today's date is selected and its month shown. `today_fixed` is
  // still false here, so Today reads the clock.
  const auto showing_today = [] {
    auto* state = new CalendarState();
    state->selected = Today(*state);
    state->shown = state->selected;
    return state;
  };
  // When the lifetime helper handles the message, its result is returned and no state is used.
  if (ControlStateLifetime<CalendarState>(hwnd, msg, wparam, lparam, &lifetime_result, showing_today))
    return lifetime_result;
  auto* s = ControlState<CalendarState>(hwnd);
  if (s == nullptr) return DefWindowProcW(hwnd, msg, wparam, lparam);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wparam);
      if (lparam != 0) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Only a child window takes the focus on a tap.
      if (GetFocus() != hwnd && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) != 0) SetFocus(hwnd);
      OnTap(hwnd, *s, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      return 0;
    case WM_KEYDOWN: {
      const UINT key = static_cast<UINT>(wparam);
      // Day, week and month moves all go through UserSelect, which reports MCN_SELCHANGE. Return
      // only sends MCN_SELECT for the current day.
      if (key == VK_LEFT) UserSelect(hwnd, *s, AddDays(s->selected, -1));
      if (key == VK_RIGHT) UserSelect(hwnd, *s, AddDays(s->selected, 1));
      if (key == VK_UP) UserSelect(hwnd, *s, AddDays(s->selected, -7));
      if (key == VK_DOWN) UserSelect(hwnd, *s, AddDays(s->selected, 7));
      if (key == VK_PRIOR) UserSelect(hwnd, *s, AddMonths(s->selected, -1));
      if (key == VK_NEXT) UserSelect(hwnd, *s, AddMonths(s->selected, 1));
      if (key == VK_RETURN) Notify(hwnd, *s, MCN_SELECT);
      return 0;
    }
    case MCM_GETCURSEL:
      if (lparam == 0) return FALSE;
      *reinterpret_cast<SYSTEMTIME*>(lparam) = s->selected;
      return TRUE;
    case MCM_SETCURSEL: {
      if (lparam == 0) return FALSE;
      const SYSTEMTIME& day = *reinterpret_cast<const SYSTEMTIME*>(lparam);
      if (!IsValidDay(day)) return FALSE;
      // Unlike UserSelect, this sends no notification, even when the day changes.
      s->selected = DateOnly(day);
      s->shown = s->selected;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case MCM_GETMINREQRECT:
      if (lparam == 0) return FALSE;
      *reinterpret_cast<RECT*>(lparam) = RECT{0, 0, kMinWidth, kMinHeight};
      return TRUE;
    case MCM_SETTODAY:
      // A null lParam goes back to the clock. The last fixed day stays stored but is no longer
      // used.
      if (lparam == 0) {
        s->today_fixed = false;
      } else {
        const SYSTEMTIME& day = *reinterpret_cast<const SYSTEMTIME*>(lparam);
        if (!IsValidDay(day)) return FALSE;
        s->today = DateOnly(day);
        s->today_fixed = true;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case MCM_GETTODAY:
      if (lparam == 0) return FALSE;
      *reinterpret_cast<SYSTEMTIME*>(lparam) = Today(*s);
      return TRUE;
    case kCalendarNotifyTarget:
      // wParam 0 sends notifications to the parent again.
      s->notify = static_cast<HWND>(wparam);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace gui_internal
