// TaggedNumberList: a singly linked list of category numbers, each the
// record identifier (CEOID) of a category in "\Categories Database", kept
// in the order they were added until sorted by the categories' names.
//
// The list owns its nodes; Clear or the destructor frees them. Used on the
// user-interface thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/base/win_types.h"

class DbCategories;

class TaggedNumberList {
 public:
  struct Node {
    DWORD number = 0;
    Node* next = nullptr;
  };

  // The name a number stands for: TRUE with *name filled, FALSE when the
  // number names nothing.
  using NameLookup = std::function<BOOL(DWORD number, std::u16string* name)>;

  TaggedNumberList() = default;
  TaggedNumberList(const TaggedNumberList&) = delete;
  TaggedNumberList& operator=(const TaggedNumberList&) = delete;
  ~TaggedNumberList();

  // Appends the number at the end (a number already in the list is added
  // again).
  void Add(DWORD number);
  // The first node holding the number, or null. Valid until that node is
  // removed or the list cleared.
  const Node* Find(DWORD number) const;
  BOOL Contains(DWORD number) const { return Find(number) != nullptr ? TRUE : FALSE; }
  // Unlinks and frees the first node holding the number; FALSE when none does.
  BOOL Remove(DWORD number);
  void Clear();
  int GetCount() const { return count_; }
  // The first node (follow `next`), null for an empty list.
  const Node* First() const { return first_; }

  // Orders the list by the name each number stands for, comparing names
  // without regard to case (the system's case mapping, not the host's
  // locale). Equal names keep their order; numbers without a name go last,
  // in their order. Each number is looked up once.
  void SortByName(const NameLookup& lookup);
  // The same with the names of the category records of an open categories
  // database (any sort order). Moves the database's cursor.
  void SortByCategoryName(DbCategories& categories);

 private:
  Node* first_ = nullptr;
  Node* last_ = nullptr;
  int count_ = 0;
};
