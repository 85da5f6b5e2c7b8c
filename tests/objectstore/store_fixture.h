// Helpers for the object store tests: a fresh device root per test, value
// builders, and reads that hand back owned copies.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/roots.h"
#include "platform/objectstore/change_notifier.h"
#include "platform/objectstore/local_alloc.h"
#include "platform/objectstore/objectstore.h"
#include "tests/support/temp_root.h"

namespace objectstore_test {

// One property value as the tests compare it: the union's bytes flattened
// into text or bytes so that two reads compare with ==.
struct Value {
  CEPROPID id = 0;
  WORD flags = 0;
  std::uint64_t number = 0;  // fixed-size types, zero-extended raw bits
  std::u16string text;
  std::vector<BYTE> bytes;
  // The defaulted comparison checks all five fields, so two reads that differ only in flags, such
  // as one marked not found, are unequal.
  bool operator==(const Value&) const = default;
};

// Widens each fixed-size type to 64 bits. Signed and unsigned types of the same width read the
// same union member, so an I2 of -1 gives 0xFFFF and is not sign-extended. Doubles are copied bit
// for bit, so 0.0 and -0.0 compare unequal. Unlisted types give 0.
inline std::uint64_t RawBits(const CEPROPVAL& v) {
  switch (TypeFromPropID(v.propid)) {
    case CEVT_I2:
    case CEVT_UI2: return v.val.uiVal;
    case CEVT_I4:
    case CEVT_UI4: return v.val.ulVal;
    case CEVT_BOOL: return static_cast<std::uint32_t>(v.val.boolVal);
    case CEVT_R8: {
      std::uint64_t bits;
      std::memcpy(&bits, &v.val.dblVal, 8);
      return bits;
    }
    case CEVT_FILETIME: return FileTimeToTicks(v.val.filetime);
    default: return 0;
  }
}

inline Value ToValue(const CEPROPVAL& v) {
  Value out;
  out.id = v.propid;
  out.flags = v.wFlags;
  // A property flagged not found keeps only its id and flags, and its union is never read.
  if ((v.wFlags & CEDB_PROPNOTFOUND) != 0) return out;
  // Text is copied up to its first zero character. Blobs copy dwCount bytes, so the Value stays
  // valid after the source buffer is freed.
  if (TypeFromPropID(v.propid) == CEVT_LPWSTR) out.text = v.val.lpwstr;
  else if (TypeFromPropID(v.propid) == CEVT_BLOB)
    out.bytes.assign(v.val.blob.lpb, v.val.blob.lpb + v.val.blob.dwCount);
  else out.number = RawBits(v);
  return out;
}

// Owns the texts and bytes the CEPROPVAL array points into.
class Props {
 public:
  // Each builder appends one value in call order and returns *this, so calls chain.
  Props& I2(CEPROPID id, SHORT v) { return Add(id, [&](CEPROPVAL& p) { p.val.iVal = v; }); }
  Props& UI2(CEPROPID id, USHORT v) { return Add(id, [&](CEPROPVAL& p) { p.val.uiVal = v; }); }
  Props& I4(CEPROPID id, LONG v) { return Add(id, [&](CEPROPVAL& p) { p.val.lVal = v; }); }
  Props& UI4(CEPROPID id, ULONG v) { return Add(id, [&](CEPROPVAL& p) { p.val.ulVal = v; }); }
  Props& Bool(CEPROPID id, BOOL v) { return Add(id, [&](CEPROPVAL& p) { p.val.boolVal = v; }); }
  Props& R8(CEPROPID id, double v) { return Add(id, [&](CEPROPVAL& p) { p.val.dblVal = v; }); }
  Props& Time(CEPROPID id, ULONGLONG ticks) {
    return Add(id, [&](CEPROPVAL& p) { p.val.filetime = TicksToFileTime(ticks); });
  }
  Props& Str(CEPROPID id, std::u16string text) {
    // The string sits behind its own heap allocation, so its buffer does not move when texts_
    // grows. The CEPROPVAL keeps a raw pointer into it for as long as this Props lives.
    texts_.push_back(std::make_unique<std::u16string>(std::move(text)));
    LPWSTR p = texts_.back()->data();
    return Add(id, [&](CEPROPVAL& v) { v.val.lpwstr = p; });
  }
  Props& Blob(CEPROPID id, std::vector<BYTE> bytes) {
    blobs_.push_back(std::make_unique<std::vector<BYTE>>(std::move(bytes)));
    std::vector<BYTE>& b = *blobs_.back();
    return Add(id, [&](CEPROPVAL& v) {
      v.val.blob.dwCount = static_cast<DWORD>(b.size());
      // An empty blob is written as count 0 with a null pointer.
      v.val.blob.lpb = b.empty() ? nullptr : b.data();
    });
  }
  Props& Delete(CEPROPID id) {
    return Add(id, [&](CEPROPVAL& v) { v.wFlags = CEDB_PROPDELETE; });
  }
  WORD count() const { return static_cast<WORD>(values_.size()); }
  CEPROPVAL* data() { return values_.data(); }
  // Flattens what was built, in the same order, for comparison against what Read returns.
  std::vector<Value> Expected() const {
    std::vector<Value> out;
    for (const CEPROPVAL& v : values_) out.push_back(ToValue(v));
    return out;
  }

