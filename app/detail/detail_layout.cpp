#include "app/detail/detail_layout.h"

namespace detail_layout {
namespace {

RECT Box(int left, int top, int width, int height) { return RECT{left, top, left + width, top + height}; }

int NextTop(int top) { return top + kLineHeight + kLineGap; }

}  // namespace

HeaderLayout LayOut(int width, const bool (&shown)[kExtraCount]) {
  HeaderLayout layout;
  int top = kFirstLineTop;
  // Line 1: the date line, then the two icons at the right, one pixel apart.
  layout.date = Box(kLeft, top, width - 31, kLineHeight);
  layout.priority = Box(width - 28, top, kIconWidth, kLineHeight);
  layout.sensitivity = Box(layout.priority.right + 1, top, kIconWidth, kLineHeight);
  // Line 2: the subject across the width.
  top = NextTop(top);
  layout.subject = Box(kLeft, top, width - 7, kLineHeight);
  // Line 3: type at the left, duration in a box as wide at the right.
  top = NextTop(top);
  const int half = (width - 7) / 2;
  layout.type = Box(kLeft, top, half - 1, kLineHeight);
  layout.duration = Box(half + 3, top, half - 1, kLineHeight);

  for (int extra = 0; extra < kExtraCount; ++extra) {
    layout.shown[extra] = shown[extra];
    if (!shown[extra]) continue;
    top = NextTop(top);
    layout.label[extra] = Box(kLeft, top + 1, kLabelWidth, kLineHeight);
    layout.value[extra] = RECT{kLeft + kLabelWidth, top, width - 7, top + kLineHeight};
    ++layout.lines;
  }
  layout.height = layout.lines * kHeightPerLine;
  return layout;
}

}  // namespace detail_layout
