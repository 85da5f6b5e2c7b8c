// InPlaceControl: the one control the entry editor opens over a row's
// value: a capitalising text edit, a month calendar, a time picker, or a
// combo box (with an edit, or a drop-down list). At most one is open; each
// Open* first closes the one that is open. The controls are children of
// the editor and draw with a font the editor keeps alive.
#pragma once

#include "ui/controls/combo_box.h"
#include "ui/controls/date_time_picker.h"
#include "ui/controls/month_calendar.h"
#include "ui/controls/text_edit.h"

class InPlaceControl {
 public:
  enum class Kind { kNone, kText, kCalendar, kTime, kCombo, kList };

  // Height of a combo box with its drop-down list.
  static constexpr int kComboHeight = 80;

  InPlaceControl() = default;
  InPlaceControl(const InPlaceControl&) = delete;
  InPlaceControl& operator=(const InPlaceControl&) = delete;

  // Each is TRUE when the control exists afterwards (on FALSE none is open).
  // A text edit over `rect` holding `text`, all of it selected.
  BOOL OpenText(HWND parent, UINT id, const RECT& rect, HFONT font, LPCWSTR text);
  // A month calendar with its left edge at `left` (moved left as far as
  // needed to stay inside the parent), its top at `top`, or its bottom at
  // `top` when `above`; it selects `day`.
  BOOL OpenCalendar(HWND parent, UINT id, int left, int top, bool above, const SYSTEMTIME& day);
  // A time picker ("hh:mm tt") over `rect` showing `time`.
  BOOL OpenTime(HWND parent, UINT id, const RECT& rect, HFONT font, const SYSTEMTIME& time);
  // A combo box over `rect`, kComboHeight high: with an edit field (sorted
  // when asked) or as a drop-down list.
  BOOL OpenCombo(HWND parent, UINT id, const RECT& rect, HFONT font, bool with_edit, bool sorted);

  // Destroys the open control; none is open afterwards.
  void Close();

  Kind GetKind() const { return kind_; }
  bool IsOpen() const { return kind_ != Kind::kNone; }
  // The open control's window, 0 when none is open.
  HWND GetHwnd() const;
  // Puts the open control over `rect` (the calendar keeps its size and
  // goes below or above the row as it opened) and shows it.
  void Place(const RECT& row_value);
  void Hide();

  TextEdit& Text() { return text_; }
  MonthCalendar& Calendar() { return calendar_; }
  DateTimePicker& Time() { return time_; }
  ComboBox& Combo() { return combo_; }

  // The user typed into the combo's edit since it opened.
  bool Typed() const { return typed_; }
  void SetTyped() { typed_ = true; }

 private:
  WindowBase* Window();
  const WindowBase* Window() const;
  // The calendar's left edge for a wanted one, kept inside the parent.
  int CalendarLeft(int left) const;
  void CalendarRect(const RECT& row_value, RECT* out) const;

  Kind kind_ = Kind::kNone;
  bool typed_ = false;
  bool calendar_above_ = false;
  SIZE calendar_size_{0, 0};
  TextEdit text_;
  MonthCalendar calendar_;
  DateTimePicker time_;
  ComboBox combo_;
};
