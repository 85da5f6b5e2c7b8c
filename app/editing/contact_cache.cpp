/*
 * Keeps the rows the contacts list shows in two windows filled through the fetch callback. Hint
 * picks the window to reload, and Get looks in the page window, then the tail window, and
 * otherwise fetches the row without keeping it.
 */
#include "app/editing/contact_cache.h"

#include <algorithm>

void ContactCache::Hint(int from, int to, int count) {
  if (from < 0 || to < from) return;
  // Example: with count 100, a hint of 95..99 fills the tail window, and a later hint of 0..9
  // reloads only the page window.
  if (to + 1 == count && to - from < kWindowSize) {
    if (!tail_.Holds(from)) Load(tail_, from, to);
    return;
  }
  const int last = std::min(to, from + kWindowSize - 1);
  if (!page_.Holds(from) || !page_.Holds(last)) Load(page_, from, to);
}

void ContactCache::Load(Window& window, int from, int to) {
  window.rows.clear();
  window.first = from;
  const int last = std::min(to, from + kWindowSize - 1);
  for (int index = from; index <= last; ++index) window.rows.push_back(fetch_(index));
}

ContactRow ContactCache::Get(int index) {
  if (page_.Holds(index)) return page_.rows[static_cast<size_t>(index - page_.first)];
  if (tail_.Holds(index)) return tail_.rows[static_cast<size_t>(index - tail_.first)];
  return fetch_(index);
}

void ContactCache::Clear() {
  page_.rows.clear();
  tail_.rows.clear();
}
