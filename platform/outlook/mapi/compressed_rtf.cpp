/*
 * Reads and writes MAPI compressed RTF: a 16-byte header of four little-endian words (size, raw
 * size, magic, CRC), followed either by the text as is or by an LZ-style stream coded against a
 * 4096-byte ring dictionary that starts out holding a fixed RTF preamble. DecompressRtf checks the
 * header, and DecodeContents replays literals and back references into the dictionary. CompressRtf
 * drives MatchFinder, which keeps its own copy of that dictionary plus a bit set of positions for
 * each byte value, and ends the stream with a reference to the current write position. The coder
 * and the decoder must update the dictionary in the same order, or references point at the wrong
 * bytes.
 */
#include "platform/outlook/mapi/compressed_rtf.h"

#include <array>
#include <bit>
#include <cstring>

namespace mapi {
namespace {

constexpr std::size_t kDictionarySize = 4096;
constexpr std::size_t kDictionaryMask = kDictionarySize - 1;
constexpr std::size_t kMinMatch = 2;
constexpr std::size_t kMaxMatch = 17;  // 4 bits of length + 2

// The dictionary's fixed starting content: 207 bytes of common RTF words.
constexpr std::string_view kPreamble =
    "{\\rtf1\\ansi\\mac\\deff0\\deftab720{\\fonttbl;}{\\f0\\fnil \\froman \\fswiss \\fmodern "
    "\\fscript \\fdecor MS Sans SerifSymbolArialTimes New RomanCourier"
    "{\\colortbl\\red0\\green0\\blue0\r\n\\par \\pard\\plain\\f0\\fs20\\b\\i\\u\\tab\\tx";
static_assert(kPreamble.size() == 207);

std::uint32_t ReadLe32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t(std::uint8_t(bytes[at + i])) << (8 * i);
  return value;
}

void AppendLe32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Header(std::uint32_t contents_size, std::uint32_t raw_size, std::uint32_t magic, std::uint32_t crc) {
  std::string header;
  header.reserve(kRtfHeaderSize);
  // The first word counts the 12 header bytes after it plus the contents, which is why
  // DecompressRtf expects it to be the stored size minus 4.
  AppendLe32(header, contents_size + 12);
  AppendLe32(header, raw_size);
  AppendLe32(header, magic);
  AppendLe32(header, crc);
  return header;
}

const std::array<std::uint32_t, 256>& CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      // This is the table-driven reflected CRC. RtfContentsCrc starts from 0 and applies no final
      // inversion.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// The ring dictionary as both sides keep it, with the count of positions
// ever written (a reference to any other position is corrupt input).
struct Dictionary {
  std::array<std::uint8_t, kDictionarySize> bytes{};
  std::size_t write = 0;
  std::size_t filled = 0;

  Dictionary() {
    std::memcpy(bytes.data(), kPreamble.data(), kPreamble.size());
    write = filled = kPreamble.size();
  }
  // Before the ring wraps, only positions below filled hold written bytes. Once it is full, any
  // position is valid.
  bool Written(std::size_t position) const { return filled == kDictionarySize || position < filled; }
  void Put(std::uint8_t byte) {
    bytes[write] = byte;
    write = (write + 1) & kDictionaryMask;
    if (filled < kDictionarySize) ++filled;
  }
};

RtfCodecStatus DecodeContents(std::string_view contents, std::uint32_t raw_size, std::string& out) {
  Dictionary dictionary;
  std::size_t at = 0;
  while (at < contents.size()) {
    // Each control byte governs the next eight tokens, lowest bit first: a 0 bit is a literal
    // byte, and a 1 bit is a two-byte reference.
    const std::uint8_t control = static_cast<std::uint8_t>(contents[at++]);
    for (int bit = 0; bit < 8; ++bit) {
      // Running out of input before the end marker is truncation, even when the output already has
      // raw_size bytes.
      if (at >= contents.size()) return RtfCodecStatus::kTruncated;
      if ((control & (1u << bit)) == 0) {
        if (out.size() >= raw_size) return RtfCodecStatus::kRawSizeMismatch;
        const auto byte = static_cast<std::uint8_t>(contents[at++]);
        out.push_back(static_cast<char>(byte));
        dictionary.Put(byte);
        continue;
      }
      if (contents.size() - at < 2) return RtfCodecStatus::kTruncated;
      // The reference is big-endian, with a 12-bit offset and a 4-bit length. For example, 0x12F3
      // gives offset 303 and length 3 + 2 = 5.
      const unsigned token = (unsigned(std::uint8_t(contents[at])) << 8) | std::uint8_t(contents[at + 1]);
      at += 2;
      const std::size_t offset = token >> 4;
      const std::size_t length = (token & 0xF) + kMinMatch;
      // A reference to the current write position is the end marker, and it is accepted only if
      // exactly raw_size bytes were produced.
      if (offset == dictionary.write) {
        return out.size() == raw_size ? RtfCodecStatus::kOk : RtfCodecStatus::kRawSizeMismatch;
      }
      if (out.size() + length > raw_size) return RtfCodecStatus::kRawSizeMismatch;
      for (std::size_t k = 0; k < length; ++k) {
        const std::size_t from = (offset + k) & kDictionaryMask;
        if (!dictionary.Written(from)) return RtfCodecStatus::kBadReference;
        const std::uint8_t byte = dictionary.bytes[from];
        out.push_back(static_cast<char>(byte));
        // Each copied byte is put back into the dictionary before the next one is read, so a
        // reference may overlap the bytes it is writing and repeat a short run.
        dictionary.Put(byte);
      }
    }
  }
  return RtfCodecStatus::kTruncated;
}

// Finds dictionary matches for the coder: the positions holding each byte
// value, kept as bit sets so that candidates come out in offset order.
class MatchFinder {
 public:
  MatchFinder() {
    // The preamble's 207 positions are marked, so matches can point into it from the first byte.
    for (std::size_t p = 0; p < dictionary_.filled; ++p) Mark(p, dictionary_.bytes[p]);
  }

