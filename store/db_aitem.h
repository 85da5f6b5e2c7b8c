// DbAItem: one contact linked to a journal entry, as the synchronization
// handler moves it: the contact's file-as name, company and object
// identifier.
#pragma once

#include "store/ditem_object.h"
#include "store/wstring.h"

class DbAItem : public DItemObject {
 public:
  DbAItem();  // item type 0, control type 0, contact identifier 0
  DbAItem(const DbAItem& other);
  DbAItem& operator=(const DbAItem& other);
  ~DbAItem() override;

  LPCWSTR GetFileAs() const { return file_as_.GetBuffer(); }
  void SetFileAs(LPCWSTR text) { file_as_.Assign(text); }
  LPCWSTR GetCompany() const { return company_.GetBuffer(); }
  void SetCompany(LPCWSTR text) { company_.Assign(text); }
  LONG GetContactOid() const { return contact_oid_; }
  void SetContactOid(LONG oid) { contact_oid_ = oid; }
  WString& FileAs() { return file_as_; }
  WString& Company() { return company_; }

  // Both file-as names present and equal ignoring case, both company names
  // likewise, and the same contact identifier.
  bool operator==(const DbAItem& other) const;

 private:
  WString file_as_;
  WString company_;
  LONG contact_oid_ = 0;
};
