/*
 * Wraps the list box control: each method sends one LB_ message and returns the control's answer.
 * Null texts are sent as empty strings, and GetItemText copies the text into a WString.
 */
#include "ui/controls/list_box.h"

#include <vector>

#include "platform/gui/core/window.h"

BOOL ListBox::Create(HWND parent, UINT id, const RECT& rect, DWORD style) {
  return WindowBase::Create(WC_LISTBOX, u"", style | WS_CHILD, rect, parent, id);
}

int ListBox::AddString(LPCWSTR text) {
  // A null text is added as an empty item.
  return static_cast<int>(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : u"")));
}

void ListBox::Reset() { Send(LB_RESETCONTENT); }
int ListBox::GetCount() const { return static_cast<int>(Send(LB_GETCOUNT)); }
int ListBox::GetCurrentSelection() const { return static_cast<int>(Send(LB_GETCURSEL)); }

int ListBox::SetCurrentSelection(int index) {
  // The INT_PTR step sign-extends -1, the index that clears the selection, to a full-width WPARAM.
  return static_cast<int>(Send(LB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(index))));
}

int ListBox::SelectByPrefix(LPCWSTR prefix, int start_after) {
  return static_cast<int>(Send(LB_SELECTSTRING, static_cast<WPARAM>(static_cast<INT_PTR>(start_after)),
                               reinterpret_cast<LPARAM>(prefix != nullptr ? prefix : u"")));
}

int ListBox::GetItemTextLength(int index) const {
  return static_cast<int>(Send(LB_GETTEXTLEN, static_cast<WPARAM>(static_cast<INT_PTR>(index))));
}

// The string is emptied first, so every failure leaves it empty. The buffer holds the reported
// length plus the terminator.
int ListBox::GetItemText(int index, WString* out) const {
  if (out == nullptr) return LB_ERR;
  out->Empty();
  const int length = GetItemTextLength(index);
  if (length < 0) return LB_ERR;
  std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1, 0);
  const int copied = static_cast<int>(
      Send(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data())));
  if (copied < 0) return LB_ERR;
  out->Assign(buffer.data(), copied);
  return copied;
}

LPARAM ListBox::GetItemData(int index) const {
  return Send(LB_GETITEMDATA, static_cast<WPARAM>(static_cast<INT_PTR>(index)));
}

BOOL ListBox::SetItemData(int index, LPARAM data) {
  return Send(LB_SETITEMDATA, static_cast<WPARAM>(static_cast<INT_PTR>(index)), data) == LB_ERR ? FALSE : TRUE;
}

int ListBox::GetSelectionState(int index) const {
  return static_cast<int>(Send(LB_GETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(index))));
}

int ListBox::SelectRange(int first, int last, BOOL select) {
  // MAKELPARAM packs first into the low word and last into the high word, so both must fit in 16
  // bits.
  return static_cast<int>(Send(LB_SELITEMRANGE, static_cast<WPARAM>(select), MAKELPARAM(first, last)));
}

int ListBox::GetCaretIndex() const { return static_cast<int>(Send(LB_GETCARETINDEX)); }
