/*
 * Wraps the toolbar's messages for Toolbar, addressing each button by its command id and turning
 * the answers into TRUE/FALSE, counts or lengths. Reading a button's text takes two sends:
 * GetButtonText first asks for the length, then reads into a buffer of that size. SetButtonText
 * hands the control a writable copy of the new text.
 */
#include "ui/controls/toolbar.h"

#include <vector>

#include "platform/gui/core/window.h"

BOOL Toolbar::Create(HWND parent, UINT id, const RECT& rect, DWORD style) {
  return WindowBase::Create(TOOLBARCLASSNAME, u"", style | WS_CHILD, rect, parent, id);
}

BOOL Toolbar::AddButtons(int count, const TBBUTTON* buttons) {
  // A negative count, or a positive count with no buttons, fails before anything is sent; a count
  // of 0 with null is passed on.
  if (count < 0 || (count > 0 && buttons == nullptr)) return FALSE;
  return Send(TB_ADDBUTTONSW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons)) != 0 ? TRUE : FALSE;
}

int Toolbar::GetButtonCount() const { return static_cast<int>(Send(TB_BUTTONCOUNT)); }
// MAKELPARAM packs the width into the low word and the height into the high word, each cut to 16
// bits.
void Toolbar::SetButtonSize(int width, int height) { Send(TB_SETBUTTONSIZE, 0, MAKELPARAM(width, height)); }

DWORD Toolbar::SetExtendedStyle(DWORD ex_style) {
  return static_cast<DWORD>(Send(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(ex_style)));
}

int Toolbar::GetButtonState(int command) const {
  return static_cast<int>(Send(TB_GETSTATE, static_cast<WPARAM>(command)));
}

BOOL Toolbar::SetButtonState(int command, BYTE state) {
  return Send(TB_SETSTATE, static_cast<WPARAM>(command), MAKELPARAM(state, 0)) != 0 ? TRUE : FALSE;
}

BOOL Toolbar::EnableButton(int command, BOOL enable) {
  // The flag is narrowed to exactly 1 or 0 in the low word, whatever nonzero BOOL came in.
  return Send(TB_ENABLEBUTTON, static_cast<WPARAM>(command), MAKELPARAM(enable != 0 ? 1 : 0, 0)) != 0 ? TRUE : FALSE;
}

BOOL Toolbar::CheckButton(int command, BOOL check) {
  return Send(TB_CHECKBUTTON, static_cast<WPARAM>(command), MAKELPARAM(check != 0 ? 1 : 0, 0)) != 0 ? TRUE : FALSE;
}

BOOL Toolbar::IsButtonEnabled(int command) const {
  return Send(TB_ISBUTTONENABLED, static_cast<WPARAM>(command)) != 0 ? TRUE : FALSE;
}

BOOL Toolbar::IsButtonChecked(int command) const {
  return Send(TB_ISBUTTONCHECKED, static_cast<WPARAM>(command)) != 0 ? TRUE : FALSE;
}

int Toolbar::GetButtonText(int command, WString* out) const {
  if (out == nullptr) return -1;
  out->Empty();
  // Without a buffer the control answers only the length: "Save" gives 4, and the buffer then gets
  // 5 slots, the last for the terminator.
  const int length = static_cast<int>(Send(TB_GETBUTTONTEXTW, static_cast<WPARAM>(command)));
  if (length < 0) return -1;
  std::vector<WCHAR> buffer(static_cast<size_t>(length) + 1, 0);
  Send(TB_GETBUTTONTEXTW, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(buffer.data()));
  out->Assign(buffer.data(), length);
  return length;
}

BOOL Toolbar::SetButtonText(int command, LPCWSTR text) {
  // TBBUTTONINFOW takes a writable pointer, so the text goes through a copy.
  WString copy(text);
  TBBUTTONINFOW info;
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_TEXT;
  info.pszText = copy.GetBuffer();
  return Send(TB_SETBUTTONINFOW, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&info)) != 0 ? TRUE : FALSE;
}

BOOL Toolbar::GetButtonRect(int command, RECT* out) const {
  if (out == nullptr) return FALSE;
  return Send(TB_GETRECT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(out)) != 0 ? TRUE : FALSE;
}
