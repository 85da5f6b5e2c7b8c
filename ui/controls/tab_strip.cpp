/*
 * Wraps the tab control's messages for TabStrip; most methods send one message and cast the
 * answer. Reading text is the exception: GetTabText grows a buffer until the whole label fits.
 * DrawTab uses GetTabText to paint an owner-drawn tab face into the record's device context, then
 * puts the context's text settings back.
 */
#include "ui/controls/tab_strip.h"

#include <vector>

#include "platform/gui/core/window.h"

BOOL TabStrip::Create(HWND parent, UINT id, const RECT& rect, DWORD style) {
  return WindowBase::Create(WC_TABCONTROL, u"", style | WS_CHILD, rect, parent, id);
}

int TabStrip::InsertTab(int index, LPCWSTR text, LPARAM data) {
  // TCITEMW takes a writable pointer, so the text is copied into a WString whose buffer can be
  // handed over; a null text inserts an empty label.
  WString copy(text != nullptr ? text : u"");
  TCITEMW item;
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = copy.GetBuffer();
  item.lParam = data;
  return static_cast<int>(Send(TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

int TabStrip::GetCount() const { return static_cast<int>(Send(TCM_GETITEMCOUNT)); }
int TabStrip::GetCurrent() const { return static_cast<int>(Send(TCM_GETCURSEL)); }

int TabStrip::SetCurrent(int index) {
  return static_cast<int>(Send(TCM_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(index))));
}

void TabStrip::SelectAsTapped(int index) {
  Send(TCM_SETCURFOCUS, static_cast<WPARAM>(static_cast<INT_PTR>(index)));
}

BOOL TabStrip::GetItemRect(int index, RECT* out) const {
  if (out == nullptr) return FALSE;
  return Send(TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(out)) != 0 ? TRUE : FALSE;
}

int TabStrip::GetRowCount() const { return static_cast<int>(Send(TCM_GETROWCOUNT)); }

int TabStrip::GetTabText(int index, WString* out) const {
  if (out == nullptr) return -1;
  out->Empty();
  // The control copies as much as fits; a text that fills the buffer may
  // have been cut, so ask again with a larger one.
  for (int capacity = 64; capacity <= (1 << 20); capacity *= 4) {
    std::vector<WCHAR> buffer(static_cast<size_t>(capacity), 0);
    TCITEMW item;
    item.mask = TCIF_TEXT;
    item.pszText = buffer.data();
    item.cchTextMax = capacity;
    if (Send(TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) == 0) return -1;
    int length = 0;
    while (length < capacity && buffer[static_cast<size_t>(length)] != 0) ++length;
    // A length below capacity - 1 leaves room to spare, so the label is whole. Tries run at 64,
    // 256, 1024 and so on up to 1048576. A 63-character label fills the 64 buffer to capacity - 1,
    // so it is read again at 256.
    if (length < capacity - 1) {
      out->Assign(buffer.data(), length);
      return length;
    }
  }
  // Reached when even the largest buffer was filled; out stays empty.
  return -1;
}

LPARAM TabStrip::GetTabData(int index) const {
  TCITEMW item;
  item.mask = TCIF_PARAM;
  // 0 stands both for a missing tab and for a tab whose data is 0.
  if (Send(TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) == 0) return 0;
  return item.lParam;
}

void TabStrip::DrawTab(const DRAWITEMSTRUCT* draw) const {
  if (draw == nullptr || draw->CtlType != ODT_TAB || draw->hwndItem != window_ || window_ == 0) return;
  WString text;
  const int length = GetTabText(static_cast<int>(draw->itemID), &text);
  if (length < 0) return;
  RECT face = draw->rcItem;
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  if (selected) FillRect(draw->hDC, &face, GetSysColorBrush(COLOR_HIGHLIGHT));
  // TRANSPARENT leaves whatever is beneath the text showing: the highlight fill, or the face
  // already there. The old mode and colour are put back at the end, so the context leaves as it
  // came.
  const int old_mode = SetBkMode(draw->hDC, TRANSPARENT);
  const COLORREF old_color = SetTextColor(draw->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
  // DT_NOPREFIX keeps an ampersand in a label literal instead of underlining the next letter.
  DrawTextW(draw->hDC, text.CStr(), length, &face, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  SetTextColor(draw->hDC, old_color);
  SetBkMode(draw->hDC, old_mode);
}
