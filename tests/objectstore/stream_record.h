// The records the multi-process tests write: each one can be recognised
// from its number alone, so a reader can tell that it arrived whole.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/objectstore/cedb_types.h"

namespace objectstore_test {

inline constexpr CEPROPID kStreamNumber = PROPID_OF(0x200, CEVT_I4);
inline constexpr CEPROPID kStreamText = PROPID_OF(0x201, CEVT_LPWSTR);
inline constexpr CEPROPID kStreamBytes = PROPID_OF(0x202, CEVT_BLOB);

// The ASCII text is widened one character at a time, so 42 gives u"record 42".
inline std::u16string StreamText(LONG n) {
  const std::string s = "record " + std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

inline std::vector<BYTE> StreamBytes(LONG n) {
  // The length is (n % 700) * 3, so 701 gives 3 bytes (0xBD, 0xBE, 0xBF) and 700 gives none.
  std::vector<BYTE> bytes(static_cast<std::size_t>(n % 700) * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>((n + i) & 0xFF);
  return bytes;
}

class StreamRecord {
 public:
  // The values point into text_ and bytes_. Those members are declared before values_, so they are
  // built first.
  explicit StreamRecord(LONG n) : text_(StreamText(n)), bytes_(StreamBytes(n)) {
    values_[0].propid = kStreamNumber;
    values_[0].val.lVal = n;
    values_[1].propid = kStreamText;
    values_[1].val.lpwstr = text_.data();
    values_[2].propid = kStreamBytes;
    values_[2].val.blob.dwCount = static_cast<DWORD>(bytes_.size());
    values_[2].val.blob.lpb = bytes_.data();
  }
  WORD count() const { return 3; }
  CEPROPVAL* values() { return values_; }

 private:
  std::u16string text_;
  std::vector<BYTE> bytes_;
  CEPROPVAL values_[3];
};

// Whether values read back are exactly a record StreamRecord wrote.
inline bool StreamRecordIsWhole(const CEPROPVAL* values, WORD count) {
  // The values must be exactly three, in this id order. The expected text and bytes are then
  // rebuilt from the number alone. An empty blob skips the byte compare.
  if (count != 3 || values[0].propid != kStreamNumber || values[1].propid != kStreamText ||
      values[2].propid != kStreamBytes)
    return false;
  const LONG n = values[0].val.lVal;
  const std::vector<BYTE> bytes = StreamBytes(n);
  return std::u16string(values[1].val.lpwstr) == StreamText(n) && values[2].val.blob.dwCount == bytes.size() &&
         (bytes.empty() || std::equal(bytes.begin(), bytes.end(), values[2].val.blob.lpb));
}

}  // namespace objectstore_test
