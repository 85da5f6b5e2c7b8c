/*
 * Wraps the capitalising edit control's messages for TextEdit, each method one send with its
 * answer turned into TRUE/FALSE or a plain value.
 */
#include "ui/controls/text_edit.h"

#include "platform/gui/core/window.h"

BOOL TextEdit::Create(HWND parent, UINT id, const RECT& rect, DWORD style, LPCWSTR text) {
  return WindowBase::Create(WC_CAPEDIT, text, style | WS_CHILD, rect, parent, id);
}

void TextEdit::SetSelection(int start, int end) {
  // INT_PTR sign-extends, so a start of -1 reaches the control as -1.
  Send(EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(start)), static_cast<LPARAM>(end));
}

void TextEdit::GetSelection(int* start, int* end) const {
  DWORD first = 0;
  DWORD last = 0;
  Send(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
  if (start != nullptr) *start = static_cast<int>(first);
  if (end != nullptr) *end = static_cast<int>(last);
}

BOOL TextEdit::Undo() { return Send(EM_UNDO) != 0 ? TRUE : FALSE; }
BOOL TextEdit::CanUndo() const { return Send(EM_CANUNDO) != 0 ? TRUE : FALSE; }
BOOL TextEdit::IsModified() const { return Send(EM_GETMODIFY) != 0 ? TRUE : FALSE; }
void TextEdit::SetModified(BOOL modified) { Send(EM_SETMODIFY, static_cast<WPARAM>(modified)); }

void TextEdit::ReplaceSelection(LPCWSTR text, BOOL can_undo) {
  // can_undo goes straight through as the flag that decides whether the replacement can be undone;
  // a null text becomes an empty string, which deletes the selection.
  Send(EM_REPLACESEL, static_cast<WPARAM>(can_undo), reinterpret_cast<LPARAM>(text != nullptr ? text : u""));
}

void TextEdit::ScrollCaretIntoView() { Send(EM_SCROLLCARET); }
void TextEdit::SetTextLimit(int characters) { Send(EM_LIMITTEXT, static_cast<WPARAM>(characters)); }
// Reads back the limit the control holds, which after SetTextLimit(0) is the control's default.
int TextEdit::GetTextLimit() const { return static_cast<int>(Send(EM_GETLIMITTEXT)); }
