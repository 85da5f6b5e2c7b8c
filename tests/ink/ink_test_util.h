// Small builders shared by the note tests.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/ink/ink_object.h"
#include "platform/ink/rich_text.h"

namespace ink_test {

// A stroke through the given points.
inline ink::InkStroke Stroke(std::initializer_list<ink::InkPoint> points, std::uint16_t width = 30,
                             COLORREF colour = RGB(0, 0, 0)) {
  ink::InkStroke stroke;
  stroke.points = points;
  stroke.width = width;
  stroke.colour = colour;
  return stroke;
}

// An ink object of one stroke whose points depend on `seed`, so that objects
// built from different seeds differ.
inline ink::InkObject Ink(int seed) {
  ink::InkObject object;
  object.strokes.push_back(Stroke({{seed, -seed}, {seed * 10, 40}, {-70000, 2000000000}}, 20, RGB(1, 2, 3)));
  return object;
}

inline ink::CharFormat Bold() {
  ink::CharFormat format;
  format.bold = true;
  return format;
}

}  // namespace ink_test
