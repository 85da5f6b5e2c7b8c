// The date and time picker. The picture is split into segments (fields
// and literal text); each field is formatted on its own with the locale's
// date and time formatting, so the control shows exactly what the same
// picture gives there. The selected field takes typed digits, the up/down
// keys and the spin buttons; date pickers drop a month calendar down.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/locale_text.h"
#include "platform/gui/controls/calendar_math.h"
#include "platform/gui/controls/control_events.h"
#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/controls/date_time_picker.h"
#include "platform/gui/core/input.h"
#include "platform/gui/controls/month_calendar.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/controls/picker_internal.h"
#include "platform/gui/display/screen.h"
#include "platform/gui/core/window_manager_services.h"

namespace gui_internal {
namespace {

constexpr int kButtonWidth = 16;  // drop-down arrow or spin buttons
constexpr int kCheckWidth = 14;   // the "no date" check box
// Left margin. With DTS_SHOWNONE the check box follows it, so segments start at x 17 and taps left
// of 17 toggle the box.
constexpr int kPadding = 3;

// kLiteral also stands for "no field" when nothing is selected. kDayName is shown but never
// edited, since it follows from the date.
enum class Field { kLiteral, kDay, kDayName, kMonth, kYear, kHour12, kHour24, kMinute, kSecond, kAmPm };

// rect is set by Layout; OnTap compares only its horizontal extent.
struct Segment {
  Field field = Field::kLiteral;
  std::u16string token;  // the picture letters, or the literal text
  RECT rect{};
};

// value is kept while valid is false, so re-checking the box or tapping an empty picker brings the
// last value back. selected indexes segments, with -1 for none.
struct PickerState {
  SYSTEMTIME value{};
  bool valid = true;
  std::u16string picture;  // empty: the style's format
  std::vector<Segment> segments;
  int selected = -1;  // index into segments, -1: none
  // The number typed so far into the selected field and its digit count. Both are cleared when the
  // selection moves, a step is taken or focus leaves.
  int typed_value = 0;
  int typed_count = 0;
  HFONT font = 0;
  // Created on the first drop-down and reused afterwards; dropped tells whether it is showing.
  HWND calendar = 0;
  bool dropped = false;
};

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
bool IsTimeStyle(DWORD style) { return (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }
bool HasSpin(DWORD style) { return (style & DTS_UPDOWN) != 0; }

const char16_t* DefaultPicture(DWORD style) {
  if (IsTimeStyle(style)) return kTimeFormat;
  if ((style & DTS_LONGDATEFORMAT) != 0) return kLongDateFormat;
  return kShortDateFormat;
}

// Only the day letter depends on the run length: "d" or "dd" is the day number, and "ddd" or
// longer is the day name. Letters not listed are literal text.
Field FieldOf(char16_t letter, size_t count) {
  switch (letter) {
    case u'd': return count >= 3 ? Field::kDayName : Field::kDay;
    case u'M': return Field::kMonth;
    case u'y': return Field::kYear;
    case u'h': return Field::kHour12;
    case u'H': return Field::kHour24;
    case u'm': return Field::kMinute;
    case u's': return Field::kSecond;
    case u't': return Field::kAmPm;
    default: return Field::kLiteral;
  }
}

// Example: "h':'mm tt" gives Hour12 "h", literal ":", Minute "mm", literal " " and AmPm "tt".
// Neighbouring literals merge into one segment. A quote left open takes the rest of the picture as
// literal text.
std::vector<Segment> ParsePicture(const std::u16string& picture) {
  std::vector<Segment> out;
  auto literal = [&out](std::u16string text) {
    if (text.empty()) return;
    if (!out.empty() && out.back().field == Field::kLiteral) {
      out.back().token += text;
    } else {
      out.push_back(Segment{Field::kLiteral, std::move(text), {}});
    }
  };
  for (size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    if (c == u'\'') {
      // Quoted text; two quotes in a row stand for one.
      std::u16string text;
      ++i;
      while (i < picture.size()) {
        if (picture[i] == u'\'') {
          if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
            text += u'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += picture[i++];
      }
      literal(text);
      continue;
    }
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    const Field field = FieldOf(c, run);
    if (field == Field::kLiteral) {
      literal(picture.substr(i, run));
    } else {
      out.push_back(Segment{field, picture.substr(i, run), {}});
    }
    i += run;
  }
  return out;
}

bool Editable(Field f) { return f != Field::kLiteral && f != Field::kDayName; }

// Each field is formatted on its own, with its own token as the picture, so "MMM" gives the month
// as the whole picture would show it.
std::u16string SegmentText(const PickerState& s, const Segment& seg) {
  switch (seg.field) {
    case Field::kLiteral: return seg.token;
    case Field::kDay:
    case Field::kDayName:
    case Field::kMonth:
    case Field::kYear: return FormatDate(s.value, seg.token.c_str());
    default: return FormatTime(s.value, seg.token.c_str());
  }
}

std::u16string ShownText(const PickerState& s) {
  if (!s.valid) return u"";
  std::u16string text;
  for (const auto& seg : s.segments) text += SegmentText(s, seg);
  return text;
}

// The selection moves to the last segment of the same editable field in the new picture, or to
// none. An empty picture means the style's default, and a half-typed number is dropped.
void Reformat(HWND hwnd, PickerState& s) {
  const Field old_field = s.selected >= 0 ? s.segments[static_cast<size_t>(s.selected)].field : Field::kLiteral;
  s.segments = ParsePicture(s.picture.empty() ? DefaultPicture(Style(hwnd)) : s.picture);
  s.selected = -1;
  for (size_t i = 0; i < s.segments.size(); ++i)
    if (s.segments[i].field == old_field && Editable(old_field)) s.selected = static_cast<int>(i);
  s.typed_count = 0;
}

// Places the segments' rectangles for hit testing and drawing.
void Layout(HWND hwnd, PickerState& s, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  // Segments start after the margin and check box and sit side by side at their measured widths.
  // The right edge is not limited here; Paint clips it.
  int x = kPadding + ((Style(hwnd) & DTS_SHOWNONE) != 0 ? kCheckWidth : 0);
  for (auto& seg : s.segments) {
    const std::u16string text = SegmentText(s, seg);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    seg.rect = RECT{x, client.top + 1, x + size.cx, client.bottom - 1};
    x += size.cx;
  }
}

// Hit testing needs rectangles that match the current value's widths, so this measures outside
// painting, with the control's font selected.
void LayoutNow(HWND hwnd, PickerState& s) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
  Layout(hwnd, s, dc);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
}

void Notify(HWND hwnd, const PickerState& s) {
  NMDATETIMECHANGE n{};
  n.dwFlags = s.valid ? static_cast<DWORD>(GDT_VALID) : static_cast<DWORD>(GDT_NONE);
  if (s.valid) n.st = s.value;
  NotifyParent(hwnd, DTN_DATETIMECHANGE, &n.nmhdr);
}

// Takes a new value as the user's change: redraws and tells the parent.
void UserChange(HWND hwnd, PickerState& s, SYSTEMTIME value) {
  FillDayOfWeek(value);
  // The parent is told only when the date, hour, minute or second differs, or when no date was
  // held. Milliseconds are ignored, and the day of week is filled in before comparing.
  const bool same = s.valid && SameDay(value, s.value) && value.wHour == s.value.wHour &&
                    value.wMinute == s.value.wMinute && value.wSecond == s.value.wSecond;
  s.value = value;
  s.valid = true;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (!same) Notify(hwnd, s);
}

// The day's bound follows the held month and year, e.g. 29 for February 2024.
int FieldMax(const PickerState& s, Field f) {
  switch (f) {
    case Field::kDay: return DaysInMonth(s.value.wYear, s.value.wMonth);
    case Field::kMonth: return 12;
    case Field::kYear: return 9999;
    case Field::kHour12: return 12;
    case Field::kHour24: return 23;
    case Field::kMinute:
    case Field::kSecond: return 59;
    default: return 0;
  }
}
// 1 for day, month and the 12-hour field, 1601 for the year, and 0 otherwise.
int FieldMin(Field f) { return f == Field::kDay || f == Field::kMonth || f == Field::kHour12 ? 1 : f == Field::kYear ? 1601 : 0; }

// The value with one field set (the day clamped into a shorter month).
SYSTEMTIME WithField(const PickerState& s, Field f, int v) {
  SYSTEMTIME t = s.value;
  switch (f) {
    case Field::kDay: t.wDay = static_cast<WORD>(v); break;
    case Field::kMonth: t.wMonth = static_cast<WORD>(v); break;
    case Field::kYear: t.wYear = static_cast<WORD>(v); break;
    // Keeps the half of the day: v % 12 maps 12 to 0, and 12 is added in the afternoon. So at
    // 15:00, typing 12 gives 12:00 and typing 3 gives 15:00.
    case Field::kHour12: t.wHour = static_cast<WORD>(v % 12 + (s.value.wHour >= 12 ? 12 : 0)); break;
    case Field::kHour24: t.wHour = static_cast<WORD>(v); break;
    case Field::kMinute: t.wMinute = static_cast<WORD>(v); break;
    case Field::kSecond: t.wSecond = static_cast<WORD>(v); break;
    case Field::kAmPm: t.wHour = static_cast<WORD>(v != 0 ? t.wHour % 12 + 12 : t.wHour % 12); break;
    default: break;
  }
  // Clamps the day after any change: 31 January 2023 with the month set to 2 becomes 28 February.
  t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysInMonth(t.wYear, t.wMonth)));
  return t;
}

int FieldValue(const PickerState& s, Field f) {
  switch (f) {
    case Field::kDay: return s.value.wDay;
    case Field::kMonth: return s.value.wMonth;
    case Field::kYear: return s.value.wYear;
    // Hours 0 and 12 read as 12; 13 reads as 1.
    case Field::kHour12: return s.value.wHour % 12 == 0 ? 12 : s.value.wHour % 12;
    case Field::kHour24: return s.value.wHour;
    case Field::kMinute: return s.value.wMinute;
    case Field::kSecond: return s.value.wSecond;
    case Field::kAmPm: return s.value.wHour >= 12 ? 1 : 0;
    default: return 0;
  }
}

Field SelectedField(const PickerState& s) {
  return s.selected >= 0 ? s.segments[static_cast<size_t>(s.selected)].field : Field::kLiteral;
}

void SelectSegment(HWND hwnd, PickerState& s, int index) {
  s.selected = index;
  s.typed_count = 0;
  s.typed_value = 0;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The next (or previous) editable segment from `from`; stays when none.
int NextEditable(const PickerState& s, int from, int direction) {
  for (int i = from + direction; i >= 0 && i < static_cast<int>(s.segments.size()); i += direction)
    if (Editable(s.segments[static_cast<size_t>(i)].field)) return i;
  return from;
}

void EnsureSelection(HWND hwnd, PickerState& s) {
  if (s.selected < 0) SelectSegment(hwnd, s, NextEditable(s, -1, 1));
}

// Up/down on the selected field: wraps around within the field's range.
void Step(HWND hwnd, PickerState& s, int delta) {
  EnsureSelection(hwnd, s);
  const Field f = SelectedField(s);
  if (!Editable(f)) return;
  s.typed_count = 0;
  // A first step on an empty picker only brings back the held value.
  if (!s.valid) {
    UserChange(hwnd, s, s.value);
    return;
  }
  if (f == Field::kAmPm) {
    UserChange(hwnd, s, WithField(s, f, 1 - FieldValue(s, f)));
    return;
  }
  if (f == Field::kHour12) {
    // The hour steps through the whole day, so the marker follows it.
    SYSTEMTIME t = s.value;
    // Adding 24 keeps the result non-negative when stepping down from 0, which gives 23. 11 plus 1
    // gives 12, so the marker turns to PM.
    t.wHour = static_cast<WORD>((t.wHour + 24 + delta) % 24);
    UserChange(hwnd, s, t);
    return;
  }
  const int low = FieldMin(f);
  const int high = FieldMax(s, f);
  int v = FieldValue(s, f) + delta;
  // Month 12 + 1 gives 1, day 1 - 1 gives the month's last day, and year 9999 + 1 gives 1601.
  if (v > high) v = low;
  if (v < low) v = high;
  UserChange(hwnd, s, WithField(s, f, v));
}

// A typed digit: builds the field's number; moves on when no further digit
// could keep it in range.
void TypeDigit(HWND hwnd, PickerState& s, int digit) {
  EnsureSelection(hwnd, s);
  const Field f = SelectedField(s);
  if (!Editable(f) || f == Field::kAmPm) return;
  // A year token of one or two letters takes two digits and keeps the current century; longer
  // tokens take four digits.
  const bool two_digit_year = f == Field::kYear && s.segments[static_cast<size_t>(s.selected)].token.size() < 3;
  const int max_digits = f == Field::kYear && !two_digit_year ? 4 : 2;
  int v = s.typed_count > 0 ? s.typed_value * 10 + digit : digit;
  int count = s.typed_count + 1;
  const int high = two_digit_year ? 99 : FieldMax(s, f);
  // An overflowing digit starts a new number: in the month field, 1 then 3 makes 13 > 12, so the
  // value becomes 3.
  if (v > high) {
    v = digit;
    count = 1;
  }
  s.typed_value = v;
  s.typed_count = count;
  if (f == Field::kYear) {
    // With 2024 held, typing 9 and 9 sets 2099. A four-digit year applies only once all four
    // digits are in and the year is at least 1601.
    if (two_digit_year && count == 2) {
      UserChange(hwnd, s, WithField(s, f, s.value.wYear / 100 * 100 + v));
    } else if (count == 4 && v >= 1601) {
      UserChange(hwnd, s, WithField(s, f, v));
    }
  } else if (v >= FieldMin(f)) {
    UserChange(hwnd, s, WithField(s, f, v));
  }
  // Month 3 moves on at once since 30 > 12, while month 1 waits for a second digit. On the last
  // editable segment the selection stays and the typed digits restart.
  if (count >= max_digits || v * 10 > high) {
    const int next = NextEditable(s, s.selected, 1);
    SelectSegment(hwnd, s, next);
  }
}

RECT ButtonRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return RECT{r.right - kButtonWidth, r.top, r.right, r.bottom};
}
// Date pickers without DTS_UPDOWN drop a calendar down; the others step with up/down buttons.
bool HasDropDown(HWND hwnd) {
  const DWORD style = Style(hwnd);
  return !HasSpin(style) && !IsTimeStyle(style);
}

// Does nothing unless the calendar is showing, so DTN_CLOSEUP goes out once per drop-down. The
// outside-tap registration is removed before the calendar is hidden.
void CloseCalendar(HWND hwnd, PickerState& s) {
  if (!s.dropped) return;
  s.dropped = false;
  ClearOutsideTapPopup(s.calendar);
  ShowWindow(s.calendar, SW_HIDE);
  NMHDR hdr;
  NotifyParent(hwnd, DTN_CLOSEUP, &hdr);
}

void OpenCalendar(HWND hwnd, PickerState& s) {
  if (s.calendar == 0) {
    // Created once as a topmost popup owned by the root window. kCalendarNotifyTarget makes it
    // send its notifications to the picker, where OnNotify takes MCN_SELECT.
    s.calendar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MONTHCAL_CLASSW, u"", WS_POPUP | WS_BORDER, 0, 0,
                                 10, 10, GetAncestor(hwnd, GA_ROOT), 0, 0, nullptr);
    if (s.calendar == 0) return;
    SendMessageW(s.calendar, kCalendarNotifyTarget, static_cast<WPARAM>(hwnd), 0);
  }
  SendMessageW(s.calendar, WM_SETFONT, static_cast<WPARAM>(s.font), 0);
  SYSTEMTIME shown = s.value;
  // With no date, or a held date that is not a real day, today is shown.
  if (!s.valid || !IsValidDay(shown)) GetLocalTime(&shown);
  SendMessageW(s.calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&shown));
  RECT need{};
  SendMessageW(s.calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
  RECT field;
  GetWindowRect(hwnd, &field);
  const int width = need.right + 2;
  const int height = need.bottom + 2;
  int top = field.bottom;
  const SIZE screen = gui::ScreenSize();
  // Opens below the field, or above when it would pass the screen bottom and fits there. It is
  // also kept on screen sideways: 230 wide at left 700 on an 800-wide screen moves to 570.
  if (top + height > screen.cy && field.top - height >= 0) top = field.top - height;
  const int left = std::clamp(static_cast<int>(field.left), 0, std::max(0, static_cast<int>(screen.cx) - width));
  SetWindowPos(s.calendar, HWND_TOP, left, top, width, height, SWP_NOACTIVATE);
  // dropped is set before DTN_DROPDOWN so DTM_GETMONTHCAL already returns the calendar to the
  // parent's handler. The calendar is shown only if the picker still exists afterwards.
  s.dropped = true;
  NMHDR hdr;
  NotifyParent(hwnd, DTN_DROPDOWN, &hdr);
  if (!IsWindow(hwnd)) return;
  ShowWindow(s.calendar, SW_SHOWNA);
  SetOutsideTapPopup(s.calendar, hwnd);
}

