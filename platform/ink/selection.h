// The caret and the selection of a note: the anchor stays where the selection
// began, the active end moves with the caret.
#pragma once

#include <algorithm>
#include <cstddef>

namespace ink {

struct Selection {
  std::size_t anchor = 0;
  std::size_t active = 0;

  std::size_t Start() const { return std::min(anchor, active); }
  std::size_t End() const { return std::max(anchor, active); }
  bool IsEmpty() const { return anchor == active; }

  static Selection Caret(std::size_t pos) { return Selection{pos, pos}; }
  friend bool operator==(const Selection&, const Selection&) = default;
};

}  // namespace ink
