#include "platform/objectstore/sort_key.h"

#include <cstring>

#include "platform/base/wide_text.h"
#include "platform/objectstore/objectstore.h"

namespace objectstore::internal {
namespace {

constexpr DWORD kSortFlags = CEDB_SORT_DESCENDING | CEDB_SORT_CASEINSENSITIVE | CEDB_SORT_UNKNOWNFIRST;

// Key bytes end with kEnd, which sorts below every other key byte; a
// case-sensitive text key has kSeparator between its folded and its
// original form.
constexpr char kEnd = 0x00;
constexpr char kSeparator = 0x01;

std::uint64_t LoadLE(const std::uint8_t* p, int size) {
  std::uint64_t v = 0;
  for (int i = 0; i < size; ++i) v |= std::uint64_t(p[i]) << (8 * i);
  return v;
}

void AppendBigEndian(std::string& out, std::uint64_t v, int size) {
  for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A signed value as unsigned in the same order.
std::uint64_t Ordered(std::int64_t v) { return static_cast<std::uint64_t>(v) ^ 0x8000000000000000ull; }

// One UTF-16 unit in 1 to 3 bytes, never 0x00 or 0x01, in unit order:
// 0x02..0x7F for units below 0x7E, a 0x80..0xBF lead for the next 0x4000,
// a 0xC0 lead for the rest.
void AppendUnit(std::string& out, WCHAR unit) {
  const std::uint32_t u = unit;
  if (u < 0x7E) {
    out.push_back(static_cast<char>(u + 2));
  } else if (u < 0x7E + 0x4000) {
    const std::uint32_t v = u - 0x7E;
    out.push_back(static_cast<char>(0x80 + (v >> 8)));
    out.push_back(static_cast<char>(v & 0xFF));
  } else {
    const std::uint32_t v = u - (0x7E + 0x4000);
    out.push_back(static_cast<char>(0xC0));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v & 0xFF));
  }
}

// Blob bytes with 0x00 and 0x01 escaped as 0x01 0x01 and 0x01 0x02.
void AppendEscaped(std::string& out, const std::uint8_t* data, std::uint32_t size) {
  for (std::uint32_t i = 0; i < size; ++i) {
    if (data[i] <= 1) {
      out.push_back(kSeparator);
      out.push_back(static_cast<char>(data[i] + 1));
    } else {
      out.push_back(static_cast<char>(data[i]));
    }
  }
}

char PresentRank(const SortSpec& spec) {
  const bool unknown_first = (spec.flags & CEDB_SORT_UNKNOWNFIRST) != 0;
  // Ascending walks ranks upwards, descending downwards; the present rank is
  // the one walked first unless unknown records are wanted first.
  return (IsDescending(spec) != unknown_first) ? 1 : 0;
}

// Rank and key of a stored value of the sort order's property.
void AppendValue(std::string& out, const SortSpec& spec, const std::uint8_t* data, std::uint32_t size) {
  out.push_back(PresentRank(spec));
  switch (TypeFromPropID(spec.propid)) {
    case CEVT_I2: AppendBigEndian(out, Ordered(static_cast<std::int16_t>(LoadLE(data, 2))), 8); break;
    case CEVT_UI2: AppendBigEndian(out, LoadLE(data, 2), 8); break;
    case CEVT_I4:
    case CEVT_BOOL: AppendBigEndian(out, Ordered(static_cast<std::int32_t>(LoadLE(data, 4))), 8); break;
    case CEVT_UI4: AppendBigEndian(out, LoadLE(data, 4), 8); break;
    case CEVT_FILETIME: AppendBigEndian(out, LoadLE(data, 8), 8); break;
    case CEVT_R8: {
      // IEEE 754 bits in total order: negative values reversed below the
      // positive ones (NaN sorts too).
      const std::uint64_t bits = LoadLE(data, 8);
      AppendBigEndian(out, (bits & 0x8000000000000000ull) != 0 ? ~bits : (bits | 0x8000000000000000ull), 8);
      break;
    }
    case CEVT_LPWSTR: {
      // Letters compare ignoring case first, as people sort; a case-sensitive
      // order then tells apart texts equal but for case by their units.
      const std::size_t units = size / 2;
      for (std::size_t u = 0; u < units; ++u) AppendUnit(out, CharUpperOne(static_cast<WCHAR>(LoadLE(data + 2 * u, 2))));
      if ((spec.flags & CEDB_SORT_CASEINSENSITIVE) == 0) {
        out.push_back(kSeparator);
        for (std::size_t u = 0; u < units; ++u) AppendUnit(out, static_cast<WCHAR>(LoadLE(data + 2 * u, 2)));
      }
      out.push_back(kEnd);
      break;
    }
    case CEVT_BLOB:
      AppendEscaped(out, data, size);
      out.push_back(kEnd);
      break;
    default: break;
  }
}

}  // namespace

bool IsValidSortSpec(CEPROPID propid, DWORD flags) {
  return propid != 0 && IsKnownType(TypeFromPropID(propid)) && (flags & ~kSortFlags) == 0;
}

bool IsDescending(const SortSpec& spec) { return (spec.flags & CEDB_SORT_DESCENDING) != 0; }

std::string PositionOfRecord(const SortSpec& spec, const std::vector<PropView>& props, CEOID oid) {
  std::string out;
  if (spec.propid == 0) {
    out.push_back(0);  // identifier order: the tie decides
  } else {
    const PropView* found = nullptr;
    for (const PropView& p : props)
      if (p.id == spec.propid) found = &p;
    if (found != nullptr) AppendValue(out, spec, found->data, found->size);
    else out.push_back(static_cast<char>(1 - PresentRank(spec)));
  }
  AppendBigEndian(out, oid, static_cast<int>(kTieBytes));
  return out;
}

std::string ValuePrefix(const SortSpec& spec, const CEPROPVAL& value) {
  const std::string bytes = EncodeValue(value);
  std::string out;
  AppendValue(out, spec, reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
  return out;
}

std::string_view PrefixOf(std::string_view position) {
  return position.size() >= kTieBytes ? position.substr(0, position.size() - kTieBytes) : std::string_view();
}

CEOID TieOf(std::string_view position) {
  if (position.size() < kTieBytes) return 0;
  CEOID tie = 0;
  for (std::size_t i = position.size() - kTieBytes; i < position.size(); ++i)
    tie = (tie << 8) | static_cast<std::uint8_t>(position[i]);
  return tie;
}

std::string LastWithPrefix(std::string_view prefix) {
  std::string out(prefix);
  out.append(kTieBytes, static_cast<char>(0xFF));
  return out;
}

}  // namespace objectstore::internal
