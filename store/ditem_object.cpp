/*
 * Keeps one property value in a union, with the text in a WString and blob bytes in a buffer the
 * item allocates. The low 16 bits of the property identifier give the value type, and GetProp and
 * SetProp use it to choose which union member moves to or from a CEPROPVAL. Copying duplicates the
 * owned bytes, so each item frees only its own. The typed setters mark the item changed; SetProp
 * does not. The file also instantiates the TSList of items.
 */
#include "store/ditem_object.h"

#include <cstring>

DItemObject::DItemObject() : DItemObject(0, 0) {}

DItemObject::DItemObject(int item_type, int control_type) : item_type_(item_type), control_type_(control_type) {}

// Members hold their default values here, so CopyFrom has no old bytes to release.
DItemObject::DItemObject(const DItemObject& other) { CopyFrom(other); }

DItemObject& DItemObject::operator=(const DItemObject& other) {
  if (this != &other) {
    // The old bytes are freed before CopyFrom overwrites the pointer that owns them.
    ReleaseBlob();
    CopyFrom(other);
  }
  return *this;
}

DItemObject::~DItemObject() { ReleaseBlob(); }

void DItemObject::CopyFrom(const DItemObject& other) {
  item_type_ = other.item_type_;
  control_type_ = other.control_type_;
  changed_ = other.changed_;
  location_ = other.location_;
  tab_ = other.tab_;
  prop_id_ = other.prop_id_;
  value_ = other.value_;
  str_value_ = other.str_value_;
  owned_blob_ = nullptr;
  owned_blob_size_ = 0;
  if (other.owned_blob_ != nullptr) {
    // The copy gets bytes of its own.
    owned_blob_ = new BYTE[other.owned_blob_size_];
    std::memcpy(owned_blob_, other.owned_blob_, other.owned_blob_size_);
    owned_blob_size_ = other.owned_blob_size_;
    // The pointer is moved to the new copy only when the other item's value pointed at its own
    // bytes. Otherwise the union keeps whatever the other item held, such as a long.
    if (value_.blob.lpb == other.owned_blob_) value_.blob.lpb = owned_blob_;
  }
}

void DItemObject::ReleaseBlob() {
  delete[] owned_blob_;
  owned_blob_ = nullptr;
  owned_blob_size_ = 0;
}

void DItemObject::TakeBlobCopy(const BYTE* bytes, DWORD count) {
  // Any earlier bytes are freed first, so one item never holds two buffers.
  ReleaseBlob();
  owned_blob_ = new BYTE[count];
  std::memcpy(owned_blob_, bytes, count);
  owned_blob_size_ = count;
  value_.blob.dwCount = count;
  value_.blob.lpb = owned_blob_;
}

LPCWSTR DItemObject::GetStrValue() const { return str_value_.GetBuffer(); }

int DItemObject::SetStrValue(LPCWSTR text) {
  changed_ = 1;
  str_value_.Assign(text, -1);
  return str_value_.Length();
}

// Each getter reads the union whatever the item's type: after SetLong(1), GetShort returns the low
// 16 bits of those same bytes.
SHORT DItemObject::GetShort() const { return value_.iVal; }
void DItemObject::SetShort(SHORT value) {
  changed_ = 1;
  value_.iVal = value;
}
USHORT DItemObject::GetUShort() const { return value_.uiVal; }
void DItemObject::SetUShort(USHORT value) {
  changed_ = 1;
  value_.uiVal = value;
}
LONG DItemObject::GetLong() const { return value_.lVal; }
void DItemObject::SetLong(LONG value) {
  changed_ = 1;
  value_.lVal = value;
}
ULONG DItemObject::GetULong() const { return value_.ulVal; }
void DItemObject::SetULong(ULONG value) {
  changed_ = 1;
  value_.ulVal = value;
}
FILETIME DItemObject::GetFileTime() const { return value_.filetime; }
void DItemObject::SetFileTime(FILETIME value) {
  changed_ = 1;
  value_.filetime = value;
}
BOOL DItemObject::GetBool() const { return value_.boolVal; }
void DItemObject::SetBool(BOOL value) {
  changed_ = 1;
  value_.boolVal = value;
}
double DItemObject::GetDouble() const { return value_.dblVal; }
void DItemObject::SetDouble(double value) {
  changed_ = 1;
  value_.dblVal = value;
}

