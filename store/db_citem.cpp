/*
 * Implements the category item. Construction fixes item type 1 and the property identifier.
 * Copying carries the record identifier and the second name along with the base item. Equality
 * combines the case-insensitive name test with the record identifier.
 */
#include "store/db_citem.h"

DbCItem::DbCItem(CEPROPID id) : DItemObject(1, 0) { SetPropID(id); }

DbCItem::DbCItem(const DbCItem& other)
    : DItemObject(other), record_oid_(other.record_oid_), match_name_(other.match_name_) {}

DbCItem& DbCItem::operator=(const DbCItem& other) {
  if (this != &other) {
    DItemObject::operator=(other);
    record_oid_ = other.record_oid_;
    match_name_ = other.match_name_;
  }
  return *this;
}

DbCItem::~DbCItem() = default;

bool DbCItem::operator==(const DbCItem& other) const { return Compare(other) != 0 && record_oid_ == other.record_oid_; }

int DbCItem::Compare(const DbCItem& other) const { return match_name_.EqualsNoCase(other.match_name_.GetBuffer()); }
