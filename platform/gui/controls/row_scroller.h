// The row scrolling that the list box and the list view share: which item
// is the first shown, how far it may go, how scroll bar requests and
// "keep this item in view" move it, and what the scroll bar shows.
//
// Items scroll in lines of `step` items: a plain list scrolls by one row,
// a list laid out in columns by a whole column of rows. Knows nothing of
// windows; the control passes the geometry in on every call, as the
// control's size, font and item count change between calls.
#pragma once

#include "platform/gui/core/scrollbar.h"

namespace gui_internal {

struct RowGeometry {
  int count = 0;       // items in the list
  int step = 1;        // items in one scroll line (at least 1)
  int page_lines = 1;  // scroll lines shown at once (at least 1)
  int PageItems() const { return step * page_lines; }
};

class RowScroller {
 public:
  // The first item shown (a multiple of the step).
  int Top() const { return top_; }
  // Back to the first item, with no questions asked (the list was emptied).
  void Reset() { top_ = 0; }

  // Shows the line holding item `top` first, kept so that the last page
  // is as full as it can be. Returns whether the view moved.
  bool ScrollTo(const RowGeometry& g, int top);
  // Scrolls as little as needed to show item `index`. REQUIRES: index is
  // an item of the list. Returns whether the view moved.
  bool ScrollIntoView(const RowGeometry& g, int index);
  // Applies a scroll bar request (SB_LINEUP ... SB_BOTTOM; `thumb` is the
  // line for SB_THUMBTRACK and SB_THUMBPOSITION). Other requests do
  // nothing. Returns whether the view moved.
  bool Scroll(const RowGeometry& g, int request, int thumb);
  // The scroll bar's range, page and position, in lines (fMask is
  // SIF_RANGE | SIF_PAGE | SIF_POS).
  SCROLLINFO ScrollInfo(const RowGeometry& g) const;

 private:
  int top_ = 0;
};

}  // namespace gui_internal
