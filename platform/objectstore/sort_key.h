// Sort positions: how a record's place in a sort order is encoded as one
// byte string that SQLite's byte-wise blob comparison puts in the wanted
// order (see FORMAT.md).
//
// A position is: a rank byte that puts the records holding the sort
// property before or after those that do not; the property's value in an
// order-preserving form; and the record identifier, which breaks ties. A
// descending sort order walks the same index backwards; its ranks are
// swapped so that records without the property still come last.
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

// Whether a caller's sort order can be kept: a known value type and no
// flags but the three sort flags.
bool IsValidSortSpec(CEPROPID propid, DWORD flags);
bool IsDescending(const SortSpec& spec);

inline constexpr std::size_t kTieBytes = 4;

// The position of a record under the sort order.
std::string PositionOfRecord(const SortSpec& spec, const std::vector<PropView>& props, CEOID oid);
// The position a record holding `value` would have, without its tie: every
// record with an equal value has a position that starts with it.
// REQUIRES: value.propid == spec.propid and IsStorableValue(value).
std::string ValuePrefix(const SortSpec& spec, const CEPROPVAL& value);
// A position without its tie, and the tie alone.
std::string_view PrefixOf(std::string_view position);
CEOID TieOf(std::string_view position);
// The largest position that starts with the prefix.
std::string LastWithPrefix(std::string_view prefix);

}  // namespace objectstore::internal
