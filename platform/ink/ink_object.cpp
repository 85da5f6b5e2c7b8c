/*
 * Computes the rectangle an ink object covers and checks strokes and objects against the header's
 * limits before they are kept.
 */
#include "platform/ink/ink_object.h"

#include <algorithm>
#include <limits>

namespace ink {

RECT InkObject::Bounds() const {
  // Accumulates in 64 bits so that p.x ± half cannot overflow int32. The start values are
  // inverted, so the first point sets all four edges.
  std::int64_t left = std::numeric_limits<std::int64_t>::max();
  std::int64_t top = left;
  std::int64_t right = std::numeric_limits<std::int64_t>::min();
  std::int64_t bottom = right;
  for (const InkStroke& stroke : strokes) {
    // Width 30 gives half 16; the +1 keeps even a width-1 stroke one unit wide on each side.
    const std::int64_t half = stroke.width / 2 + 1;
    for (const InkPoint& p : stroke.points) {
      left = std::min<std::int64_t>(left, p.x - half);
      top = std::min<std::int64_t>(top, p.y - half);
      right = std::max<std::int64_t>(right, p.x + half);
      bottom = std::max<std::int64_t>(bottom, p.y + half);
    }
  }
  // Without points, left stays at the maximum and right at the minimum; the result is an all-zero
  // RECT.
  if (left > right) return RECT{};
  const auto clamp = [](std::int64_t v) {
    // Edges past the LONG range are pinned to it rather than wrapping.
    return static_cast<LONG>(std::clamp<std::int64_t>(v, std::numeric_limits<LONG>::min(),
                                                      std::numeric_limits<LONG>::max()));
  };
  return RECT{clamp(left), clamp(top), clamp(right), clamp(bottom)};
}

bool IsValidStroke(const InkStroke& stroke) {
  // The top byte of the colour must be zero, leaving only the 0x00BBGGRR bits.
  return !stroke.points.empty() && stroke.points.size() <= kMaxPointsPerStroke && stroke.width >= 1 &&
         (stroke.colour & 0xFF000000u) == 0;
}

bool IsValidInk(const InkObject& object) {
  if (object.strokes.empty() || object.strokes.size() > kMaxStrokesPerObject) return false;
  return std::all_of(object.strokes.begin(), object.strokes.end(), IsValidStroke);
}

}  // namespace ink