  std::size_t write() const { return dictionary_.write; }

  // The longest match for text[at..], with the dictionary offset it starts
  // at. A match may run on into the bytes it is itself about to write.
  std::size_t Longest(std::string_view text, std::size_t at, std::size_t& offset) const {
    // At most 17 bytes, and never past the end of the text; fewer than 2 bytes left means no
    // reference is possible.
    const std::size_t limit = std::min(kMaxMatch, text.size() - at);
    if (limit < kMinMatch) return 0;
    const auto first = static_cast<std::uint8_t>(text[at]);
    std::size_t best = 0;
    const auto& words = positions_[first];
    for (std::size_t w = 0; w < words.size(); ++w) {
      for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1) {
        // Bits come out lowest first, so candidates are tried in rising offset order, and the
        // strict comparison below keeps the lowest offset among equal lengths.
        const std::size_t p = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        if (p == dictionary_.write) continue;  // that offset is the end marker
        std::size_t length = 1;
        while (length < limit && ByteAhead(text, at, p, length) == static_cast<std::uint8_t>(text[at + length])) {
          ++length;
        }
        if (length > best) {
          best = length;
          offset = p;
          // A match of full length cannot be beaten, so the search stops there.
          if (best == limit) return best;
        }
      }
    }
    return best;
  }

  void Put(std::uint8_t byte) {
    const std::size_t p = dictionary_.write;
    // Overwriting a written position must first clear that position from the old byte's set, or
    // stale candidates would remain.
    if (dictionary_.Written(p)) Unmark(p, dictionary_.bytes[p]);
    dictionary_.Put(byte);
    Mark(p, byte);
  }

 private:
  // The byte the dictionary will hold at p + k once the k bytes before it
  // in this match are written.
  std::uint8_t ByteAhead(std::string_view text, std::size_t at, std::size_t p, std::size_t k) const {
    const std::size_t position = (p + k) & kDictionaryMask;
    // This is the distance from the write position, modulo 4096. If it is less than k, the
    // position is one of the k bytes this match will already have written, which equal text[at +
    // past_write]. For example, write 500, p 499 and k 1 give position 500 and distance 0, so the
    // byte is text[at].
    const std::size_t past_write = (position - dictionary_.write) & kDictionaryMask;
    if (past_write < k) return static_cast<std::uint8_t>(text[at + past_write]);
    return dictionary_.bytes[position];
  }
  void Mark(std::size_t p, std::uint8_t byte) { positions_[byte][p / 64] |= std::uint64_t{1} << (p % 64); }
  void Unmark(std::size_t p, std::uint8_t byte) { positions_[byte][p / 64] &= ~(std::uint64_t{1} << (p % 64)); }

  Dictionary dictionary_;
  std::array<std::array<std::uint64_t, kDictionarySize / 64>, 256> positions_{};
};

}  // namespace

const char* DescribeRtfCodecStatus(RtfCodecStatus status) {
  switch (status) {
    case RtfCodecStatus::kOk: return "no error";
    case RtfCodecStatus::kTooShort: return "compressed RTF shorter than its 16-byte header";
    case RtfCodecStatus::kSizeMismatch: return "compressed RTF size in the header does not match the data";
    case RtfCodecStatus::kUnknownType: return "compressed RTF of an unknown type";
    case RtfCodecStatus::kBadCrc: return "compressed RTF fails its CRC check";
    case RtfCodecStatus::kTruncated: return "compressed RTF ends before its end marker";
    case RtfCodecStatus::kBadReference: return "compressed RTF refers to dictionary bytes never written";
    case RtfCodecStatus::kRawSizeMismatch: return "compressed RTF does not decode to its stated size";
  }
  return "unknown compressed RTF status";
}

