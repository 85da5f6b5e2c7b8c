/*
 * Measures and paints owner-drawn popup items from a MenuLook. An item whose data is a null or
 * empty string is a separator, and anything else is a text item. MeasureMenuItem sizes an item
 * from its text in the look's font, and DrawMenuItem paints background, check mark and text in
 * that same font, so both need the same look for an item's drawing to fit its measured size.
 */
#include "app/main_window/owner_drawn_menu.h"

#include <string_view>

#include "platform/gui/display/paint.h"

namespace {

constexpr int kCheckSize = 12;
constexpr int kCheckInset = 3;
constexpr int kSeparatorInset = 6;

// The item data holds the text pointer the item was appended with; a null pointer becomes an empty
// view, so both callers treat it as a separator.
std::u16string_view ItemText(ULONG_PTR data) {
  const auto* text = reinterpret_cast<LPCWSTR>(data);
  return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

}  // namespace

void MeasureMenuItem(const MenuLook& look, HWND owner, MEASUREITEMSTRUCT* measure) {
  const std::u16string_view text = ItemText(measure->itemData);
  if (text.empty()) {
    measure->itemWidth = 50;
    measure->itemHeight = 10;
    return;
  }
  HDC dc = GetDC(owner);
  HGDIOBJ old = SelectObject(dc, look.font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(owner, dc);
  // The text is non-empty here, so the division is defined. For example, a 4-character text
  // measuring 28 pixels gives an average of 7, and width_chars 5 makes itemWidth 28 + 35 = 63.
  const int average = size.cx / static_cast<int>(text.size());
  measure->itemWidth = static_cast<UINT>(size.cx + average * look.width_chars);
  measure->itemHeight = static_cast<UINT>(size.cy + 2);
}

void DrawMenuItem(const MenuLook& look, const DRAWITEMSTRUCT* draw) {
  HDC dc = draw->hDC;
  RECT item = draw->rcItem;
  FillRect(dc, &item, look.background != 0 ? look.background : GetSysColorBrush(COLOR_MENU));
  const std::u16string_view text = ItemText(draw->itemData);
  if (text.empty()) {
    const int middle = (item.top + item.bottom) / 2;
    MoveToEx(dc, item.left + kSeparatorInset, middle, nullptr);
    LineTo(dc, item.right - kSeparatorInset, middle);
    return;
  }
  // The separator path returns before any font is selected, so only text items have a font to
  // restore at the end.
  HGDIOBJ old_font = SelectObject(dc, look.font);
  if ((draw->itemState & ODS_CHECKED) != 0 && look.check != 0) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old_bitmap = SelectObject(source, look.check);
    // White pixels of the 12x12 check bitmap are skipped, so the background already filled shows
    // around the mark.
    TransparentBlt(dc, item.left + kCheckInset, item.top + kCheckInset, kCheckSize, kCheckSize, source, 0, 0,
                   kCheckSize, kCheckSize, RGB(255, 255, 255));
    SelectObject(source, old_bitmap);
    DeleteDC(source);
  }
  RECT text_rect = item;
  text_rect.left += look.text_indent;
  SetBkMode(dc, TRANSPARENT);
  // Selection changes only the text colour; the background is the same fill for every state.
  SetTextColor(dc, (draw->itemState & ODS_SELECTED) != 0 ? RGB(0, 0, 160) : RGB(0, 0, 0));
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &text_rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old_font);
}
