/*
 * Keeps a singly linked list of numbers with a head, a tail and a count. Appending at the tail
 * takes constant time, and searches run from the head. A sort gathers the nodes with their
 * looked-up names into a vector, stable-sorts the vector and relinks the same nodes, so node
 * addresses survive sorting. The category variant sorts by names read from a categories database.
 */
#include "ui/tagged_number_list.h"

#include <algorithm>
#include <vector>

#include "platform/base/wide_text.h"
#include "store/db_categories.h"

namespace {
// Longest category name read for sorting; longer names compare by this
// much, which the short names of a handheld never reach.
constexpr int kNameCapacity = 256;
}  // namespace

TaggedNumberList::~TaggedNumberList() { Clear(); }

void TaggedNumberList::Add(DWORD number) {
  auto* node = new Node{number, nullptr};
  // An empty list has no tail, so the new node becomes the head as well.
  if (last_ != nullptr) last_->next = node;
  else first_ = node;
  last_ = node;
  ++count_;
}

const TaggedNumberList::Node* TaggedNumberList::Find(DWORD number) const {
  for (const Node* node = first_; node != nullptr; node = node->next)
    if (node->number == number) return node;
  return nullptr;
}

BOOL TaggedNumberList::Remove(DWORD number) {
  Node* previous = nullptr;
  for (Node* node = first_; node != nullptr; previous = node, node = node->next) {
    if (node->number != number) continue;
    if (previous != nullptr) previous->next = node->next;
    else first_ = node->next;
    // Removing the tail moves last_ back to the node before it, or to null when the list becomes
    // empty.
    if (last_ == node) last_ = previous;
    delete node;
    --count_;
    return TRUE;
  }
  return FALSE;
}

void TaggedNumberList::Clear() {
  while (first_ != nullptr) {
    Node* next = first_->next;
    delete first_;
    first_ = next;
  }
  last_ = nullptr;
  count_ = 0;
}

void TaggedNumberList::SortByName(const NameLookup& lookup) {
  // An empty lookup, or fewer than two nodes, leaves the order unchanged.
  if (count_ < 2 || !lookup) return;
  struct Named {
    Node* node;
    bool has_name;
    std::u16string name;
  };
  std::vector<Named> nodes;
  nodes.reserve(static_cast<size_t>(count_));
  for (Node* node = first_; node != nullptr; node = node->next) {
    Named named{node, false, {}};
    // Each name is fetched once here, not on every comparison.
    named.has_name = lookup(node->number, &named.name) != FALSE;
    nodes.push_back(std::move(named));
  }
  std::stable_sort(nodes.begin(), nodes.end(), [](const Named& a, const Named& b) {
    // Named entries sort before unnamed ones, and two unnamed entries compare equal, so they keep
    // their order.
    if (a.has_name != b.has_name) return a.has_name;
    return a.has_name && CompareWideNoCase(a.name, b.name) < 0;
  });
  first_ = nodes.front().node;
  // The nodes are relinked in sorted order, and the last one's next is cut below.
  for (size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i].node->next = nodes[i + 1].node;
  last_ = nodes.back().node;
  last_->next = nullptr;
}

void TaggedNumberList::SortByCategoryName(DbCategories& categories) {
  SortByName([&categories](DWORD number, std::u16string* name) -> BOOL {
    WCHAR buffer[kNameCapacity];
    // Number 0 and a name that cannot be read both count as having no name, so they sort last.
    if (number == 0 || categories.GetName(number, buffer, kNameCapacity) == 0) return FALSE;
    name->assign(buffer);
    return TRUE;
  });
}