std::uint32_t RtfContentsCrc(std::string_view contents) {
  const auto& table = CrcTable();
  std::uint32_t crc = 0;
  for (const char c : contents) crc = table[(crc ^ static_cast<std::uint8_t>(c)) & 0xFF] ^ (crc >> 8);
  return crc;
}

RtfDecodeResult DecompressRtf(std::string_view stored) {
  RtfDecodeResult result;
  if (stored.size() < kRtfHeaderSize) {
    result.status = RtfCodecStatus::kTooShort;
    return result;
  }
  const std::uint32_t compressed_size = ReadLe32(stored, 0);
  const std::uint32_t raw_size = ReadLe32(stored, 4);
  const std::uint32_t magic = ReadLe32(stored, 8);
  const std::uint32_t crc = ReadLe32(stored, 12);
  // The size word must cover at least the rest of the header and must match the stored length
  // exactly; the 64-bit sum keeps a size near the 32-bit maximum from wrapping.
  if (compressed_size < 12 || std::uint64_t(compressed_size) + 4 != stored.size()) {
    result.status = RtfCodecStatus::kSizeMismatch;
    return result;
  }
  const std::string_view contents = stored.substr(kRtfHeaderSize);
  if (magic == kRtfUncompressedMagic) {
    if (contents.size() != raw_size) {
      result.status = RtfCodecStatus::kRawSizeMismatch;
      return result;
    }
    // Stored text carries no CRC check, only the size check above.
    result.text.assign(contents);
    return result;
  }
  if (magic != kRtfCompressedMagic) {
    result.status = RtfCodecStatus::kUnknownType;
    return result;
  }
  if (RtfContentsCrc(contents) != crc) {
    result.status = RtfCodecStatus::kBadCrc;
    return result;
  }
  // The raw size is the writer's word, not a measure of the input: the text
  // grows as it decodes and is checked against the size on the way.
  result.status = DecodeContents(contents, raw_size, result.text);
  // On failure the partly decoded text is cleared, so callers get either the whole text or
  // nothing.
  if (!result.ok()) result.text.clear();
  return result;
}

std::string CompressRtf(std::string_view text) {
  MatchFinder finder;
  std::string contents;
  contents.reserve(text.size() / 2 + 16);
  std::size_t control_at = 0;
  // Starting at 8 makes the first token open a control byte.
  int tokens = 8;  // tokens under the current control byte; 8 starts a new one
  auto begin_token = [&](bool reference) {
    if (tokens == 8) {
      control_at = contents.size();
      contents.push_back(0);
      tokens = 0;
    }
    // Only reference tokens set their bit; literals leave it 0, matching the decoder.
    if (reference) contents[control_at] = static_cast<char>(contents[control_at] | (1 << tokens));
    ++tokens;
  };
  auto put_reference = [&](std::size_t offset, std::size_t length) {
    begin_token(true);
    // The offset fills the high 12 bits and the length minus 2 the low 4. For example, offset 303
    // and length 5 give 0x12F3.
    const unsigned token = static_cast<unsigned>((offset << 4) | (length - kMinMatch));
    contents.push_back(static_cast<char>(token >> 8));
    contents.push_back(static_cast<char>(token & 0xFF));
  };

  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t offset = 0;
    const std::size_t length = finder.Longest(text, at, offset);
    if (length >= kMinMatch) {
      put_reference(offset, length);
    } else {
      begin_token(false);
      contents.push_back(text[at]);
    }
    const std::size_t step = length >= kMinMatch ? length : 1;
    // Every emitted byte, whether literal or copied, goes into the finder's dictionary in text
    // order, as the decoder's does.
    for (std::size_t k = 0; k < step; ++k) finder.Put(static_cast<std::uint8_t>(text[at + k]));
    at += step;
  }
  // An empty text yields only this marker; its control byte may hold fewer than eight tokens,
  // since the decoder stops at the marker.
  put_reference(finder.write(), kMinMatch);  // the end marker

  const auto size = static_cast<std::uint32_t>(contents.size());
  std::string out = Header(size, static_cast<std::uint32_t>(text.size()), kRtfCompressedMagic, RtfContentsCrc(contents));
  out += contents;
  return out;
}

std::string StoreRtfUncompressed(std::string_view text) {
  const auto size = static_cast<std::uint32_t>(text.size());
  // The CRC word is left 0 because DecompressRtf does not check it for this type.
  std::string out = Header(size, size, kRtfUncompressedMagic, 0);
  out.append(text);
  return out;
}

}  // namespace mapi
