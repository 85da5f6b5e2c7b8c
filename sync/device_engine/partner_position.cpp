/*
 * Keeps each partner's change-log position in the device registry, as a binary value named after
 * the object type under one key per partner bit. The value holds an 8-byte little-endian sequence
 * followed by one 4-byte little-endian oid per own deletion. Decoding rejects any size that does
 * not fit that layout. Load returns nothing when the key or value is missing, not binary or
 * malformed; Save creates the key when needed.
 */
#include "sync/device_engine/partner_position.h"

#include <string>

#include "platform/registry/registry.h"

namespace sync_engine {
namespace {

constexpr std::size_t kSequenceSize = 8;
constexpr std::size_t kOidSize = 4;

// Only the partner bit's last decimal digit is used, so bit 1 gives "...Partner1" and bit 12 would
// give "...Partner2".
std::u16string PartnerKey(UINT partner_bit) {
  return u"Windows CE Services\\Synchronization\\Engine\\Partner" +
         std::u16string(1, static_cast<char16_t>(u'0' + partner_bit % 10));
}

// Writes the low `width` bytes, lowest first: 0x0102 with width 4 gives 02 01 00 00.
void PutLittleEndian(std::vector<BYTE>& out, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

std::uint64_t GetLittleEndian(const BYTE* data, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{data[i]} << (8 * i);
  return value;
}

}  // namespace

std::vector<BYTE> EncodePartnerPosition(const PartnerPosition& position) {
  std::vector<BYTE> out;
  out.reserve(kSequenceSize + kOidSize * position.own_deletions.size());
  PutLittleEndian(out, position.sequence, kSequenceSize);
  for (CEOID oid : position.own_deletions) PutLittleEndian(out, oid, kOidSize);
  return out;
}

std::optional<PartnerPosition> DecodePartnerPosition(const BYTE* data, std::size_t size) {
  // 16 bytes decode to a sequence and two oids; 10 bytes fail, since the 2 bytes after the
  // sequence are not a whole oid.
  if (data == nullptr || size < kSequenceSize || (size - kSequenceSize) % kOidSize != 0) return std::nullopt;
  PartnerPosition position;
  position.sequence = GetLittleEndian(data, kSequenceSize);
  for (std::size_t at = kSequenceSize; at < size; at += kOidSize)
    position.own_deletions.push_back(static_cast<CEOID>(GetLittleEndian(data + at, kOidSize)));
  return position;
}

std::optional<PartnerPosition> LoadPartnerPosition(std::u16string_view object_type, UINT partner_bit) {
  HKEY key = 0;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, PartnerKey(partner_bit).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  const std::u16string name(object_type);
  DWORD type = 0;
  DWORD size = 0;
  std::vector<BYTE> bytes;
  // This first query passes no buffer and only learns the type and size; the second fills the
  // bytes, and the resize after it keeps just what that read reported.
  LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
  if (rc == ERROR_SUCCESS && type == REG_BINARY) {
    bytes.resize(size);
    rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, bytes.data(), &size);
    bytes.resize(size);
  }
  RegCloseKey(key);
  // A failed second read ends here too, so a partial value is never decoded.
  if (rc != ERROR_SUCCESS || type != REG_BINARY) return std::nullopt;
  return DecodePartnerPosition(bytes.data(), bytes.size());
}

bool SavePartnerPosition(std::u16string_view object_type, UINT partner_bit, const PartnerPosition& position) {
  HKEY key = 0;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, PartnerKey(partner_bit).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const std::u16string name(object_type);
  const std::vector<BYTE> bytes = EncodePartnerPosition(position);
  const LONG rc = RegSetValueExW(key, name.c_str(), 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

}  // namespace sync_engine
