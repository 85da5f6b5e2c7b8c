#include "platform/objectstore/sort_key.h"

#include <cstring>

#include "platform/base/wide_text.h"
#include "platform/objectstore/objectstore.h"

namespace objectstore::internal {
namespace {

constexpr DWORD kSortFlags = CEDB_SORT_DESCENDING | CEDB_SORT_CASEINSENSITIVE | CEDB_SORT_UNKNOWNFIRST;

std::uint64_t LoadLE(const std::uint8_t* p, int size) {
  std::uint64_t v = 0;
  for (int i = 0; i < size; ++i) v |= std::uint64_t(p[i]) << (8 * i);
  return v;
}

// Maps an unsigned 64-bit value to a signed one in the same order.
std::int64_t OrderedSigned(std::uint64_t v) { return static_cast<std::int64_t>(v ^ 0x8000000000000000ull); }

// Appends a code unit big-endian, so that memcmp orders as the units do.
void AppendUnit(std::string& out, WCHAR unit) {
  out.push_back(char(unit >> 8));
  out.push_back(char(unit & 0xFF));
}

}  // namespace

bool IsValidSortSpec(CEPROPID propid, DWORD flags) {
  return propid != 0 && IsKnownType(TypeFromPropID(propid)) && (flags & ~kSortFlags) == 0;
}

bool IsDescending(const SortSpec& spec) { return (spec.flags & CEDB_SORT_DESCENDING) != 0; }

std::int64_t PresentRank(const SortSpec& spec) {
  const bool unknown_first = (spec.flags & CEDB_SORT_UNKNOWNFIRST) != 0;
  // Ascending walks ranks upwards, descending downwards; the present rank is
  // the one walked first unless unknown records are wanted first.
  return (IsDescending(spec) != unknown_first) ? 1 : 0;
}

std::int64_t AbsentRank(const SortSpec& spec) { return 1 - PresentRank(spec); }

bool KeyIsBytes(const SortSpec& spec) {
  const WORD type = TypeFromPropID(spec.propid);
  return spec.propid != 0 && (type == CEVT_LPWSTR || type == CEVT_BLOB);
}

SortKey KeyOfStoredValue(const SortSpec& spec, const std::uint8_t* data, std::uint32_t size) {
  SortKey key;
  key.rank = PresentRank(spec);
  switch (TypeFromPropID(spec.propid)) {
    case CEVT_I2: key.number = static_cast<std::int16_t>(LoadLE(data, 2)); break;
    case CEVT_UI2: key.number = static_cast<std::uint16_t>(LoadLE(data, 2)); break;
    case CEVT_I4:
    case CEVT_BOOL: key.number = static_cast<std::int32_t>(LoadLE(data, 4)); break;
    case CEVT_UI4: key.number = static_cast<std::uint32_t>(LoadLE(data, 4)); break;
    case CEVT_FILETIME: key.number = OrderedSigned(LoadLE(data, 8)); break;
    case CEVT_R8: {
      // IEEE 754 bits in total order: negative values reversed below the
      // positive ones (so NaN, which SQLite would store as NULL, still sorts).
      std::uint64_t bits = LoadLE(data, 8);
      bits = (bits & 0x8000000000000000ull) != 0 ? ~bits : (bits | 0x8000000000000000ull);
      key.number = OrderedSigned(bits);
      break;
    }
    case CEVT_LPWSTR: {
      // Letters compare ignoring case first, as people sort; a case-sensitive
      // order then tells apart texts equal but for case by their units.
      key.is_blob = true;
      const std::size_t units = size / 2;
      key.bytes.reserve(units * ((spec.flags & CEDB_SORT_CASEINSENSITIVE) != 0 ? 2 : 4) + 2);
      for (std::size_t u = 0; u < units; ++u) AppendUnit(key.bytes, CharUpperOne(static_cast<WCHAR>(LoadLE(data + 2 * u, 2))));
      if ((spec.flags & CEDB_SORT_CASEINSENSITIVE) == 0) {
        AppendUnit(key.bytes, 0);
        for (std::size_t u = 0; u < units; ++u) AppendUnit(key.bytes, static_cast<WCHAR>(LoadLE(data + 2 * u, 2)));
      }
      break;
    }
    case CEVT_BLOB:
      key.is_blob = true;
      key.bytes.assign(reinterpret_cast<const char*>(data), size);
      break;
    default: break;
  }
  return key;
}

SortKey KeyOfRecord(const SortSpec& spec, const std::vector<PropView>& props) {
  if (spec.propid == 0) return SortKey{};  // identifier order: ties decide
  for (const PropView& p : props)
    if (p.id == spec.propid) return KeyOfStoredValue(spec, p.data, p.size);
  SortKey absent;
  absent.rank = AbsentRank(spec);
  return absent;
}

SortKey KeyOfValue(const SortSpec& spec, const CEPROPVAL& value) {
  const std::string bytes = EncodeValue(value);
  return KeyOfStoredValue(spec, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                          static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace objectstore::internal
