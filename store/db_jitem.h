// DbJItem: one field of a journal entry, with the label, empty-value text,
// option list and flags the application's forms show it with.
#pragma once

#include "store/ditem_object.h"
#include "store/wstring.h"

class DbJItem : public DItemObject {
 public:
  // Item type 1. Numeric items start at -1 for their value type (set with
  // the typed setters, so IsChanged is 1 for them): signed 16 and 32-bit -1,
  // double -1.0, unsigned 16-bit 0xFFFF, unsigned 32-bit 0xFFFFFFFF.
  DbJItem(int tab, CEPROPID id, LPCWSTR label, int control_type, WORD flags, ULONG option_list, LPCWSTR default_text);
  DbJItem(const DbJItem& other);
  DbJItem& operator=(const DbJItem& other);
  ~DbJItem() override;

  LPCWSTR GetLabel() const { return label_.GetBuffer(); }
  LPCWSTR SetLabel(LPCWSTR label);  // returns the stored label
  LPCWSTR GetDefault() const { return default_.GetBuffer(); }
  // A null or empty text stores the control type's empty-value text.
  void SetDefault(LPCWSTR text);
  ULONG GetOptPropID() const { return option_list_; }
  WORD IsFlag(WORD mask) const { return static_cast<WORD>(flags_ & mask); }
  void SetFlag(WORD mask) { flags_ = static_cast<WORD>(flags_ | mask); }
  void DelFlag(WORD mask) { flags_ = static_cast<WORD>(flags_ & ~mask); }

  // The same property identifier and the same control type.
  bool operator==(const DbJItem& other) const;

 private:
  WString label_;
  WString default_;
  ULONG option_list_ = 0;
  WORD flags_ = 0;
};
