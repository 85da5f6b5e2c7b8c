#include "app/export/note_text_reader.h"

#include "store/wstring.h"

BOOL NoteTextReader::Create(HWND parent, UINT id) {
  // Never shown, but sized like a page: the control lays its text out to
  // its width.
  const RECT page{0, 0, 240, 160};
  if (!note_.Create(parent, id, page, ES_READONLY)) return FALSE;
  note_.Show(SW_HIDE);
  return TRUE;
}

void NoteTextReader::PlainText(const CEBLOB* rich, std::u16string* out) {
  out->clear();
  if (rich == nullptr || rich->dwCount == 0 || rich->lpb == nullptr || !note_.Exists()) return;
  if (!note_.StreamIn(SF_RTF, rich->lpb, rich->dwCount)) return;
  WString text;
  if (note_.GetPlainText(&text)) out->assign(text.CStr());
}
