/*
 * Keeps character formats within what the note stream stores, clamping size and colour after every
 * merge.
 */
#include "platform/ink/char_format.h"

namespace ink {

std::uint16_t ClampFontSize(long half_points) {
  // For example, 0 becomes 24 and 5000 becomes 3276.
  if (half_points <= 0) return kDefaultFontSize;
  if (half_points > kMaxFontSize) return kMaxFontSize;
  return static_cast<std::uint16_t>(half_points);
}

CharFormat Normalized(CharFormat format) {
  format.size = ClampFontSize(format.size);
  // kAutoColour itself has a non-zero top byte and so maps to itself.
  if ((format.colour & 0xFF000000u) != 0) format.colour = kAutoColour;
  return format;
}

CharFormat Merged(CharFormat base, const CharFormat& with, unsigned mask) {
  if (mask & kFormatBold) base.bold = with.bold;
  if (mask & kFormatItalic) base.italic = with.italic;
  if (mask & kFormatUnderline) base.underline = with.underline;
  if (mask & kFormatSize) base.size = with.size;
  if (mask & kFormatColour) base.colour = with.colour;
  return Normalized(base);
}

}  // namespace ink
