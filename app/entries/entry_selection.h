// EntrySelection: which journal entries are selected, in the order they
// were selected, and which one is current (the one a tap, a double tap and
// the editor act on). One per process; the entry list keeps it up to date
// and the editor, the detail view and export read it.
#pragma once

#include <vector>

#include "platform/objectstore/cedb_types.h"

struct EntrySelection {
  std::vector<CEOID> selected;  // no duplicates
  CEOID current = 0;            // 0: none
  // The field the editor opens first (a property number), 0: none.
  WORD first_field = 0;

  bool IsSelected(CEOID oid) const;
  // Appends unless present (0 is never added).
  void Add(CEOID oid);
  // Removes it from the selected list; current becomes 0 when it was current.
  void Remove(CEOID oid);
  void Clear();
};
