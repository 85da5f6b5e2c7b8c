/*
 * Keeps the selected oids as an ordered vector without duplicates, found by linear search, and
 * resets current whenever its entry is removed or the selection is cleared.
 */
#include "app/entries/entry_selection.h"

#include <algorithm>

bool EntrySelection::IsSelected(CEOID oid) const {
  return std::find(selected.begin(), selected.end(), oid) != selected.end();
}

void EntrySelection::Add(CEOID oid) {
  if (oid != 0 && !IsSelected(oid)) selected.push_back(oid);
}

void EntrySelection::Remove(CEOID oid) {
  selected.erase(std::remove(selected.begin(), selected.end(), oid), selected.end());
  if (current == oid) current = 0;
}

void EntrySelection::Clear() {
  selected.clear();
  current = 0;
}
