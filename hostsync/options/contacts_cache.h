// ContactsCache: the rows of the options dialog's contacts list, read
// from the PIM a window at a time as the list hints at what it will draw.
//
// Two windows of at most kWindowRows rows: B keeps the rows at the end of
// the list (a list scrolled to its bottom asks for them again and again),
// A the rows of any other hint. A row in neither window is read from the
// PIM directly.
#pragma once

#include <vector>

#include "hostsync/options/options_pim.h"

namespace hostsync {

class ContactsCache {
 public:
  static constexpr int kWindowRows = 20;

  // `source` must outlive the cache.
  explicit ContactsCache(ContactSource& source) : source_(source) {}
  ContactsCache(const ContactsCache&) = delete;
  ContactsCache& operator=(const ContactsCache&) = delete;

  // The number of rows the list shows: the contacts counted when the list
  // was filled. Hints are judged against it, so a hint asks the PIM for
  // nothing but the rows it reads.
  void SetRowCount(int rows) { row_count_ = rows; }
  // The list will ask for rows from..to (0-based, inclusive). A hint that
  // ends at the last row and spans at most kWindowRows rows goes to window
  // B, any other to window A. A window that already holds what the hint
  // needs is kept; otherwise it is refilled. A hint longer than a window
  // fills it with its first kWindowRows rows. Read failures are shown; the
  // rows read before one stay in the window.
  void Hint(int from, int to);
  // The contact of row `row` (0-based): from A, else from B, else read
  // from the PIM (an empty ContactRef when that fails).
  ContactRef Row(int row);
  // Empties both windows (the list deleted its items).
  void Clear();

  // Which rows each window holds, for checks: first row and row count.
  struct Span {
    int first = 0;
    int count = 0;
  };
  Span WindowAForTesting() const { return {a_.first, static_cast<int>(a_.rows.size())}; }
  Span WindowBForTesting() const { return {b_.first, static_cast<int>(b_.rows.size())}; }

 private:
  struct Window {
    int first = 0;
    std::vector<ContactRef> rows;  // empty: holds nothing
    bool Holds(int row) const { return !rows.empty() && row >= first && row < first + static_cast<int>(rows.size()); }
  };

  void Fill(Window& window, int from, int to);
  // Reads the contact at list row `row`; shows a failure.
  HRESULT Read(int row, ContactRef* contact);

  ContactSource& source_;
  int row_count_ = 0;
  Window a_;
  Window b_;
};

}  // namespace hostsync
