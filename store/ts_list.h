// TSList: a singly linked list of element pointers with a built-in cursor.
//
// The list does not own its elements until RemoveAll is called: database
// reads append elements they allocate, and the caller releases them with
// RemoveAll, which destroys each through its virtual destructor.
// Callers iterate by setting `current` to `first` and following `next`.
#pragma once

#include "platform/base/win_types.h"

template <class T>
struct TSNode {
  TSNode* next = nullptr;
  T* element = nullptr;
};

template <class T>
class TSList {
 public:
  TSNode<T>* first = nullptr;
  TSNode<T>* last = nullptr;
  TSNode<T>* current = nullptr;  // the iteration cursor
  LONG count = 0;

  TSList() = default;
  TSList(const TSList&) = delete;
  TSList& operator=(const TSList&) = delete;
  // Frees the nodes, never the elements (call RemoveAll for those).
  ~TSList() {
    while (first != nullptr) {
      TSNode<T>* next = first->next;
      delete first;
      first = next;
    }
  }

  // Appends a node at the end and makes it the current node.
  void AddItem(T* element) {
    auto* node = new TSNode<T>{nullptr, element};
    if (last != nullptr) last->next = node;
    else first = node;
    last = node;
    current = node;
    ++count;
  }

  // Unlinks the first node holding the element (the element itself is not
  // destroyed) and puts the cursor on the first node.
  void RemoveItem(T* element) {
    TSNode<T>* previous = nullptr;
    for (TSNode<T>* node = first; node != nullptr; previous = node, node = node->next) {
      if (node->element != element) continue;
      if (previous != nullptr) previous->next = node->next;
      else first = node->next;
      if (last == node) last = previous;
      delete node;
      --count;
      break;
    }
    current = first;
  }

  // Destroys every element and its node, front to back, stopping at a node
  // without element. Returns 1 when the list is empty afterwards, else 0.
  int RemoveAll() {
    while (first != nullptr && first->element != nullptr) {
      T* element = first->element;
      RemoveItem(element);
      delete element;
    }
    return count == 0 ? 1 : 0;
  }

  // The element of the current node, or null.
  T* Current() const { return current != nullptr ? current->element : nullptr; }
};