// A day tapped in the drop-down: the date changes, the time stays.
void DayPicked(HWND hwnd, PickerState& s, const SYSTEMTIME& day) {
  // Closing first makes DTN_CLOSEUP reach the parent before DTN_DATETIMECHANGE.
  CloseCalendar(hwnd, s);
  SYSTEMTIME v = s.value;
  v.wYear = day.wYear;
  v.wMonth = day.wMonth;
  v.wDay = day.wDay;
  UserChange(hwnd, s, v);
}

void OnTap(HWND hwnd, PickerState& s, POINT p) {
  const DWORD style = Style(hwnd);
  if ((HasSpin(style) || IsTimeStyle(style) || HasDropDown(hwnd))) {
    const RECT button = ButtonRect(hwnd);
    if (PtInRect(&button, p)) {
      if (HasDropDown(hwnd)) {
        if (s.dropped) {
          CloseCalendar(hwnd, s);
        } else {
          OpenCalendar(hwnd, s);
        }
      } else {
        // The upper half steps up: in a 20-pixel button the middle is 10, so y 5 adds 1.
        Step(hwnd, s, p.y < (button.top + button.bottom) / 2 ? 1 : -1);
      }
      return;
    }
  }
  // The check box toggles whether a date is held and notifies the parent either way.
  if ((style & DTS_SHOWNONE) != 0 && p.x < kPadding + kCheckWidth) {
    s.valid = !s.valid;
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, s);
    return;
  }
  if (!s.valid) {
    // An empty picker comes back with the value it last held.
    UserChange(hwnd, s, s.value);
  }
  // Segments are laid out again because widths may have changed since the last paint, and only x
  // is compared. A tap on literal text or past the last segment keeps the selection.
  LayoutNow(hwnd, s);
  for (size_t i = 0; i < s.segments.size(); ++i) {
    if (!Editable(s.segments[i].field)) continue;
    const RECT& r = s.segments[i].rect;
    if (p.x >= r.left && p.x < r.right) {
      SelectSegment(hwnd, s, static_cast<int>(i));
      return;
    }
  }
}

