/*
 * Encodes records as a little-endian byte layout: a 32-bit property count, then for each property
 * its 32-bit identifier, a 32-bit byte length for text and blob types only, and the value bytes.
 * ParseRecord checks a stored record and yields PropViews that point into the caller's bytes.
 * MergeRecord applies a write to such views, and ReadLayout, built from the same views, sizes a
 * read buffer that Fill then writes. Those bytes and views must outlive both, since neither copies
 * them.
 */
#include "platform/objectstore/record_codec.h"

#include <cstring>
#include <limits>
#include <new>

#include "platform/objectstore/objectstore.h"

namespace objectstore::internal {
namespace {

// Reads little-endian whatever the host's byte order, matching AppendU32.
std::uint32_t LoadU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

void AppendU32(std::string& out, std::uint32_t v) {
  const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
  out.append(bytes, 4);
}

// Writes the low `size` bytes of v, least significant first; LoadLE reverses it.
void AppendLE(std::string& out, std::uint64_t v, int size) {
  for (int i = 0; i < size; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

std::uint64_t LoadLE(const std::uint8_t* p, int size) {
  std::uint64_t v = 0;
  for (int i = 0; i < size; ++i) v |= std::uint64_t(p[i]) << (8 * i);
  return v;
}

// Appends one property (identifier, then value bytes with their length
// prefix where the type has one).
void AppendProp(std::string& out, CEPROPID id, const std::uint8_t* data, std::uint32_t size) {
  AppendU32(out, id);
  // Fixed-size types carry no length, as the type in the identifier gives it.
  if (FixedValueSize(TypeFromPropID(id)) == 0) AppendU32(out, size);
  out.append(reinterpret_cast<const char*>(data), size);
}

// Text and blob data are each rounded up to CEPROPVAL's alignment, so every piece in the data area
// starts aligned.
constexpr std::size_t kAlign = alignof(CEPROPVAL);
std::size_t AlignUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

// Bytes of the data area one value needs in a read buffer.
std::size_t DataBytes(const PropView& p) {
  switch (TypeFromPropID(p.id)) {
    // Text gets two extra bytes for the NUL that Fill appends. For example, three characters need
    // 6 + 2 = 8 bytes before rounding.
    case CEVT_LPWSTR: return AlignUp(std::size_t(p.size) + sizeof(WCHAR));
    case CEVT_BLOB: return AlignUp(p.size);
    default: return 0;
  }
}

}  // namespace

// -1 marks an unknown type, and 0 marks a type whose length is stored with the value.
int FixedValueSize(WORD type) {
  switch (type) {
    case CEVT_I2:
    case CEVT_UI2: return 2;
    case CEVT_I4:
    case CEVT_UI4:
    case CEVT_BOOL: return 4;
    case CEVT_R8:
    case CEVT_FILETIME: return 8;
    case CEVT_LPWSTR:
    case CEVT_BLOB: return 0;
    default: return -1;
  }
}

bool IsKnownType(WORD type) { return FixedValueSize(type) >= 0; }

bool ParseRecord(const std::uint8_t* bytes, std::size_t size, std::vector<PropView>* out) {
  out->clear();
  if (size < 4) return false;
  const std::uint32_t count = LoadU32(bytes);
  std::size_t pos = 4;
  // Each property takes at least 6 bytes, so a count beyond that is corrupt
  // before any allocation is made for it.
  if (count > (size - pos) / 6 || count > 0xFFFF) return false;
  out->reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (size - pos < 4) return false;
    PropView p;
    p.id = LoadU32(bytes + pos);
    pos += 4;
    const int fixed = FixedValueSize(TypeFromPropID(p.id));
    // An unknown type rejects the whole record, since its value length cannot be known.
    if (fixed < 0) return false;
    if (fixed > 0) {
      p.size = static_cast<std::uint32_t>(fixed);
    } else {
      if (size - pos < 4) return false;
      p.size = LoadU32(bytes + pos);
      pos += 4;
      // Text is stored in 2-byte UTF-16 units, so an odd length cannot be valid.
      if (TypeFromPropID(p.id) == CEVT_LPWSTR && p.size % 2 != 0) return false;
    }
    // Compared as a remaining size, so a huge stored length cannot overflow pos.
    if (size - pos < p.size) return false;
    p.data = bytes + pos;
    pos += p.size;
    out->push_back(p);
  }
  // Trailing bytes after the last property also make the record invalid.
  return pos == size;
}

bool IsStorableValue(const CEPROPVAL& value) {
  // A deletion is storable whatever its type and value, since MergeRecord ignores its value.
  if ((value.wFlags & CEDB_PROPDELETE) != 0) return true;
  switch (TypeFromPropID(value.propid)) {
    case CEVT_LPWSTR: return value.val.lpwstr != nullptr;
    case CEVT_BLOB: return value.val.blob.dwCount == 0 || value.val.blob.lpb != nullptr;
    default: return IsKnownType(TypeFromPropID(value.propid));
  }
}

std::string EncodeValue(const CEPROPVAL& value) {
  std::string out;
  switch (TypeFromPropID(value.propid)) {
    case CEVT_I2:
    case CEVT_UI2: AppendLE(out, value.val.uiVal, 2); break;
    case CEVT_I4:
    case CEVT_UI4: AppendLE(out, value.val.ulVal, 4); break;
    case CEVT_BOOL: AppendLE(out, static_cast<std::uint32_t>(value.val.boolVal), 4); break;
    case CEVT_R8: {
      std::uint64_t bits = 0;
      std::memcpy(&bits, &value.val.dblVal, 8);
      AppendLE(out, bits, 8);
      break;
    }
    case CEVT_FILETIME: AppendLE(out, FileTimeToTicks(value.val.filetime), 8); break;
    case CEVT_LPWSTR:
      // Text is stored without its terminator, two bytes per unit, and its length prefix is the
      // byte count.
      for (const WCHAR* p = value.val.lpwstr; *p != 0; ++p) AppendLE(out, *p, 2);
      break;
    case CEVT_BLOB:
      out.assign(reinterpret_cast<const char*>(value.val.blob.lpb), value.val.blob.dwCount);
      break;
    default: break;
  }
  return out;
}

// Existing properties keep their order: replaced ones stay in place and removed ones drop out.
// Properties new to the record are appended in the order they were first written. Removing a
// property the record lacks does nothing. Example: writing A=1 and then deleting A leaves A
// removed.
std::string MergeRecord(const std::vector<PropView>& existing, const CEPROPVAL* writes, std::size_t count) {
  // The final value of each written identifier (the last write wins).
  struct Pending {
    CEPROPID id = 0;
    bool remove = false;
    std::string bytes;
    bool used = false;
  };
  std::vector<Pending> pending;
  for (std::size_t i = 0; i < count; ++i) {
    const CEPROPVAL& w = writes[i];
    Pending* slot = nullptr;
    for (Pending& p : pending)
      if (p.id == w.propid) slot = &p;
    if (slot == nullptr) {
      pending.push_back(Pending{w.propid});
      slot = &pending.back();
    }
    slot->remove = (w.wFlags & CEDB_PROPDELETE) != 0;
    slot->bytes = slot->remove ? std::string() : EncodeValue(w);
  }

  std::string out;
  AppendU32(out, 0);  // count, patched below
  std::uint32_t written = 0;
  for (const PropView& p : existing) {
    Pending* replacement = nullptr;
    for (Pending& w : pending)
      if (w.id == p.id) replacement = &w;
    if (replacement == nullptr) {
      AppendProp(out, p.id, p.data, p.size);
      ++written;
      continue;
    }
    replacement->used = true;
    if (replacement->remove) continue;
    AppendProp(out, p.id, reinterpret_cast<const std::uint8_t*>(replacement->bytes.data()),
               static_cast<std::uint32_t>(replacement->bytes.size()));
    ++written;
  }
  for (Pending& w : pending) {
    if (w.used || w.remove) continue;
    AppendProp(out, w.id, reinterpret_cast<const std::uint8_t*>(w.bytes.data()),
               static_cast<std::uint32_t>(w.bytes.size()));
    ++written;
  }
  // The count is known only after the merge, so it is patched into the first four bytes,
  // little-endian.
  for (int i = 0; i < 4; ++i) out[i] = char((written >> (8 * i)) & 0xFF);
  return out;
}

ReadLayout::ReadLayout(const std::vector<PropView>& props, const CEPROPID* ids, std::size_t count) {
  // With no id list, every property is returned in record order. Otherwise the listed ids come in
  // list order, each absent one with a null prop and a repeated id repeated.
  if (ids == nullptr) {
    for (const PropView& p : props) values_.push_back(Value{p.id, &p});
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      Value v{ids[i], nullptr};
      for (const PropView& p : props) {
        if (p.id == ids[i]) {
          v.prop = &p;
          break;
        }
      }
      values_.push_back(v);
    }
  }
  // Above 0xFFFF values or DWORD bytes, the constructor returns before setting size_.
  if (values_.size() > 0xFFFF) return;
  std::size_t total = values_.size() * sizeof(CEPROPVAL);
  for (const Value& v : values_)
    if (v.prop != nullptr) total += DataBytes(*v.prop);
  if (total > std::numeric_limits<DWORD>::max()) return;
  size_ = total == 0 ? sizeof(CEPROPVAL) : total;  // an empty read still gets a buffer
}

void ReadLayout::Fill(std::uint8_t* buffer) const {
  auto* out = reinterpret_cast<CEPROPVAL*>(buffer);
  // The data area starts right after the CEPROPVAL array. The buffer must hold size_ bytes and be
  // aligned for CEPROPVAL.
  std::uint8_t* data = buffer + values_.size() * sizeof(CEPROPVAL);
  for (std::size_t i = 0; i < values_.size(); ++i) {
    CEPROPVAL& v = *new (&out[i]) CEPROPVAL();
    v.propid = values_[i].id;
    const PropView* p = values_[i].prop;
    if (p == nullptr) {
      // An absent property sets only its identifier and this flag, and uses no data bytes.
      v.wFlags = CEDB_PROPNOTFOUND;
      continue;
    }
    switch (TypeFromPropID(p->id)) {
      case CEVT_I2:
      case CEVT_UI2: v.val.uiVal = static_cast<USHORT>(LoadLE(p->data, 2)); break;
      case CEVT_I4:
      case CEVT_UI4: v.val.ulVal = static_cast<ULONG>(LoadLE(p->data, 4)); break;
      case CEVT_BOOL: v.val.boolVal = static_cast<BOOL>(LoadLE(p->data, 4)); break;
      case CEVT_R8: {
        const std::uint64_t bits = LoadLE(p->data, 8);
        std::memcpy(&v.val.dblVal, &bits, 8);
        break;
      }
      case CEVT_FILETIME: v.val.filetime = TicksToFileTime(LoadLE(p->data, 8)); break;
      case CEVT_LPWSTR: {
        auto* text = reinterpret_cast<WCHAR*>(data);
        const std::size_t units = p->size / 2;
        for (std::size_t u = 0; u < units; ++u) text[u] = static_cast<WCHAR>(LoadLE(p->data + 2 * u, 2));
        text[units] = 0;
        // The text pointer and blob pointers point inside the buffer, so they are valid only while
        // that buffer stays in place.
        v.val.lpwstr = text;
        data += DataBytes(*p);
        break;
      }
      case CEVT_BLOB:
        v.val.blob.dwCount = p->size;
        // An empty blob gets a null pointer and takes no room in the data area, since AlignUp(0)
        // is 0.
        v.val.blob.lpb = p->size == 0 ? nullptr : data;
        if (p->size != 0) std::memcpy(data, p->data, p->size);
        data += DataBytes(*p);
        break;
      default: break;
    }
  }
}

}  // namespace objectstore::internal
