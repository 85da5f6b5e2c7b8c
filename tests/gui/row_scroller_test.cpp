// The row scrolling shared by the list box and the list view, without a
// window: how far the top may go, scroll bar requests, keeping an item in
// view and the scroll bar's numbers, for rows and for columns of rows.
#include <gtest/gtest.h>

#include "platform/gui/controls/row_scroller.h"

namespace {

using gui_internal::RowGeometry;
using gui_internal::RowScroller;

// 20 rows, 5 shown.
constexpr RowGeometry kRows{20, 1, 5};
// 23 items in columns of 4 rows, 3 columns shown (6 columns in all).
constexpr RowGeometry kColumns{23, 4, 3};

TEST(RowScrollerTest, ScrollToKeepsTheLastPageFullAndAlignsToColumns) {
  struct Case {
    RowGeometry g;
    int to;
    int want_top;
  };
  const Case cases[] = {
      {kRows, 7, 7},     {kRows, 99, 15},   {kRows, -3, 0},    {RowGeometry{3, 1, 5}, 2, 0},
      {kColumns, 5, 4},  {kColumns, 99, 12}, {kColumns, 11, 8}, {RowGeometry{0, 4, 3}, 8, 0},
  };
  for (const Case& c : cases) {
    RowScroller rows;
    rows.ScrollTo(c.g, c.to);
    EXPECT_EQ(rows.Top(), c.want_top) << "count " << c.g.count << " step " << c.g.step << " to " << c.to;
  }
}

TEST(RowScrollerTest, ReportsWhetherTheViewMoved) {
  RowScroller rows;
  EXPECT_FALSE(rows.ScrollTo(kRows, 0));
  EXPECT_TRUE(rows.ScrollTo(kRows, 3));
  EXPECT_FALSE(rows.ScrollTo(kRows, 3));
  rows.Reset();
  EXPECT_EQ(rows.Top(), 0);
}

TEST(RowScrollerTest, ScrollBarRequestsMoveByLinePageThumbAndToTheEnds) {
  struct Case {
    RowGeometry g;
    int start;
    int request;
    int thumb;
    int want_top;
  };
  const Case cases[] = {
      {kRows, 5, SB_LINEUP, 0, 4},      {kRows, 5, SB_LINEDOWN, 0, 6},   {kRows, 5, SB_PAGEUP, 0, 0},
      {kRows, 5, SB_PAGEDOWN, 0, 10},   {kRows, 5, SB_THUMBTRACK, 9, 9}, {kRows, 5, SB_BOTTOM, 0, 15},
      {kRows, 5, SB_TOP, 0, 0},         {kRows, 5, SB_ENDSCROLL, 0, 5},
      {kColumns, 4, SB_LINEDOWN, 0, 8}, {kColumns, 4, SB_LINEUP, 0, 0},  {kColumns, 0, SB_PAGEDOWN, 0, 12},
      {kColumns, 0, SB_THUMBPOSITION, 2, 8},
  };
  for (const Case& c : cases) {
    RowScroller rows;
    rows.ScrollTo(c.g, c.start);
    rows.Scroll(c.g, c.request, c.thumb);
    EXPECT_EQ(rows.Top(), c.want_top) << "step " << c.g.step << " request " << c.request;
  }
}

TEST(RowScrollerTest, ScrollIntoViewMovesAsLittleAsNeeded) {
  RowScroller rows;
  rows.ScrollTo(kRows, 5);
  EXPECT_FALSE(rows.ScrollIntoView(kRows, 9));  // already shown
  EXPECT_TRUE(rows.ScrollIntoView(kRows, 12));  // becomes the last row shown
  EXPECT_EQ(rows.Top(), 8);
  EXPECT_TRUE(rows.ScrollIntoView(kRows, 2));  // becomes the first
  EXPECT_EQ(rows.Top(), 2);

  RowScroller columns;
  EXPECT_TRUE(columns.ScrollIntoView(kColumns, 17));  // column 4 becomes the last shown
  EXPECT_EQ(columns.Top(), 8);
  EXPECT_TRUE(columns.ScrollIntoView(kColumns, 5));
  EXPECT_EQ(columns.Top(), 4);
}

TEST(RowScrollerTest, ScrollInfoCountsLinesNotItems) {
  RowScroller rows;
  rows.ScrollTo(kRows, 7);
  const SCROLLINFO r = rows.ScrollInfo(kRows);
  EXPECT_EQ(r.nMin, 0);
  EXPECT_EQ(r.nMax, 19);
  EXPECT_EQ(r.nPage, 5u);
  EXPECT_EQ(r.nPos, 7);

  RowScroller columns;
  columns.ScrollTo(kColumns, 8);
  const SCROLLINFO c = columns.ScrollInfo(kColumns);
  EXPECT_EQ(c.nMax, 5);
  EXPECT_EQ(c.nPage, 3u);
  EXPECT_EQ(c.nPos, 2);

  const SCROLLINFO empty = RowScroller().ScrollInfo(RowGeometry{0, 1, 5});
  EXPECT_EQ(empty.nMax, 0);
}

}  // namespace
