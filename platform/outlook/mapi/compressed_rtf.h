// The compressed form in which a message keeps its RTF body
// (PR_RTF_COMPRESSED): a 16-byte header, then the RTF either compressed
// with an LZ coder over a 4096-byte ring dictionary or stored as it is.
//
// Header (all four fields 32-bit little-endian):
//   0  compressed size: the bytes that follow this field (12 + contents)
//   4  raw size: the length of the RTF text
//   8  type: "LZFu" (0x75465A4C) compressed, "MELA" (0x414C454D) stored
//  12  CRC-32 of the contents for "LZFu" (initial value 0, no final
//      inversion); 0 for "MELA"
// Compressed contents are runs of a control byte and up to eight tokens,
// the control byte's bits (lowest first) telling a literal byte (0) from a
// two-byte big-endian reference (1): 12 bits of dictionary offset, 4 bits
// of length - 2. The dictionary starts with a fixed 207-byte RTF preamble
// and every byte produced is written into it. A reference whose offset is
// the dictionary's own write position ends the data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mapi {

enum class RtfCodecStatus {
  kOk,
  kTooShort,          // fewer than 16 bytes: no header
  kSizeMismatch,      // the header's compressed size is not the bytes present
  kUnknownType,       // neither "LZFu" nor "MELA"
  kBadCrc,            // the contents do not give the header's CRC
  kTruncated,         // the contents end before their end marker
  kBadReference,      // a reference to dictionary bytes never written
  kRawSizeMismatch,   // the text decoded is not the header's raw size
};

// A fixed English description of a status, for messages and logs.
const char* DescribeRtfCodecStatus(RtfCodecStatus status);

struct RtfDecodeResult {
  RtfCodecStatus status = RtfCodecStatus::kOk;
  std::string text;  // the RTF text; empty unless status is kOk
  bool ok() const { return status == RtfCodecStatus::kOk; }
};

inline constexpr std::uint32_t kRtfCompressedMagic = 0x75465A4Cu;    // "LZFu"
inline constexpr std::uint32_t kRtfUncompressedMagic = 0x414C454Du;  // "MELA"
inline constexpr std::size_t kRtfHeaderSize = 16;

// Decodes a whole compressed-RTF value. Every length is checked against
// the bytes given; any inconsistency gives its status and no text, never a
// read outside `stored`.
RtfDecodeResult DecompressRtf(std::string_view stored);

// Encodes `text` as "LZFu", using back-references into the dictionary
// (the longest match of up to 17 bytes; among equal lengths the lowest
// dictionary offset).
std::string CompressRtf(std::string_view text);

// Encodes `text` as "MELA": the header followed by the text unchanged.
std::string StoreRtfUncompressed(std::string_view text);

// The CRC the header carries: CRC-32 (reflected, polynomial 0xEDB88320)
// started from 0 and not inverted at the end.
std::uint32_t RtfContentsCrc(std::string_view contents);

}  // namespace mapi
