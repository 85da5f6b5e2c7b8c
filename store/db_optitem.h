// DbOptItem: one entry of a pick list: the list identifier (held as the
// item's property identifier), the entry's text (the string value), its
// reference (position or value within the list) and its default flag.
#pragma once

#include "store/ditem_object.h"

class DbOptItem : public DItemObject {
 public:
  DbOptItem();  // reference -1, default flag 0
  DbOptItem(ULONG list_id, LPCWSTR text, LONG reference, LONG is_default);
  DbOptItem(const DbOptItem& other);
  DbOptItem& operator=(const DbOptItem& other);
  ~DbOptItem() override;

  LONG GetReference() const { return reference_; }
  void SetReference(LONG reference) { reference_ = reference; }
  LONG IsDefault() const { return default_; }
  void SetDafault(LONG is_default) { default_ = is_default; }

  // -1, 0 or 1 as this item's reference is smaller than, equal to or
  // larger than the other's.
  int Compare(const DbOptItem& other) const;

 private:
  LONG reference_ = -1;
  LONG default_ = 0;
};
