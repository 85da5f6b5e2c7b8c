#include "app/export/note_text_reader.h"

#include "store/wstring.h"

BOOL NoteTextReader::Create(HWND parent, UINT id) {
  const RECT nowhere{0, 0, 0, 0};
  if (!note_.Create(parent, id, nowhere, ES_READONLY)) return FALSE;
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
