/*
 * Turns an InkObject into a little-endian byte layout and parses it back. The layout is a version
 * byte, a flags byte that must be zero and a u16 stroke count. Each stroke then has a u16 width, a
 * u32 colour, a u32 point count and eight bytes per point (x then y). Reader keeps a position in
 * the span, and each read fails without moving when too few bytes remain. DecodeInk checks every
 * count against the limits and the bytes left before it allocates, validates each stroke, and
 * refuses trailing bytes.
 */
#include "platform/ink/ink_codec.h"

#include <cstddef>

namespace ink {
namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Low byte first, so 0x11223344 is written as 44 33 22 11.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Little-endian reads that fail instead of running past the end.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Remaining() const { return bytes_.size() - pos_; }

  bool U8(std::uint8_t& v) {
    if (Remaining() < 1) return false;
    v = bytes_[pos_++];
    return true;
  }
  bool U16(std::uint16_t& v) {
    if (Remaining() < 2) return false;
    v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool U32(std::uint32_t& v) {
    if (Remaining() < 4) return false;
    v = 0;
    // Reads from the highest byte down, so bytes 01 02 03 04 give 0x04030201.
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[pos_ + static_cast<std::size_t>(i)];
    pos_ += 4;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Two u32 values per point: x and y.
constexpr std::size_t kPointBytes = 8;

}  // namespace

std::vector<std::uint8_t> EncodeInk(const InkObject& object) {
  std::vector<std::uint8_t> out;
  out.push_back(kInkFormatVersion);
  out.push_back(0);  // flags, none defined
  // The cast keeps only the low 16 bits; the IsValidInk precondition keeps the count at 4096 or
  // less.
  PutU16(out, static_cast<std::uint16_t>(object.strokes.size()));
  for (const InkStroke& stroke : object.strokes) {
    PutU16(out, stroke.width);
    PutU32(out, stroke.colour);
    PutU32(out, static_cast<std::uint32_t>(stroke.points.size()));
    for (const InkPoint& p : stroke.points) {
      // Writes the two's-complement bit pattern; DecodeInk casts it back to int32, so negative
      // coordinates round-trip.
      PutU32(out, static_cast<std::uint32_t>(p.x));
      PutU32(out, static_cast<std::uint32_t>(p.y));
    }
  }
  return out;
}

std::optional<InkObject> DecodeInk(std::span<const std::uint8_t> bytes) {
  Reader in(bytes);
  std::uint8_t version = 0;
  std::uint8_t flags = 0;
  std::uint16_t stroke_count = 0;
  if (!in.U8(version) || version != kInkFormatVersion) return std::nullopt;
  if (!in.U8(flags) || flags != 0) return std::nullopt;
  // Zero strokes is refused, as IsValidInk refuses an object without strokes; the upper bound also
  // caps the reserve below.
  if (!in.U16(stroke_count) || stroke_count == 0 || stroke_count > kMaxStrokesPerObject) return std::nullopt;
  InkObject object;
  object.strokes.reserve(stroke_count);
  for (std::uint16_t s = 0; s < stroke_count; ++s) {
    InkStroke stroke;
    std::uint32_t point_count = 0;
    if (!in.U16(stroke.width) || !in.U32(stroke.colour) || !in.U32(point_count)) return std::nullopt;
    if (point_count == 0 || point_count > kMaxPointsPerStroke) return std::nullopt;
    // Dividing avoids overflow in point_count * 8: with 20 bytes left, at most 2 points fit.
    if (in.Remaining() / kPointBytes < point_count) return std::nullopt;
    stroke.points.resize(point_count);
    for (InkPoint& p : stroke.points) {
      std::uint32_t x = 0;
      std::uint32_t y = 0;
      // These reads cannot run short because the check above reserved 8 bytes per point.
      in.U32(x);
      in.U32(y);
      p.x = static_cast<std::int32_t>(x);
      p.y = static_cast<std::int32_t>(y);
    }
    if (!IsValidStroke(stroke)) return std::nullopt;
    object.strokes.push_back(std::move(stroke));
  }
  // Bytes left after the last stroke make the whole input invalid.
  if (in.Remaining() != 0) return std::nullopt;
  return object;
}

}  // namespace ink
