/*
 * Opens, positions and closes the one in-place editor that InPlaceControl holds. Each Open* call
 * first closes whatever is open, then creates one of four child-control members and records which
 * one in kind_. Window() maps kind_ back to that member, so Close, Place, Hide and GetHwnd all act
 * on the control that is open. The calendar keeps its border-inclusive size and whether it opened
 * above the row, and Place reuses both through CalendarRect to follow the row as it moves.
 */
#include "app/editing/in_place_control.h"

#include <algorithm>

namespace {

// Clamped at 0 so an inverted rectangle gives an empty size instead of a negative one: left 50 and
// right 40 give 0.
int Width(const RECT& r) { return std::max<int>(0, r.right - r.left); }
int Height(const RECT& r) { return std::max<int>(0, r.bottom - r.top); }

}  // namespace

BOOL InPlaceControl::OpenText(HWND parent, UINT id, const RECT& rect, HFONT font, LPCWSTR text) {
  Close();
  if (!text_.Create(parent, id, rect, WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, text)) return FALSE;
  // kind_ is set only after creation succeeds, so a failed Open leaves it at kNone, as Close set
  // it.
  kind_ = Kind::kText;
  text_.BorrowFont(font);
  text_.SelectAll();
  text_.SetFocus();
  return TRUE;
}

BOOL InPlaceControl::OpenCalendar(HWND parent, UINT id, int left, int top, bool above, const SYSTEMTIME& day) {
  Close();
  // The calendar is created with a zero-sized rectangle at the anchor, because its size is only
  // known from GetMinimumRect afterwards; SetPos below sizes and shows it.
  if (!calendar_.Create(parent, id, RECT{left, top, left, top}, WS_BORDER)) return FALSE;
  kind_ = Kind::kCalendar;
  RECT minimum{};
  calendar_.GetMinimumRect(&minimum);
  // The border goes round the month.
  calendar_size_ = SIZE{Width(minimum) + 2, Height(minimum) + 2};
  calendar_above_ = above;
  // Opening above puts the calendar's bottom edge at `top`: a top of 200 with a 150-high calendar
  // gives y 50.
  const int y = above ? top - calendar_size_.cy : top;
  calendar_.SetSelection(day);
  calendar_.SetPos(HWND_TOP, CalendarLeft(left), y, calendar_size_.cx, calendar_size_.cy, SWP_SHOWWINDOW);
  calendar_.SetFocus();
  return TRUE;
}

BOOL InPlaceControl::OpenTime(HWND parent, UINT id, const RECT& rect, HFONT font, const SYSTEMTIME& time) {
  Close();
  if (!time_.Create(parent, id, rect, WS_VISIBLE | WS_BORDER | DTS_TIMEFORMAT)) return FALSE;
  kind_ = Kind::kTime;
  time_.BorrowFont(font);
  time_.SetFormat(u"hh:mm tt");
  time_.SetTime(time);
  time_.SetFocus();
  return TRUE;
}

BOOL InPlaceControl::OpenCombo(HWND parent, UINT id, const RECT& rect, HFONT font, bool with_edit, bool sorted) {
  Close();
  // With an edit field the box is a drop-down that scrolls horizontally; without one it is a
  // pick-only drop-down list.
  DWORD style = WS_VISIBLE | WS_VSCROLL | (with_edit ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST);
  if (sorted) style |= CBS_SORT;
  // The box height covers the closed field and its drop-down list together.
  const RECT box{rect.left, rect.top, rect.right, rect.top + kComboHeight};
  if (!combo_.Create(parent, id, box, style)) return FALSE;
  kind_ = with_edit ? Kind::kCombo : Kind::kList;
  combo_.BorrowFont(font);
  combo_.SetFocus();
  return TRUE;
}

void InPlaceControl::Close() {
  if (WindowBase* window = Window()) {
    // The window may already be gone with its parent.
    if (window->Exists()) {
      window->Destroy();
    } else {
      // The wrapper is told its window is gone, instead of destroying a handle that no longer
      // exists.
      window->ForgetDestroyedWindow();
    }
  }
  // kind_ and typed_ are reset even when nothing was open, so a second Close changes nothing.
  kind_ = Kind::kNone;
  typed_ = false;
}

WindowBase* InPlaceControl::Window() {
  // The non-const overload reuses the const mapping; the cast is sound because the members
  // themselves are not const.
  return const_cast<WindowBase*>(static_cast<const InPlaceControl*>(this)->Window());
}

const WindowBase* InPlaceControl::Window() const {
  switch (kind_) {
    case Kind::kText: return &text_;
    case Kind::kCalendar: return &calendar_;
    case Kind::kTime: return &time_;
    case Kind::kCombo:
    case Kind::kList: return &combo_;
    case Kind::kNone: break;
  }
  // kNone gives null, which callers read as no control open.
  return nullptr;
}

HWND InPlaceControl::GetHwnd() const {
  const WindowBase* window = Window();
  return window != nullptr ? window->GetHwnd() : 0;
}

int InPlaceControl::CalendarLeft(int left) const {
  // A month is wider than the value column: rather than run off the
  // screen's right edge, the calendar moves left as far as it must.
  RECT parent{};
  // Without the parent's client area, the wanted left edge is used unchanged.
  if (!GetClientRect(calendar_.GetParentWindow(), &parent)) return left;
  // Clamped to [0, parent width − calendar width]. With a parent 240 wide, a calendar 170 wide and
  // a wanted left of 120, the result is 70; a calendar wider than the parent gets 0.
  return std::max<int>(0, std::min<int>(left, parent.right - calendar_size_.cx));
}

void InPlaceControl::CalendarRect(const RECT& row_value, RECT* out) const {
  // Mirrors OpenCalendar: when above, the calendar's bottom meets the row's top; otherwise its top
  // meets the row's bottom.
  const int top = calendar_above_ ? row_value.top - calendar_size_.cy : row_value.bottom;
  const int left = CalendarLeft(row_value.left);
  *out = RECT{left, top, left + calendar_size_.cx, top + calendar_size_.cy};
}

void InPlaceControl::Place(const RECT& row_value) {
  WindowBase* window = Window();
  if (window == nullptr) return;
  RECT now{};
  window->GetWindowRect(&now);
  // GetWindowRect gives screen coordinates; mapping both corners into the parent's client space
  // makes them comparable with row_value.
  MapWindowPoints(0, window->GetParentWindow(), reinterpret_cast<POINT*>(&now), 2);
  RECT target = row_value;
  if (kind_ == Kind::kCalendar) CalendarRect(row_value, &target);
  // A combo box's window is its field; the drop-down height it was created
  // with stays its own.
  if (kind_ == Kind::kCombo || kind_ == Kind::kList) target.bottom = target.top + Height(now);
  const bool moved = now.left != target.left || now.top != target.top || Width(now) != Width(target) ||
                     Height(now) != Height(target);
  // The control is moved only when its position or size differs, so an unchanged control is not
  // moved and repainted.
  if (moved) window->Move(target.left, target.top, Width(target), Height(target), TRUE);
  if (!window->IsVisible()) window->Show(SW_SHOW);
}

void InPlaceControl::Hide() {
  if (WindowBase* window = Window()) window->Hide();
}
