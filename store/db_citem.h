// DbCItem: one category as an item: its name in the string value, its
// record identifier, and a second name that equality and Compare use.
#pragma once

#include "store/ditem_object.h"
#include "store/wstring.h"

class DbCItem : public DItemObject {
 public:
  // Item type 1, control type 0, tab 0, empty string value.
  explicit DbCItem(CEPROPID id);
  DbCItem(const DbCItem& other);
  DbCItem& operator=(const DbCItem& other);
  ~DbCItem() override;

  LONG GetRecordOid() const { return record_oid_; }
  void SetRecordOid(LONG oid) { record_oid_ = oid; }
  LPCWSTR GetMatchName() const { return match_name_.GetBuffer(); }
  void SetMatchName(LPCWSTR name) { match_name_.Assign(name); }

  // Both second names present and equal ignoring case, and the same record.
  bool operator==(const DbCItem& other) const;
  // 1 when both second names are present and equal ignoring case, else 0:
  // an equality test, not an ordering.
  int Compare(const DbCItem& other) const;

 private:
  LONG record_oid_ = 0;
  WString match_name_;
};
