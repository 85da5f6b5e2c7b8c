/*
 * Builds pick-list entries on DItemObject: the list identifier is kept as the property identifier
 * and the text as the string value. Reference and default flag sit beside them, and Compare orders
 * entries by reference.
 */
#include "store/db_optitem.h"

DbOptItem::DbOptItem() : DItemObject(0, 0) {}

DbOptItem::DbOptItem(ULONG list_id, LPCWSTR text, LONG reference, LONG is_default)
    : DItemObject(0, 0), reference_(reference), default_(is_default) {
  // SetStrValue sets the changed flag, so a newly built entry counts as changed.
  SetPropID(list_id);
  SetStrValue(text);
}

DbOptItem::DbOptItem(const DbOptItem& other)
    : DItemObject(other), reference_(other.reference_), default_(other.default_) {}

DbOptItem& DbOptItem::operator=(const DbOptItem& other) {
  if (this != &other) {
    DItemObject::operator=(other);
    reference_ = other.reference_;
    default_ = other.default_;
  }
  return *this;
}

DbOptItem::~DbOptItem() = default;

int DbOptItem::Compare(const DbOptItem& other) const {
  if (reference_ < other.reference_) return -1;
  return reference_ > other.reference_ ? 1 : 0;
}
