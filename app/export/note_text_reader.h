// NoteTextReader: the plain text of an entry's note, for export. The Body
// blob (the note control's rich stream) is loaded into a hidden, read-only
// note control and taken out as UTF-16 text with CR LF line ends;
// handwriting gives no text.
#pragma once

#include <string>

#include "platform/objectstore/cedb_types.h"
#include "ui/controls/note_control.h"

class NoteTextReader {
 public:
  // Creates the hidden note control as a child of `parent`. FALSE when it
  // could not be created; PlainText then gives empty texts.
  BOOL Create(HWND parent, UINT id);
  // The note's text into *out (replacing it); empty for an empty blob or a
  // stream the control refuses.
  void PlainText(const CEBLOB* rich, std::u16string* out);

 private:
  NoteControl note_;
};
