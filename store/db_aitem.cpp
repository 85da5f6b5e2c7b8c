/*
 * Copies of a DbAItem carry the base item plus file-as name, company and contact identifier.
 * Equality compares both names ignoring case and requires the same identifier.
 */
#include "store/db_aitem.h"

DbAItem::DbAItem() : DItemObject(0, 0) {}

DbAItem::DbAItem(const DbAItem& other)
    : DItemObject(other), file_as_(other.file_as_), company_(other.company_), contact_oid_(other.contact_oid_) {}

DbAItem& DbAItem::operator=(const DbAItem& other) {
  if (this != &other) {
    DItemObject::operator=(other);
    file_as_ = other.file_as_;
    company_ = other.company_;
    contact_oid_ = other.contact_oid_;
  }
  return *this;
}

DbAItem::~DbAItem() = default;

bool DbAItem::operator==(const DbAItem& other) const {
  return file_as_.EqualsNoCase(other.file_as_.GetBuffer()) != 0 &&
         company_.EqualsNoCase(other.company_.GetBuffer()) != 0 && contact_oid_ == other.contact_oid_;
}
