// Handwriting: pen strokes as point lists, grouped into an ink object that
// sits at one character position of the note.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/geometry.h"

namespace ink {

// Document units are twips (1/1440 inch), the unit of the note stream. Points
// are relative to the top-left corner of the ink object's place in the text,
// so handwriting moves with the text around it; they may be negative.
struct InkPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const InkPoint&, const InkPoint&) = default;
};

inline constexpr std::uint16_t kDefaultPenWidth = 30;  // twips: 2 pixels at 100%
inline constexpr std::size_t kMaxStrokesPerObject = 4096;
inline constexpr std::size_t kMaxPointsPerStroke = 100000;

struct InkStroke {
  std::vector<InkPoint> points;
  std::uint16_t width = kDefaultPenWidth;  // twips, at least 1
  COLORREF colour = RGB(0, 0, 0);          // 0x00BBGGRR

  friend bool operator==(const InkStroke&, const InkStroke&) = default;
};

struct InkObject {
  std::vector<InkStroke> strokes;

  // The smallest rectangle holding every point, widened by half the pen
  // width; empty for an object without points.
  RECT Bounds() const;

  friend bool operator==(const InkObject&, const InkObject&) = default;
};

// True when the stroke can be kept: 1..kMaxPointsPerStroke points, a width of
// at least 1 and an RGB colour.
bool IsValidStroke(const InkStroke& stroke);
// True when the object has 1..kMaxStrokesPerObject strokes, all valid.
bool IsValidInk(const InkObject& object);

}  // namespace ink
