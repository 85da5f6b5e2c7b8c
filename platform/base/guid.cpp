/*
 * Converts GUIDs to and from their braced 38-character text and makes random ones. GuidToString
 * prints Data1, Data2 and Data3 as big-endian hex groups and Data4 byte by byte. GuidFromString
 * reads the same layout back as 16 bytes in text order and packs the first eight, most significant
 * first.
 */
#include "platform/base/guid.h"

#include <cstdio>
#include <random>

std::string GuidToString(const GUID& g) {
  // Holds 38 characters plus the NUL.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                g.Data4[7]);
  return buf;
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<GUID> GuidFromString(std::string_view text) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  std::string_view body = text.substr(1, 36);
  // Dashes exactly at 8, 13, 18 and 23; two hex digits per byte elsewhere.
  BYTE bytes[16];
  int n = 0;
  for (size_t i = 0; i < body.size();) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (body[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    const int hi = HexValue(body[i]);
    const int lo = HexValue(body[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The length check and the fixed dash positions leave 32 digit pairs, so n reaches exactly 16.
    bytes[n++] = static_cast<BYTE>(hi * 16 + lo);
    i += 2;
  }
  GUID g;
  g.Data1 = (DWORD(bytes[0]) << 24) | (DWORD(bytes[1]) << 16) | (DWORD(bytes[2]) << 8) | bytes[3];
  g.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
  g.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) g.Data4[i] = bytes[8 + i];
  return g;
}

GUID NewGuid() {
  std::random_device rd;
  GUID g;
  g.Data1 = rd();
  const DWORD a = rd(), b = rd(), c = rd();
  g.Data2 = static_cast<WORD>(a);
  // Keeps 12 random bits and sets the top nibble to 4, the version.
  g.Data3 = static_cast<WORD>(((a >> 16) & 0x0FFF) | 0x4000);
  for (int i = 0; i < 4; ++i) g.Data4[i] = static_cast<BYTE>(b >> (8 * i));
  for (int i = 0; i < 4; ++i) g.Data4[4 + i] = static_cast<BYTE>(c >> (8 * i));
  // Sets the top two bits of the first clock-sequence byte to 10, the variant.
  g.Data4[0] = static_cast<BYTE>((g.Data4[0] & 0x3F) | 0x80);
  return g;
}
