/*
 * Draws an owner-drawn list of header rows and label/value rows, and reports where a value lies.
 * DrawItem, fed by the parent's WM_DRAWITEM, picks DrawHeaderRow or DrawFieldRow by whether the
 * item data is 0. The field path and GetValueRect share VisibleRow and ValueArea, so a control
 * placed over a value meets the drawn text. The three font slots are owned: ReplaceFont and
 * DeleteFonts delete a font only once no slot holds it.
 */
#include "ui/controls/field_list_view.h"

#include <algorithm>

#include "platform/gui/core/window.h"

namespace ui {

// A negative fit count counts as 0, which gives just "..." for any non-empty text. Example:
// "abc\rdef" with fit 10 gives "abc..."; a 60-character line with fit 40 gives 40 characters and
// "..."; with fit 60 it comes back whole.
std::u16string ShortenFieldValue(std::u16string_view text, int fit_count) {
  text = text.substr(0, std::min<size_t>(text.size(), kFieldValueMaxChars));
  const size_t fit = static_cast<size_t>(std::max(0, fit_count));
  // A value that goes on after a line break shows only its first line.
  const size_t line_break = text.find(u'\r');
  // A carriage return at or past the fit count still ends up cut off, because the width cut below
  // then stops before it.
  if (line_break != std::u16string_view::npos && line_break < fit) {
    return std::u16string(text.substr(0, line_break)) + u"...";
  }
  if (fit < text.size()) return std::u16string(text.substr(0, fit)) + u"...";
  return std::u16string(text);
}

}  // namespace ui

