/*
 * Turns ComboBox calls into CB_ messages sent to the control through Send, narrowing each result
 * to int. A null text pointer is sent as an empty string.
 */
#include "ui/controls/combo_box.h"

#include <vector>

#include "platform/gui/core/window.h"

BOOL ComboBox::Create(HWND parent, UINT id, const RECT& rect, DWORD style) {
  return WindowBase::Create(WC_COMBOBOX, u"", style | WS_CHILD, rect, parent, id);
}

int ComboBox::AddString(LPCWSTR text) {
  return static_cast<int>(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : u"")));
}

int ComboBox::GetCount() const { return static_cast<int>(Send(CB_GETCOUNT)); }

int ComboBox::FindExact(LPCWSTR text, int start_after) const {
  // Widening through INT_PTR makes -1 an all-ones WPARAM, which the control reads as "search from
  // the top".
  return static_cast<int>(Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(static_cast<INT_PTR>(start_after)),
                               reinterpret_cast<LPARAM>(text != nullptr ? text : u"")));
}

int ComboBox::GetCurrentSelection() const { return static_cast<int>(Send(CB_GETCURSEL)); }

int ComboBox::SetCurrentSelection(int index) {
  return static_cast<int>(Send(CB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(index))));
}

// Empties `out` first, asks for the item's length, and allocates one extra slot for the
// terminator, so a length of 5 gives a 6-element buffer. It then assigns exactly the number of
// characters copied. A bad index makes CB_GETLBTEXTLEN negative, and the method returns early with
// `out` empty.
int ComboBox::GetItemText(int index, WString* out) const {
  if (out == nullptr) return CB_ERR;
  out->Empty();
  const int length =
      static_cast<int>(Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(static_cast<INT_PTR>(index))));
  if (length < 0) return CB_ERR;
  std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1, 0);
  const int copied = static_cast<int>(
      Send(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data())));
  if (copied < 0) return CB_ERR;
  out->Assign(buffer.data(), copied);
  return copied;
}

void ComboBox::Reset() { Send(CB_RESETCONTENT); }

BOOL ComboBox::SetEditSelection(int start, int end) {
  // Only an exact TRUE from the control counts as success.
  return Send(CB_SETEDITSEL, 0, MAKELPARAM(start, end)) == TRUE ? TRUE : FALSE;
}

void ComboBox::ShowDropDown(BOOL show) { Send(CB_SHOWDROPDOWN, static_cast<WPARAM>(show)); }
BOOL ComboBox::IsDroppedDown() const { return Send(CB_GETDROPPEDSTATE) != 0 ? TRUE : FALSE; }
