// Character formatting the note keeps for each run of text.
#pragma once

#include <cstdint>

#include "platform/base/geometry.h"

namespace ink {

// The colour of text that follows the control's default text colour.
inline constexpr COLORREF kAutoColour = 0xFF000000;

// Font sizes are in half-points, as the note stream stores them.
inline constexpr std::uint16_t kDefaultFontSize = 24;
inline constexpr std::uint16_t kMaxFontSize = 3276;

struct CharFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::uint16_t size = kDefaultFontSize;  // half-points
  COLORREF colour = kAutoColour;          // 0x00BBGGRR or kAutoColour

  friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

// Which members of a CharFormat an operation changes.
enum FormatMask : unsigned {
  kFormatBold = 1u << 0,
  kFormatItalic = 1u << 1,
  kFormatUnderline = 1u << 2,
  kFormatSize = 1u << 3,
  kFormatColour = 1u << 4,
  kFormatAll = 0x1Fu,
};

// A size in half-points as stored: 0 or less is the default size, larger than
// kMaxFontSize is kMaxFontSize.
std::uint16_t ClampFontSize(long half_points);

// The format with its size clamped and its colour reduced to RGB (any value
// with a non-zero top byte other than kAutoColour becomes kAutoColour), so
// that every format survives the stream unchanged.
CharFormat Normalized(CharFormat format);

// `base` with the members named by `mask` taken from `with`.
CharFormat Merged(CharFormat base, const CharFormat& with, unsigned mask);

}  // namespace ink
