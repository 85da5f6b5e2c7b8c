/*
 * Serves list rows from two windows that Hint fills through Read. Read asks the contact source by
 * 1-based position and shows any failure. Row looks in A, then B, and otherwise reads the row
 * without caching it.
 */
#include "hostsync/options/contacts_cache.h"

#include <algorithm>

namespace hostsync {

void ContactsCache::Hint(int from, int to) {
  if (from < 0 || to < from) return;
  const int span = to - from + 1;
  // Example: with row_count_ at 100, the hint 85..99 ends at the last row and spans 15 rows, so it
  // goes to B.
  if (to + 1 == row_count_ && span <= kWindowRows) {
    if (!b_.Holds(from)) Fill(b_, from, to);
    return;
  }
  // A hint longer than a window keeps its first rows, so the same long
  // hint again finds them there and reads nothing.
  const int last_kept = std::min(to, from + kWindowRows - 1);
  if (!(a_.Holds(from) && a_.Holds(last_kept))) Fill(a_, from, to);
}

void ContactsCache::Fill(Window& window, int from, int to) {
  window.rows.clear();
  window.first = from;
  const int last = std::min(to, from + kWindowRows - 1);
  for (int row = from; row <= last; ++row) {
    ContactRef contact;
    // A failed read stops the fill and leaves the window holding the rows read so far.
    if (FAILED(Read(row, &contact))) return;
    window.rows.push_back(std::move(contact));
  }
}

ContactRef ContactsCache::Row(int row) {
  if (a_.Holds(row)) return a_.rows[static_cast<size_t>(row - a_.first)];
  if (b_.Holds(row)) return b_.rows[static_cast<size_t>(row - b_.first)];
  ContactRef contact;
  Read(row, &contact);
  return contact;
}

void ContactsCache::Clear() {
  a_ = Window();
  b_ = Window();
}

HRESULT ContactsCache::Read(int row, ContactRef* contact) {
  // The source counts from 1 and the list from 0, so list row 0 is contact 1.
  const HRESULT hr = source_.ContactAt(static_cast<DWORD>(row) + 1, contact);
  if (FAILED(hr)) ReportSourceFailure(hr, source_);
  return hr;
}

}  // namespace hostsync
