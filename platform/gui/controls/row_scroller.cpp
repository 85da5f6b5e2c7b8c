/*
 * Turns item indices into a scroll position that lands on whole lines of `step` items and never
 * scrolls past the point where the last page is full. ScrollTo does all the clamping, and the
 * other methods only work out a target and hand it to it.
 */
#include "platform/gui/controls/row_scroller.h"

#include <algorithm>

namespace gui_internal {
namespace {

int Step(const RowGeometry& g) { return std::max(1, g.step); }
// The number of lines, rounded up: 10 items with a step of 3 make 4 lines.
int Lines(const RowGeometry& g) { return (g.count + Step(g) - 1) / Step(g); }

}  // namespace

bool RowScroller::ScrollTo(const RowGeometry& g, int top) {
  const int step = Step(g);
  const int max_top = std::max(0, Lines(g) - g.page_lines) * step;
  // The target is rounded down to the start of its line and held within [0, max_top]. With 10
  // items, step 3 and 2 page lines, max_top is (4 - 2) * 3 = 6, so a request for 8 gives 6.
  top = std::clamp((top / step) * step, 0, max_top);
  if (top == top_) return false;
  top_ = top;
  return true;
}

bool RowScroller::ScrollIntoView(const RowGeometry& g, int index) {
  if (index < top_) return ScrollTo(g, index);
  // Puts the item's line at the bottom of the page. Item 9 with step 3 and 2 page lines asks for
  // (3 - 2 + 1) * 3 = 6.
  if (index >= top_ + g.PageItems()) return ScrollTo(g, (index / Step(g) - g.page_lines + 1) * Step(g));
  return false;
}

bool RowScroller::Scroll(const RowGeometry& g, int request, int thumb) {
  switch (request) {
    case SB_LINEUP: return ScrollTo(g, top_ - Step(g));
    case SB_LINEDOWN: return ScrollTo(g, top_ + Step(g));
    case SB_PAGEUP: return ScrollTo(g, top_ - g.PageItems());
    case SB_PAGEDOWN: return ScrollTo(g, top_ + g.PageItems());
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return ScrollTo(g, thumb * Step(g));
    case SB_TOP: return ScrollTo(g, 0);
    // Passing the item count is enough, because ScrollTo clamps it to the last full page.
    case SB_BOTTOM: return ScrollTo(g, g.count);
    default: return false;
  }
}

SCROLLINFO RowScroller::ScrollInfo(const RowGeometry& g) const {
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = std::max(0, Lines(g) - 1);
  si.nPage = static_cast<UINT>(g.page_lines);
  si.nPos = top_ / Step(g);
  return si;
}

}  // namespace gui_internal
