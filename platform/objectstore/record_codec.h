// The stored form of a record (see FORMAT.md) and the read buffer the store
// hands to callers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/objectstore/cedb_types.h"

namespace objectstore::internal {

// One property of an encoded record. For fixed-size types `data` points at
// the value's little-endian bytes; for texts at the UTF-16LE code units
// (size = 2 x units, no terminator); for blobs at the bytes. The view stays
// valid while the encoded bytes do.
struct PropView {
  CEPROPID id = 0;
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
};

// Bytes a fixed-size value type occupies, 0 for texts and blobs, -1 for a
// type the store does not know.
int FixedValueSize(WORD type);
bool IsKnownType(WORD type);

// Decodes an encoded record. Returns false (leaving *out unspecified) when
// the bytes are not a well-formed record: every length is checked against
// what is there.
bool ParseRecord(const std::uint8_t* bytes, std::size_t size, std::vector<PropView>* out);

// Whether a caller's value can be stored: a known type, a text pointer that
// is not null, blob bytes present when the count is not 0. Values flagged
// CEDB_PROPDELETE are always acceptable.
bool IsStorableValue(const CEPROPVAL& value);

// Encodes one caller's value as the stored value bytes of its type (the
// length prefix of texts and blobs excluded). REQUIRES: IsStorableValue.
std::string EncodeValue(const CEPROPVAL& value);

// The encoded record that results from applying `writes` to `existing`:
// written properties replace those with the same identifier (keeping their
// place), new ones are appended in the order given, CEDB_PROPDELETE ones are
// removed. A property written twice keeps the last value.
// REQUIRES: every write IsStorableValue.
std::string MergeRecord(const std::vector<PropView>& existing, const CEPROPVAL* writes, std::size_t count);

// The read buffer for a record: all its properties when ids is null, else
// the `count` listed ones (absent ones flagged CEDB_PROPNOTFOUND).
class ReadLayout {
 public:
  ReadLayout(const std::vector<PropView>& props, const CEPROPID* ids, std::size_t count);
  // Bytes the buffer needs; 0 when the result cannot be represented (more
  // than 65535 values, or more than 4 GiB).
  std::size_t Size() const { return size_; }
  WORD ValueCount() const { return static_cast<WORD>(values_.size()); }
  // Writes the CEPROPVAL array and the data it points to into buffer.
  // REQUIRES: buffer holds Size() bytes, aligned for CEPROPVAL.
  void Fill(std::uint8_t* buffer) const;

 private:
  struct Value {
    CEPROPID id = 0;
    const PropView* prop = nullptr;  // null when absent
  };
  std::vector<Value> values_;
  std::size_t size_ = 0;
};

}  // namespace objectstore::internal