namespace {

// Space between the label column and the value, and after the value.
constexpr int kValueGap = 4;
constexpr int kValueRightMargin = 8;
constexpr int kHeaderInset = 4;

HGDIOBJ FontOrSystem(HFONT font) { return font != 0 ? font : GetStockObject(SYSTEM_FONT); }

void FillWith(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

}  // namespace

FieldListView::~FieldListView() { DeleteFonts(); }

BOOL FieldListView::CreateFieldList(const RECT& rect, HWND parent, UINT id, int label_width, int value_width,
                                    DWORD style) {
  const DWORD list_style = style | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER;
  if (!CreateList(list_style, rect, parent, id, LVS_EX_FULLROWSELECT)) return FALSE;
  // The drawing code reads column 0 as the label and column 1 as the value, so any other answer
  // destroys the window rather than leave a half-built list.
  if (InsertColumn(0, u"", label_width) != 0 || InsertColumn(1, u"", value_width) != 1) {
    Destroy();
    return FALSE;
  }
  return TRUE;
}

int FieldListView::AddHeaderRow(LPCWSTR text) { return InsertItem(GetItemCount(), text, 0); }

int FieldListView::AddFieldRow(LPCWSTR label, LPCWSTR value, LPARAM data) {
  // Data 0 marks a header row, so a field row's 0 is stored as 1. The value is set only for a row
  // that was inserted, and a failure there is not reported.
  const int row = InsertItem(GetItemCount(), label, data != 0 ? data : 1);
  if (row >= 0) SetItemText(row, 1, value);
  return row;
}

RECT FieldListView::VisibleRow(const RECT& row) const {
  // Columns wider than the client area (under a vertical scroll bar) are
  // cut at the client's edge.
  RECT visible = row;
  RECT client{};
  if (GetClientRect(&client) && client.right > client.left) visible.right = std::min(visible.right, client.right);
  return visible;
}

RECT FieldListView::ValueArea(const RECT& row) const {
  // Example: column 0 80 pixels wide and a row ending at 240 give a value area from 84 to 232.
  return RECT{GetColumnWidth(0) + kValueGap, row.top, row.right - kValueRightMargin, row.bottom};
}

BOOL FieldListView::GetValueRect(int item, RECT* out) const {
  // GetItemData answers 0 both for a header row and for a bad item, so both are refused here.
  if (out == nullptr || window_ == 0 || item < 0 || item >= GetItemCount() || GetItemData(item) == 0) return FALSE;
  RECT row{};
  if (!GetItemRect(item, &row)) return FALSE;
  *out = ValueArea(VisibleRow(row));
  return TRUE;
}

void FieldListView::DrawItem(const DRAWITEMSTRUCT* draw) {
  if (draw == nullptr || window_ == 0 || draw->hwndItem != window_) return;
  const RECT row = VisibleRow(draw->rcItem);
  const int item = static_cast<int>(draw->itemID);
  HDC dc = draw->hDC;
  // Restoring this saved state at the end undoes the fonts, colours and background mode that the
  // row drawing selects.
  const int saved = SaveDC(dc);
  // Transparent text leaves the selected row's highlight fill under the letters.
  SetBkMode(dc, TRANSPARENT);
  if (draw->itemData == 0) {
    DrawHeaderRow(dc, item, row);
  } else {
    DrawFieldRow(dc, item, row, (draw->itemState & ODS_SELECTED) != 0);
  }
  RestoreDC(dc, saved);
}

void FieldListView::DrawHeaderRow(HDC dc, int item, const RECT& row) {
  WCHAR text[ui::kFieldValueMaxChars + 1];
  GetItemText(item, 0, text, ui::kFieldValueMaxChars + 1);
  RECT area = row;
  area.left += kHeaderInset;
  area.right -= kHeaderInset;
  SelectObject(dc, FontOrSystem(header_font_));
  SetTextColor(dc, header_color_);
  DrawTextW(dc, text, -1, &area, DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
}

void FieldListView::DrawFieldRow(HDC dc, int item, const RECT& row, bool selected) {
  const int label_width = GetColumnWidth(0);
  // The selected row is filled and its texts drawn in the highlight colours.
  if (selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
  const COLORREF highlight_text = GetSysColor(COLOR_HIGHLIGHTTEXT);

  WCHAR label[ui::kFieldLabelMaxChars + 1];
  GetItemText(item, 0, label, ui::kFieldLabelMaxChars + 1);
  RECT label_area{row.left, row.top, label_width, row.bottom};
  SelectObject(dc, FontOrSystem(label_font_));
  SetTextColor(dc, selected ? highlight_text : label_color_);
  DrawTextW(dc, label, -1, &label_area, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

  WCHAR value[ui::kFieldValueMaxChars + 1];
  const int length = GetItemText(item, 1, value, ui::kFieldValueMaxChars + 1);
  RECT value_area = ValueArea(row);
  SelectObject(dc, FontOrSystem(value_font_));
  // How much of the value fits the value column as it shows, less a scroll
  // bar's width: that much room is left for the "..." after a cut.
  const int column = std::min(GetColumnWidth(1), static_cast<int>(value_area.right - value_area.left));
  // Example: column 1 160 wide, a value area 148 wide and a 17-pixel scroll bar give room 131; a
  // narrower column is held at 0.
  const int room = std::max(0, column - GetSystemMetrics(SM_CXVSCROLL));
  int fit = 0;
  SIZE extent{0, 0};
  // If measuring fails, the whole text counts as fitting, and only a carriage return can still cut
  // it.
  if (!GetTextExtentExPointW(dc, value, length, room, &fit, nullptr, &extent)) fit = length;
  const std::u16string shown = ui::ShortenFieldValue(std::u16string_view(value, static_cast<size_t>(length)), fit);
  SetTextColor(dc, selected ? highlight_text : value_color_);
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &value_area,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

  // The line under the value, one pixel above the row's last one.
  const RECT line{value_area.left, row.bottom - 2, value_area.right, row.bottom - 1};
  FillWith(dc, line, selected ? highlight_text : label_color_);
}

void FieldListView::ReplaceFont(HFONT* slot, HFONT font) {
  const HFONT old = *slot;
  *slot = font;
  // The slot already holds the new font, so matching old against the three slots finds only other
  // roles still using it.
  if (old == 0 || old == font) return;
  if (old == label_font_ || old == value_font_ || old == header_font_) return;
  DeleteObject(old);
}

void FieldListView::DeleteFonts() {
  HFONT fonts[] = {label_font_, value_font_, header_font_};
  // The slots are cleared first, so none is left holding a deleted font.
  label_font_ = value_font_ = header_font_ = 0;
  for (size_t i = 0; i < 3; ++i) {
    if (fonts[i] == 0) continue;
    // A font used in two roles is deleted once.
    if (std::find(fonts, fonts + i, fonts[i]) != fonts + i) continue;
    DeleteObject(fonts[i]);
  }
}

void FieldListView::SetLabelFont(HFONT font) { ReplaceFont(&label_font_, font); }
HFONT FieldListView::GetLabelFont() const { return label_font_; }
void FieldListView::SetLabelColor(COLORREF color) { label_color_ = color; }
COLORREF FieldListView::GetLabelColor() const { return label_color_; }
void FieldListView::SetValueFont(HFONT font) { ReplaceFont(&value_font_, font); }
HFONT FieldListView::GetValueFont() const { return value_font_; }
void FieldListView::SetValueColor(COLORREF color) { value_color_ = color; }
COLORREF FieldListView::GetValueColor() const { return value_color_; }
void FieldListView::SetHeaderFont(HFONT font) { ReplaceFont(&header_font_, font); }
HFONT FieldListView::GetHeaderFont() const { return header_font_; }
void FieldListView::SetHeaderColor(COLORREF color) { header_color_ = color; }
COLORREF FieldListView::GetHeaderColor() const { return header_color_; }
