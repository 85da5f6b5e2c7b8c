// EM_STREAMIN and EM_STREAMOUT: a note's content through an EDITSTREAM
// callback as the note stream (SF_RTF), UTF-16 LE plain text (SF_UTEXT) or
// plain text in the ANSI code page (SF_TEXT). Private to the note control.
#pragma once

#include "platform/ink/control/rich_ink.h"
#include "platform/ink/note_document.h"

namespace ink_control {

// Reads the whole stream and loads it (replacing the note), or with
// SFF_SELECTION puts it in place of the selection as one edit (`edit` says
// what that did). Returns the number of positions read; 0 with nothing
// changed when the format is unknown or the callback failed (its value is
// left in dwError) or the stream passed kMaxStreamInBytes.
LRESULT StreamIn(ink::NoteDocument& doc, WPARAM format, EDITSTREAM* stream, ink::EditResult* edit);

// Hands the note (with SFF_SELECTION the selection) to the callback in
// pieces. Returns the number of bytes the callback took; it stops at the
// callback's first non-zero answer (left in dwError) or when it takes nothing.
LRESULT StreamOut(const ink::NoteDocument& doc, WPARAM format, EDITSTREAM* stream);

}  // namespace ink_control
