/*
 * Wraps the note control's messages for NoteControl, mostly by sending one message and turning the
 * answer into TRUE/FALSE or a plain value. Notes pass through memory in both directions. For
 * StreamIn, ReadBytes feeds the control from a ByteSource. For StreamOut, WriteBytes grows a byte
 * vector the control writes into. GetPlainText builds on StreamOut: it asks for SF_UTEXT and turns
 * the little-endian byte pairs into characters. Only the stream calls check window_ before
 * sending; the other methods send without checking.
 */
#include "ui/controls/note_control.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/core/window.h"

namespace {

// The bytes still to hand to the control while it reads a stream.
struct ByteSource {
  // Not owned: points at the caller's bytes for the length of one StreamIn call.
  const BYTE* data = nullptr;
  DWORD size = 0;
  // How many bytes have been handed over so far; ReadBytes never moves it past size.
  DWORD offset = 0;
};

// Hands the control the next chunk, at most `size` bytes from offset on. With 10 bytes and offset
// 8, a request for 4096 copies 2 and moves offset to 10; the next call reports 0 bytes done, which
// ends the read. The 0 returned reports no error, and a size of 0 or less copies nothing.
DWORD ReadBytes(DWORD_PTR cookie, BYTE* buffer, LONG size, LONG* done) {
  auto* source = reinterpret_cast<ByteSource*>(cookie);
  const DWORD left = source->size - source->offset;
  const DWORD n = size > 0 ? std::min(left, static_cast<DWORD>(size)) : 0;
  if (n > 0) std::memcpy(buffer, source->data + source->offset, n);
  source->offset += n;
  *done = static_cast<LONG>(n);
  return 0;
}

// Appends each chunk the control writes to the vector passed as the cookie, so the output builds
// up in order across calls; a size of 0 or less adds nothing and reports 0 done.
DWORD WriteBytes(DWORD_PTR cookie, BYTE* buffer, LONG size, LONG* done) {
  auto* sink = reinterpret_cast<std::vector<BYTE>*>(cookie);
  if (size > 0) sink->insert(sink->end(), buffer, buffer + size);
  *done = size > 0 ? size : 0;
  return 0;
}

}  // namespace

BOOL NoteControl::Create(HWND parent, UINT id, const RECT& rect, DWORD style) {
  // The class must be registered before a WC_RICHINK window can be made, so a failed registration
  // fails Create without trying.
  if (!ink_control::RegisterRichInkClass()) return FALSE;
  return WindowBase::Create(WC_RICHINK, u"", style | WS_CHILD, rect, parent, id);
}

BOOL NoteControl::StreamIn(WPARAM format, const BYTE* data, DWORD size) {
  // Null data is accepted only with size 0, which streams an empty note.
  if (window_ == 0 || (data == nullptr && size != 0)) return FALSE;
  ByteSource source{data, size, 0};
  EDITSTREAM stream;
  // The cookie carries the ByteSource to ReadBytes; the send returns only after every callback, so
  // the stack object outlives them all.
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = ReadBytes;
  Send(EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
  // The result is read from the stream's error field as it stands after the send.
  return stream.dwError == 0 ? TRUE : FALSE;
}

BOOL NoteControl::StreamOut(WPARAM format, std::vector<BYTE>* out) const {
  if (out == nullptr || window_ == 0) return FALSE;
  // Cleared first because WriteBytes only appends, so the vector ends up holding just this note.
  out->clear();
  EDITSTREAM stream;
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(out);
  stream.pfnCallback = WriteBytes;
  Send(EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&stream));
  return stream.dwError == 0 ? TRUE : FALSE;
}

BOOL NoteControl::GetPlainText(WString* out) const {
  if (out == nullptr) return FALSE;
  out->Empty();
  std::vector<BYTE> bytes;
  if (!StreamOut(SF_UTEXT, &bytes)) return FALSE;
  // One WCHAR per pair of bytes plus a zero at the end, and an odd last byte is dropped: six bytes
  // 'H',0,'i',0,'!',0 give the three characters "Hi!".
  std::vector<WCHAR> text(bytes.size() / 2 + 1, 0);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text[i / 2] = static_cast<WCHAR>(bytes[i] | (bytes[i + 1] << 8));
  // The length is the pair count, so the zero slot at the end is not part of the string.
  out->Assign(text.data(), static_cast<int>(bytes.size() / 2));
  return TRUE;
}

UINT NoteControl::SetZoomPercent(UINT percent) {
  return static_cast<UINT>(Send(EM_SETZOOMPERCENT, static_cast<WPARAM>(percent)));
}

UINT NoteControl::GetZoomPercent() const { return static_cast<UINT>(Send(EM_GETZOOMPERCENT)); }

BOOL NoteControl::SetViewAttributes(const VIEWATTRIBUTES& attributes) {
  return Send(EM_SETVIEWATTRIBUTES, 0, reinterpret_cast<LPARAM>(&attributes)) != 0 ? TRUE : FALSE;
}

BOOL NoteControl::GetViewAttributes(VIEWATTRIBUTES* attributes) const {
  if (attributes == nullptr) return FALSE;
  return Send(EM_GETVIEWATTRIBUTES, 0, reinterpret_cast<LPARAM>(attributes)) != 0 ? TRUE : FALSE;
}

BOOL NoteControl::SetInputMode(UINT mode) {
  // The control answers with the previous mode, which may be 0 itself; the
  // mode read back tells whether it was taken.
  Send(EM_SETINPUTMODE, static_cast<WPARAM>(mode));
  return GetInputMode() == mode ? TRUE : FALSE;
}

UINT NoteControl::GetInputMode() const { return static_cast<UINT>(Send(EM_GETINPUTMODE)); }

BOOL NoteControl::Undo() { return Send(EM_UNDO) != 0 ? TRUE : FALSE; }
BOOL NoteControl::Redo() { return Send(EM_REDO) != 0 ? TRUE : FALSE; }
BOOL NoteControl::CanUndo() const { return Send(EM_CANUNDO) != 0 ? TRUE : FALSE; }
BOOL NoteControl::CanRedo() const { return Send(EM_CANREDO) != 0 ? TRUE : FALSE; }
void NoteControl::Cut() { Send(WM_CUT); }
void NoteControl::Copy() const { Send(WM_COPY); }
void NoteControl::Paste() { Send(WM_PASTE); }
BOOL NoteControl::CanPaste() const { return Send(EM_CANPASTE) != 0 ? TRUE : FALSE; }

void NoteControl::Select(int start, int end) {
  // Casting through INT_PTR sign-extends, so a start of -1 reaches the control as -1.
  Send(EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(start)), static_cast<LPARAM>(end));
}

void NoteControl::GetSelection(int* start, int* end) const {
  DWORD first = 0;
  DWORD last = 0;
  // The control fills both DWORDs; they start at 0, so a send that writes nothing yields the
  // selection 0..0.
  Send(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
  if (start != nullptr) *start = static_cast<int>(first);
  if (end != nullptr) *end = static_cast<int>(last);
}

void NoteControl::ReplaceSelection(LPCWSTR text) {
  // TRUE makes the replacement undoable; a null text becomes an empty string, which deletes the
  // selection.
  Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text != nullptr ? text : u""));
}

void NoteControl::ScrollCaretIntoView() { Send(EM_SCROLLCARET); }
BOOL NoteControl::IsModified() const { return Send(EM_GETMODIFY) != 0 ? TRUE : FALSE; }
void NoteControl::SetModified(BOOL modified) { Send(EM_SETMODIFY, static_cast<WPARAM>(modified)); }
