// Sort keys: how a record's sort property is turned into the values the
// store's indexes order by (see FORMAT.md).
//
// Each sort order orders records by (rank, key, tie) where rank puts the
// records that hold the property before or after those that do not, key is
// the property's value in a form SQLite compares in the wanted order, and
// tie is the record's identifier. A descending sort order walks the same
// index backwards; its ranks are swapped so that records without the
// property still come last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/objectstore/cedb_types.h"
#include "platform/objectstore/record_codec.h"

namespace objectstore::internal {

// One sort order of a database. propid 0 stands for the order of record
// identifiers (a database created without sort orders).
struct SortSpec {
  CEPROPID propid = 0;
  DWORD flags = 0;
  bool operator==(const SortSpec&) const = default;
};

struct SortKey {
  std::int64_t rank = 0;
  bool is_blob = false;   // key is `bytes` (texts and blobs), else `number`
  std::int64_t number = 0;
  std::string bytes;
  bool operator==(const SortKey&) const = default;
};

// Whether a caller's sort order can be kept: a known value type and no
// flags but the three sort flags.
bool IsValidSortSpec(CEPROPID propid, DWORD flags);

bool IsDescending(const SortSpec& spec);
std::int64_t PresentRank(const SortSpec& spec);
std::int64_t AbsentRank(const SortSpec& spec);

// The key of a stored value of the spec's property.
SortKey KeyOfStoredValue(const SortSpec& spec, const std::uint8_t* data, std::uint32_t size);
// The key of a record under the spec.
SortKey KeyOfRecord(const SortSpec& spec, const std::vector<PropView>& props);
// The key a record holding `value` has. REQUIRES: value.propid == spec.propid
// and IsStorableValue(value).
SortKey KeyOfValue(const SortSpec& spec, const CEPROPVAL& value);

// Whether a key column of this spec holds bytes when the record has the
// property (texts and blobs).
bool KeyIsBytes(const SortSpec& spec);

}  // namespace objectstore::internal
