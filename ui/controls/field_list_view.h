// FieldListView: the owner-drawn two-column list of labels and values that
// the entry editor, the options dialog and the property screens show.
//
// A row whose item data is 0 is a header row: its column-0 text is drawn
// across the row, at its bottom, in the header font and colour. Every other
// row is a field row: the label (column 0) right-aligned in the label
// column, the value (column 1) left-aligned after it, and a thin line in the
// label colour under the value. A value too wide for its column, or one
// that runs on after a carriage return, is cut and ends with "...".
//
// Row geometry (R the row within the list's client area, L the width of
// column 0): a header's text lies in R less 4 pixels at each side; a label
// in R.left..L; a value in L + 4..R.right - 8, with the line under it at
// R.bottom - 2. A value is cut where its characters stop fitting the value
// column (no wider than that area) less a scroll bar's width, which leaves
// room for the "...".
//
// The list draws nothing itself: its rows are drawn when the parent, on
// WM_DRAWITEM for this control, calls DrawItem. The parent also answers
// WM_MEASUREITEM with the row height. The value colour may be changed before
// each row is drawn (a value drawn in its own colour).
//
// Fonts given to the setters become the object's: a font replaced by
// another (and used in no other role) is deleted at once, the fonts still
// held when the object is destroyed are deleted then. Font 0 draws with the
// system font; colours start black. Another window may draw with one of
// these fonts through WM_SETFONT, but must not be given it to own (as
// WindowBase::SetFont would).
#pragma once

#include <string>
#include <string_view>

#include "ui/controls/list_view.h"

namespace ui {

// The most characters drawn of a label, and of a value or header text.
inline constexpr int kFieldLabelMaxChars = 58;
inline constexpr int kFieldValueMaxChars = 118;

// The value text as a field row draws it, given how many of its characters
// fit the value column (`fit_count`). The text is first cut to
// kFieldValueMaxChars. A carriage return before the fitting count cuts the
// text there and "..." takes its place; otherwise, when not every character
// fits, the characters from `fit_count` on are replaced by "...". A text
// that fits is returned as it is.
std::u16string ShortenFieldValue(std::u16string_view text, int fit_count);

}  // namespace ui

class FieldListView : public ListView {
 public:
  FieldListView() = default;
  ~FieldListView() override;

  // Creates the list as child `id` of `parent`: a report view without a
  // column header, owner-drawn fixed rows, single selection with full-row
  // select, and the two columns (label `label_width` wide, value
  // `value_width` wide). `style` adds window styles (WS_VISIBLE,
  // WS_VSCROLL, WS_BORDER). TRUE when the window exists with both columns.
  BOOL CreateFieldList(const RECT& rect, HWND parent, UINT id, int label_width, int value_width,
                       DWORD style = WS_VISIBLE | WS_VSCROLL);
  // Appends a header row; returns its index, -1 on failure.
  int AddHeaderRow(LPCWSTR text);
  // Appends a field row with its label, value and (non-zero) data; data 0
  // would make it a header row and is stored as 1. Returns its index, -1 on
  // failure.
  int AddFieldRow(LPCWSTR label, LPCWSTR value, LPARAM data = 1);

  // The value area of field row `item` in the list's client coordinates:
  // where DrawItem puts the value, and where an in-place control goes over
  // it (L + 4 to 8 pixels before the row's right, the row cut at the
  // client's edge; the row's full height). FALSE for a header row, a row
  // that is not there or a null `out`.
  BOOL GetValueRect(int item, RECT* out) const;

  // Draws one row as the parent's WM_DRAWITEM hands it over (row rectangle,
  // item index, item data, selection state, DC). The DC is left as it was
  // given. Does nothing for a null record or a record of another control.
  virtual void DrawItem(const DRAWITEMSTRUCT* draw);
  virtual void SetLabelFont(HFONT font);
  virtual HFONT GetLabelFont() const;
  virtual void SetLabelColor(COLORREF color);
  virtual COLORREF GetLabelColor() const;
  virtual void SetValueFont(HFONT font);
  virtual HFONT GetValueFont() const;
  virtual void SetValueColor(COLORREF color);
  virtual COLORREF GetValueColor() const;
  virtual void SetHeaderFont(HFONT font);
  virtual HFONT GetHeaderFont() const;
  virtual void SetHeaderColor(COLORREF color);
  virtual COLORREF GetHeaderColor() const;

 private:
  // The row as it shows: cut at the client area's right edge.
  RECT VisibleRow(const RECT& row) const;
  // The value area within a visible row.
  RECT ValueArea(const RECT& row) const;
  // Stores `font` in `slot`, deleting the font it replaces unless another
  // role still uses it.
  void ReplaceFont(HFONT* slot, HFONT font);
  void DeleteFonts();
  // `row` is the record's rectangle within the client area.
  void DrawHeaderRow(HDC dc, int item, const RECT& row);
  void DrawFieldRow(HDC dc, int item, const RECT& row, bool selected);

  HFONT label_font_ = 0;
  HFONT value_font_ = 0;
  HFONT header_font_ = 0;
  COLORREF label_color_ = 0;
  COLORREF value_color_ = 0;
  COLORREF header_color_ = 0;
};
