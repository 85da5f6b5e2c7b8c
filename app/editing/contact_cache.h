// ContactCache: the contacts the contacts picker's list shows, read from the
// PIM through two windows of at most kWindowSize contacts: a page window for
// wherever the list is, and a tail window for the end of the list, so that
// showing the last page does not throw away the page being read.
//
// The list view tells the cache which items it is about to ask for (Hint);
// Get answers from the page window, else the tail window, else reads the
// contact directly without keeping it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

struct ContactRow {
  LONG oid = 0;
  std::u16string file_as;
  std::u16string company;
};

class ContactCache {
 public:
  static constexpr int kWindowSize = 30;
  // Reads contact `index` (0-based) of the collection.
  using Fetch = std::function<ContactRow(int index)>;

  explicit ContactCache(Fetch fetch) : fetch_(std::move(fetch)) {}

  // Items from..to (inclusive) of a list of `count` are about to be shown.
  // A range that ends the list and fits a window goes to the tail window,
  // any other to the page window; a window already holding what is asked
  // for is kept. A range longer than a window loads its first kWindowSize
  // items.
  void Hint(int from, int to, int count);
  ContactRow Get(int index);
  // Both windows emptied.
  void Clear();

  bool PageHolds(int index) const { return page_.Holds(index); }
  bool TailHolds(int index) const { return tail_.Holds(index); }

 private:
  struct Window {
    int first = 0;
    std::vector<ContactRow> rows;
    bool Holds(int index) const {
      return !rows.empty() && index >= first && index < first + static_cast<int>(rows.size());
    }
  };
  void Load(Window& window, int from, int to);

  Fetch fetch_;
  Window page_;
  Window tail_;
};