CEBLOB* DItemObject::GetBlob() { return &value_.blob; }

void DItemObject::SetBlob(const CEBLOB* blob) {
  ReleaseBlob();
  // A null or empty argument leaves the value with count 0 and a null pointer, and it does not set
  // the changed flag.
  value_.blob.dwCount = 0;
  value_.blob.lpb = nullptr;
  if (blob != nullptr && blob->dwCount != 0 && blob->lpb != nullptr) {
    TakeBlobCopy(blob->lpb, blob->dwCount);
    changed_ = 1;
  }
}

int DItemObject::SetTab(int tab) {
  const int previous = tab_;
  tab_ = tab;
  return previous;
}

CEPROPID DItemObject::SetPropID(CEPROPID id) {
  const CEPROPID previous = prop_id_;
  prop_id_ = id;
  return previous;
}

USHORT DItemObject::SetPropType(USHORT type) {
  const USHORT previous = GetPropType();
  // The property number in the high 16 bits is kept: 0x00650040 with type 0x001F becomes
  // 0x0065001F.
  prop_id_ = (prop_id_ & 0xFFFF0000u) | type;
  return previous;
}

void DItemObject::GetProp(CEPROPVAL* out) {
  if (out == nullptr) return;
  out->propid = prop_id_;
  out->wLenData = 0;
  out->wFlags = 0;
  switch (GetPropType()) {
    case CEVT_I2:
    case CEVT_UI2:
      out->val.uiVal = value_.uiVal;
      break;
    case CEVT_I4:
    case CEVT_UI4:
    case CEVT_BOOL:
      out->val.ulVal = value_.ulVal;
      break;
    // CEVT_R8 and CEVT_FILETIME both take 8 bytes, so copying the filetime member moves a double
    // too. Unknown types leave out->val as it was.
    case CEVT_R8:
    case CEVT_FILETIME:
      out->val.filetime = value_.filetime;
      break;
    case CEVT_BLOB:
      out->val.blob = value_.blob;
      break;
    case CEVT_LPWSTR:
      // Assigning "" allocates a buffer holding only the NUL, so GetBuffer returns a pointer
      // rather than null.
      if (str_value_.IsEmpty()) str_value_.Assign(u"", 0);
      out->val.lpwstr = str_value_.GetBuffer();
      break;
    default:
      break;
  }
}

int DItemObject::SetProp(const CEPROPVAL& value) {
  // The whole identifier must match, type bits included.
  if (value.propid != prop_id_) return 0;
  switch (GetPropType()) {
    case CEVT_I2:
    case CEVT_UI2:
      value_.uiVal = value.val.uiVal;
      break;
    case CEVT_I4:
    case CEVT_UI4:
    case CEVT_BOOL:
      value_.ulVal = value.val.ulVal;
      break;
    case CEVT_R8:
    case CEVT_FILETIME:
      value_.filetime = value.val.filetime;
      break;
    case CEVT_LPWSTR:
      str_value_.Assign(value.val.lpwstr, -1);
      break;
    case CEVT_BLOB:
      // An empty blob keeps the bytes the item already owns.
      if (value.val.blob.dwCount != 0 && value.val.blob.lpb != nullptr)
        TakeBlobCopy(value.val.blob.lpb, value.val.blob.dwCount);
      break;
    default:
      break;
  }
  return 1;
}

// The item list that every database class fills and reads is exported from
// the library with the item class.
#include "store/ts_list.h"
template class TSList<DItemObject>;
