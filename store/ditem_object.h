// DItemObject: one typed property value of a database record, with the form
// metadata (control type, location, tab) the application shows it with.
//
// The value area is a union: the typed accessors read and write it whatever
// the item's value type, so writing with one setter and reading with another
// reinterprets the same bytes. The item owns its text and its blob bytes.
#pragma once

#include "platform/objectstore/cedb_types.h"
#include "store/wstring.h"

class DItemObject {
 public:
  DItemObject();
  DItemObject(int item_type, int control_type);
  DItemObject(const DItemObject& other);
  DItemObject& operator=(const DItemObject& other);

  virtual ~DItemObject();
  // The text; null when never set.
  virtual LPCWSTR GetStrValue() const;
  // Copies the text (null empties it); returns the new length, or -1 when
  // the text is empty. Sets the changed flag.
  virtual int SetStrValue(LPCWSTR text);
  virtual SHORT GetShort() const;
  virtual void SetShort(SHORT value);
  virtual USHORT GetUShort() const;
  virtual void SetUShort(USHORT value);
  virtual LONG GetLong() const;
  virtual void SetLong(LONG value);
  virtual ULONG GetULong() const;
  virtual void SetULong(ULONG value);
  virtual FILETIME GetFileTime() const;
  virtual void SetFileTime(FILETIME value);
  virtual BOOL GetBool() const;
  virtual void SetBool(BOOL value);
  virtual double GetDouble() const;
  virtual void SetDouble(double value);
  // The item's blob record; count and bytes stay owned by the item.
  virtual CEBLOB* GetBlob();
  // Releases the current bytes; copies the argument's bytes and sets the
  // changed flag when it is not null and its count is not zero.
  virtual void SetBlob(const CEBLOB* blob);

  int IsChanged() const { return changed_; }
  int GetTab() const { return tab_; }
  int SetTab(int tab);  // returns the previous tab
  int GetLoc() const { return location_; }
  void SetLoc(int location) { location_ = location; }
  int GetCtrlType() const { return control_type_; }
  void SetCtrlType(int control_type) { control_type_ = control_type; }
  int GetItemType() const { return item_type_; }

  CEPROPID GetPropID() const { return prop_id_; }
  CEPROPID SetPropID(CEPROPID id);  // returns the previous identifier
  USHORT GetID() const { return NumberFromPropID(prop_id_); }
  USHORT GetPropType() const { return TypeFromPropID(prop_id_); }
  USHORT SetPropType(USHORT type);  // replaces the low 16 bits; returns the previous type

  // Fills a value record from the item (length and flags 0). A string item
  // points at its own text ("" when empty, so never null); a blob item at
  // its own bytes. Both stay owned by the item.
  void GetProp(CEPROPVAL* out);
  // Loads a value read from the store when its identifier is the item's
  // (else returns 0 and changes nothing). Does not set the changed flag.
  int SetProp(const CEPROPVAL& value);

 private:
  void CopyFrom(const DItemObject& other);
  void ReleaseBlob();
  void TakeBlobCopy(const BYTE* bytes, DWORD count);

  int item_type_ = 0;
  int control_type_ = 0;
  int changed_ = 0;
  int location_ = -1;
  int tab_ = 0;
  CEPROPID prop_id_ = 0;
  CEVALUNION value_{};
  WString str_value_;
  // The blob bytes the item owns (value_.blob.lpb points at them while the
  // value is not overwritten by another typed setter).
  BYTE* owned_blob_ = nullptr;
  DWORD owned_blob_size_ = 0;
};
