// Search: runs the search a FindState describes over the journal database,
// in the database's sort order, and keeps every hit in FindState::found.
#pragma once

#include <string>

#include "app/find/find_state.h"
#include "platform/ink/note_document.h"
#include "store/db_journal.h"

// Fills state.found with every entry that matches and returns their number.
// A Date search finds the entries of the same calendar day, a Subject
// search those whose subject contains the text, an Entry search those whose
// note (as plain text) contains it; the text comparisons ignore case unless
// state.match_case is set. An empty text finds nothing.
//
// From the top the first record is included. From the current entry the
// search starts after `current`, the entry the list stands on; with no
// current entry (0) it starts at the top.
//
// REQUIRES: journal is open. Moves the journal's cursor.
DWORD Search(FindState& state, DbJournal& journal, CEOID current);

// Note bodies as plain text, for searching them one after the other. The
// note is read as the editor's note control reads it, so the text is what
// the user sees.
class NoteTextReader {
 public:
  // The plain text of a stored note stream (empty for no bytes). Valid until
  // the next call.
  const std::u16string& Read(const BYTE* bytes, DWORD size);

 private:
  ink::NoteDocument document_;
  std::u16string text_;
};