 private:
  // The fill lambdas capture by reference but run here, before the builder returns, so the locals
  // they capture are still alive.
  template <typename F>
  Props& Add(CEPROPID id, F fill) {
    CEPROPVAL v;
    v.propid = id;
    fill(v);
    values_.push_back(v);
    return *this;
  }
  std::vector<CEPROPVAL> values_;
  std::vector<std::unique_ptr<std::u16string>> texts_;
  std::vector<std::unique_ptr<std::vector<BYTE>>> blobs_;
};

// Record 0 asks for a new record; a nonzero oid rewrites that record. The call returns the
// record's oid.
inline CEOID Write(HANDLE h, Props& props, CEOID record = 0) {
  return CeWriteRecordProps(h, record, props.count(), props.data());
}

// Reads the cursor's record (all properties, or the listed ones); empty
// with *oid 0 on failure.
inline std::vector<Value> Read(HANDLE h, CEOID* oid = nullptr, const std::vector<CEPROPID>& ids = {}) {
  LPBYTE buffer = nullptr;
  DWORD size = 0;
  // With no ids, count 0 and a null id list ask for every property. The call overwrites count with
  // the number of values it returns.
  WORD count = static_cast<WORD>(ids.size());
  const CEOID got = CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, ids.empty() ? nullptr : ids.data(), &buffer, &size);
  if (oid != nullptr) *oid = got;
  std::vector<Value> out;
  if (got == 0) return out;
  // Every value is turned into an owned Value before LocalFree, because the texts and blobs point
  // into the same buffer.
  const auto* values = reinterpret_cast<const CEPROPVAL*>(buffer);
  for (WORD i = 0; i < count; ++i) out.push_back(ToValue(values[i]));
  LocalFree(buffer);
  return out;
}

inline CEOID CreateDb(const std::u16string& name, std::vector<SORTORDERSPEC> sorts, DWORD type = 0) {
  CEDBASEINFO info;
  info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDTYPE | CEDB_VALIDSORTSPEC;
  // The three valid flags tell the call to read the name, type and sort specs. The name is cut to
  // CEDB_MAXDBASENAMELEN - 1 characters.
  name.copy(info.szDbaseName, CEDB_MAXDBASENAMELEN - 1);
  info.dwDbaseType = type;
  info.wNumSortOrder = static_cast<WORD>(sorts.size());
  for (std::size_t i = 0; i < sorts.size() && i < CEDB_MAXSORTORDER; ++i) info.rgSortSpecs[i] = sorts[i];
  return CeCreateDatabaseEx(&info);
}

inline HANDLE Open(CEOID db, CEPROPID sort = 0, HWND window = 0, DWORD flags = 0) {
  // The oid goes by pointer, so a local copy leaves the caller's value untouched.
  CEOID oid = db;
  return CeOpenDatabaseEx(&oid, nullptr, sort, flags, window);
}

inline CEOID Seek(HANDLE h, DWORD type, std::uintptr_t value = 0, DWORD* index = nullptr) {
  return CeSeekDatabase(h, type, value, index);
}

// n is first made a 32-bit DWORD and then zero-extended. So -1 becomes 0xFFFFFFFF, not a 64-bit
// value of all ones.
inline std::uintptr_t Offset(int n) { return static_cast<std::uintptr_t>(static_cast<DWORD>(n)); }

inline CEDBASEINFO Info(CEOID db) {
  CEOIDINFO info;
  // EXPECT rather than ASSERT lets the test carry on after a failed lookup.
  EXPECT_TRUE(CeOidGetInfo(db, &info));
  EXPECT_EQ(info.wObjType, OBJTYPE_DATABASE);
  return info.infDatabase;
}

// Every record from first to last with SeekNext.
inline std::vector<CEOID> Walk(HANDLE h) {
  std::vector<CEOID> out;
  // Starts at the first record, then moves one forward each step until Seek returns 0, which ends
  // the list.
  for (CEOID oid = Seek(h, CEDB_SEEK_BEGINNING, 0); oid != 0; oid = Seek(h, CEDB_SEEK_CURRENT, 1)) out.push_back(oid);
  return out;
}

// A fresh device root bound as this process's store.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device root is set first because the store file path is derived from it.
    roots::SetDeviceRoot(root_.path());
    ASSERT_TRUE(objectstore::BindStoreFile(StoreFile()));
  }
  void TearDown() override {
    // Unbinds and clears the notification handler and notifier, so hooks one test installs do not
    // reach the next.
    objectstore::UnbindStore();
    objectstore::SetLocalNotificationHandler({});
    objectstore::SetChangeNotifier(nullptr);
  }
  std::filesystem::path StoreFile() const { return roots::DeviceStoreFile(root_.path()); }

  testing_support::TempRoot root_;
};

// PROPID_OF packs the type into each id, and TypeFromPropID reads it back in RawBits and ToValue.
inline constexpr CEPROPID kNumber = PROPID_OF(0x100, CEVT_I4);
inline constexpr CEPROPID kText = PROPID_OF(0x101, CEVT_LPWSTR);
inline constexpr CEPROPID kWhen = PROPID_OF(0x102, CEVT_FILETIME);
inline constexpr CEPROPID kData = PROPID_OF(0x103, CEVT_BLOB);

}  // namespace objectstore_test
