// Search: runs the search a FindState describes over the journal database,
// in the database's sort order, and keeps every hit in FindState::found.
#pragma once

#include "app/find/find_state.h"
#include "store/db_journal.h"

// Fills state.found with every entry that matches and returns their number.
// A Date search finds the entries of the same calendar day, a Subject
// search those whose subject contains the text, an Entry search those whose
// note contains it (the note's plain text, as the note control shows it,
// read one note at a time); the text comparisons ignore case unless
// state.match_case is set. An empty text finds nothing.
//
// From the top the first record is included. From the current entry the
// search starts after `current`, the entry the list stands on; with no
// current entry (0) it starts at the top.
//
// REQUIRES: journal is open. Moves the journal's cursor.
DWORD Search(FindState& state, DbJournal& journal, CEOID current);
