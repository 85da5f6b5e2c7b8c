// The journal entry packet that travels between device and desktop:
//
//   header (64 bytes, little-endian)
//     0  total length: 64 + for each chunk 8 + its payload length
//     4  the entry's record identifier on the device (ignored on receipt)
//     8  priority, 32-bit signed (the receiver uses the low 16 bits)
//    12  sensitivity, same convention
//    16  date and time, FILETIME ticks of the local time
//    24  last modification time (ignored by every receiver; the device sends 0)
//    32  duration, ticks from 0
//    40  24 bytes without meaning for the receiver
//   six chunks, always in this order: Subject, Body, Contacts, Categories,
//   Type, Company; each 4 bytes property identifier, 4 bytes payload length
//   N, then N payload bytes.
//
// The device sends texts in its ANSI code page and receives UTF-16LE; the
// payloads of each direction are built in entry_payloads.h.
#pragma once

#include <array>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/objectstore/cedb_types.h"

namespace devsync {

inline constexpr DWORD kHeaderSize = 64;
inline constexpr int kChunkCount = 6;
inline constexpr DWORD kChunkHeadSize = 8;

inline constexpr CEPROPID kSubjectProp = 0x0066001F;
inline constexpr CEPROPID kBodyProp = 0x00670041;
inline constexpr CEPROPID kContactsProp = 0x006E0041;
inline constexpr CEPROPID kCategoriesProp = 0x00680041;
inline constexpr CEPROPID kTypeProp = 0x00690002;
inline constexpr CEPROPID kCompanyProp = 0x006F001F;
inline constexpr std::array<CEPROPID, kChunkCount> kChunkOrder = {kSubjectProp,    kBodyProp, kContactsProp,
                                                                   kCategoriesProp, kTypeProp, kCompanyProp};
enum ChunkIndex { kSubject = 0, kBody, kContacts, kCategories, kType, kCompany };

// The 64 header bytes with typed access.
class PacketHeader {
 public:
  void Clear() { bytes_.fill(0); }
  DWORD Total() const { return Read32(0); }
  void SetTotal(DWORD total) { Write32(0, total); }
  DWORD RecordId() const { return Read32(4); }
  void SetRecordId(DWORD oid) { Write32(4, oid); }
  LONG Priority() const { return static_cast<LONG>(Read32(8)); }
  void SetPriority(LONG value) { Write32(8, static_cast<DWORD>(value)); }
  LONG Sensitivity() const { return static_cast<LONG>(Read32(12)); }
  void SetSensitivity(LONG value) { Write32(12, static_cast<DWORD>(value)); }
  ULONGLONG Date() const { return Read64(16); }
  void SetDate(ULONGLONG ticks) { Write64(16, ticks); }
  ULONGLONG Duration() const { return Read64(32); }
  void SetDuration(ULONGLONG ticks) { Write64(32, ticks); }

  const BYTE* Bytes() const { return bytes_.data(); }
  BYTE* MutableBytes() { return bytes_.data(); }

 private:
  DWORD Read32(size_t at) const;
  void Write32(size_t at, DWORD value);
  ULONGLONG Read64(size_t at) const { return ULONGLONG(Read32(at)) | (ULONGLONG(Read32(at + 4)) << 32); }
  void Write64(size_t at, ULONGLONG value) {
    Write32(at, static_cast<DWORD>(value));
    Write32(at + 4, static_cast<DWORD>(value >> 32));
  }
  std::array<BYTE, kHeaderSize> bytes_{};
};

// A whole chunk as it goes on the wire: identifier, length, payload.
std::vector<BYTE> MakeChunk(CEPROPID prop, const std::vector<BYTE>& payload);

}  // namespace devsync