void Paint(HWND hwnd, PickerState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
  HGDIOBJ old_font = SelectObject(dc, ControlFont(s.font));
  SetBkMode(dc, TRANSPARENT);
  Layout(hwnd, s, dc);
  const DWORD style = Style(hwnd);
  if ((style & DTS_SHOWNONE) != 0) {
    const int size = 10;
    // The 10-pixel box is centred vertically, so a 24-pixel client puts its top at 7. The tick
    // shows only while a date is held.
    const int top = (client.bottom - size) / 2;
    RECT box{kPadding, top, kPadding + size, top + size};
    FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWTEXT));
    if (s.valid) {
      HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
      MoveToEx(dc, box.left + 2, box.top + 5, nullptr);
      LineTo(dc, box.left + 4, box.top + 7);
      LineTo(dc, box.left + 8, box.top + 2);
      SelectObject(dc, old_pen);
    }
  }
  const bool has_button = HasSpin(style) || IsTimeStyle(style) || HasDropDown(hwnd);
  // The clip is saved and restored so it cuts only the segment text, not the button drawn next.
  const int saved = SaveDC(dc);
  // A text longer than the field is cut at the button.
  IntersectClipRect(dc, 1, 1, has_button ? ButtonRect(hwnd).left : client.right - 1, client.bottom - 1);
  if (s.valid) {
    const bool focused = GetFocus() == hwnd;
    for (size_t i = 0; i < s.segments.size(); ++i) {
      const Segment& seg = s.segments[i];
      // The selected segment is highlighted only while the picker has focus; disabled pickers draw
      // all text gray.
      const bool highlight = focused && static_cast<int>(i) == s.selected;
      if (highlight) FillRect(dc, &seg.rect, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      const std::u16string text = SegmentText(s, seg);
      RECT r = seg.rect;
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
  }
  RestoreDC(dc, saved);
  if (has_button) {
    RECT button = ButtonRect(hwnd);
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &button, GetSysColorBrush(COLOR_BTNSHADOW));
    HGDIOBJ old_brush = SelectObject(dc, GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    const int cx = (button.left + button.right) / 2;
    // Drop-down pickers get one down arrow. The others get an up arrow above the middle and a down
    // arrow below it, matching the halves OnTap tests.
    if (HasDropDown(hwnd)) {
      const int cy = (button.top + button.bottom) / 2;
      const POINT down[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
      Polygon(dc, down, 3);
    } else {
      const int mid = (button.top + button.bottom) / 2;
      const POINT up[3] = {{cx - 3, mid - 2}, {cx + 3, mid - 2}, {cx, mid - 5}};
      const POINT down[3] = {{cx - 3, mid + 2}, {cx + 3, mid + 2}, {cx, mid + 5}};
      Polygon(dc, up, 3);
      Polygon(dc, down, 3);
    }
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
  }
  SelectObject(dc, old_font);
  EndPaint(hwnd, &ps);
}

bool ValidTime(const SYSTEMTIME& t) {
  return IsValidDay(t) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

// The date and time picker's messages, typed.
class PickerEvents final : public ControlEvents {
 public:
  // Made for one message; s_ refers to the state stored in the window.
  PickerEvents(HWND hwnd, PickerState& s) : ControlEvents(hwnd), s_(s) {}

 private:
  void OnCreate(const CREATESTRUCTW&) override { Reformat(Handle(), s_); }
  // The calendar is owned by the root window, not the picker, so it is destroyed here. If it is
  // showing, it first leaves outside-tap handling.
  void OnDestroy() override {
    if (s_.calendar == 0) return;
    if (s_.dropped) ClearOutsideTapPopup(s_.calendar);
    DestroyWindow(s_.calendar);
    s_.calendar = 0;
    s_.dropped = false;
  }
  void OnPaint() override { Paint(Handle(), s_); }
  // Nothing is erased; Paint fills the whole client area itself.
  void OnEraseBackground() override { SetResult(1); }
  // The calendar takes the new font the next time it opens.
  void OnSetFont(HFONT font, bool redraw) override {
    s_.font = font;
    if (redraw) InvalidateRect(Handle(), nullptr, TRUE);
  }
  LRESULT OnGetFont() override { return static_cast<LRESULT>(s_.font); }
  // Keeps arrow keys and characters with the picker instead of letting dialog navigation take
  // them.
  LRESULT OnDialogCode(const MSG*) override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  // Picks the first editable segment if none is selected. The highlight appears only with focus,
  // hence the redraw.
  void OnFocusIn() override {
    EnsureSelection(Handle(), s_);
    InvalidateRect(Handle(), nullptr, TRUE);
  }
  // A half-typed number is abandoned; the value it already set stays.
  void OnFocusOut() override {
    s_.typed_count = 0;
    InvalidateRect(Handle(), nullptr, TRUE);
  }
  void OnEnable(bool) override { InvalidateRect(Handle(), nullptr, TRUE); }
  void OnTapDown(POINT p) override {
    if (GetFocus() != Handle()) SetFocus(Handle());
    OnTap(Handle(), s_, p);
  }
  void OnKeyDown(UINT vk) override {
    switch (vk) {
      case VK_UP: Step(Handle(), s_, 1); break;
      case VK_DOWN: Step(Handle(), s_, -1); break;
      case VK_LEFT: SelectSegment(Handle(), s_, NextEditable(s_, std::max(0, s_.selected), -1)); break;
      case VK_RIGHT: SelectSegment(Handle(), s_, NextEditable(s_, s_.selected, 1)); break;
      default: break;
    }
  }
  void OnChar(char16_t c) override {
    if (c >= u'0' && c <= u'9') {
      TypeDigit(Handle(), s_, c - u'0');
    } else if (SelectedField(s_) == Field::kAmPm && (c == u'a' || c == u'A' || c == u'p' || c == u'P')) {
      UserChange(Handle(), s_, WithField(s_, Field::kAmPm, c == u'p' || c == u'P' ? 1 : 0));
    }
  }
  void OnNotify(const NMHDR* hdr) override {
    // Only MCN_SELECT from this picker's own calendar counts, and its start day is taken.
    if (hdr != nullptr && hdr->hwndFrom == s_.calendar && s_.calendar != 0 && hdr->code == MCN_SELECT)
      DayPicked(Handle(), s_, reinterpret_cast<const NMSELCHANGE*>(hdr)->stSelStart);
  }
  void OnOutsideTap() override { CloseCalendar(Handle(), s_); }
  // With room 5 and the text "1/2/2024", this copies "1/2/" plus a terminator and returns 4. A
  // null buffer or zero room returns 0.
  LRESULT OnGetText(size_t room, char16_t* buffer) override {
    if (buffer == nullptr || room == 0) return 0;
    const std::u16string text = ShownText(s_);
    const size_t n = std::min(text.size(), room - 1);
    text.copy(buffer, n);
    buffer[n] = u'\0';
    return static_cast<LRESULT>(n);
  }
  LRESULT OnGetTextLength() override { return static_cast<LRESULT>(ShownText(s_).size()); }
  LRESULT OnMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
    switch (msg) {
      case DTM_GETSYSTEMTIME:
        // A null pointer returns GDT_ERROR. With no date, it returns GDT_NONE and writes nothing.
        if (lparam == 0) return GDT_ERROR;
        if (!s_.valid) return GDT_NONE;
        *reinterpret_cast<SYSTEMTIME*>(lparam) = s_.value;
        return GDT_VALID;
      case DTM_SETSYSTEMTIME:
        // wparam GDT_NONE clears the date; otherwise lparam points to the time.
        return SetTime(static_cast<LRESULT>(wparam) == GDT_NONE, reinterpret_cast<const SYSTEMTIME*>(lparam));
      case DTM_SETFORMATW:
        // A null format restores the style's default picture.
        s_.picture = lparam != 0 ? std::u16string(reinterpret_cast<LPCWSTR>(lparam)) : std::u16string();
        Reformat(Handle(), s_);
        InvalidateRect(Handle(), nullptr, TRUE);
        return TRUE;
      case DTM_GETMONTHCAL:
        return s_.dropped ? static_cast<LRESULT>(s_.calendar) : 0;
      default:
        return ControlEvents::OnMessage(msg, wparam, lparam);
    }
  }

  // Shows `time`, or no time at all; FALSE when the time is not a valid one.
  LRESULT SetTime(bool none, const SYSTEMTIME* time) {
    // Unlike UserChange, this tells the parent nothing. Clearing keeps value for a later check or
    // tap, and a rejected time leaves the state as it was.
    if (none) {
      s_.valid = false;
    } else {
      if (time == nullptr) return FALSE;
      SYSTEMTIME t = *time;
      if (!ValidTime(t)) return FALSE;
      FillDayOfWeek(t);
      s_.value = t;
      s_.valid = true;
    }
    s_.typed_count = 0;
    InvalidateRect(Handle(), nullptr, TRUE);
    return TRUE;
  }

  PickerState& s_;
};

}  // namespace

LRESULT DateTimePickerProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // A new picker starts at the current local time with milliseconds 0.
  const auto starting_now = [] {
    auto* state = new PickerState();
    GetLocalTime(&state->value);
    state->value.wMilliseconds = 0;
    return state;
  };
  return RunControl<PickerState, PickerEvents>(hwnd, msg, wparam, lparam, starting_now);
}

// The month calendar is registered alongside the picker because OpenCalendar creates
// MONTHCAL_CLASSW windows. Only the procedure and name change between the two registrations.
void RegisterPickerClasses() {
  WNDCLASSW wc;
  wc.cbWndExtra = kControlExtraBytes;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = MonthCalendarProc;
  wc.lpszClassName = MONTHCAL_CLASSW;
  RegisterClassW(&wc);
  wc.lpfnWndProc = DateTimePickerProc;
  wc.lpszClassName = DATETIMEPICK_CLASSW;
  RegisterClassW(&wc);
}

}  // namespace gui_internal
