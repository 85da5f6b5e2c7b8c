/*
 * Checks the rectangle and colour helpers against table cases and single calls: what intersection
 * and union return and write, point tests that leave out the right and bottom edges, moving and
 * growing a rectangle, and packing and unpacking a COLORREF.
 */
#include "platform/base/geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(Geometry, IntersectionsAndUnions) {
  struct Case {
    RECT a, b;
    RECT intersection;
    bool overlaps;
    RECT union_rect;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, true, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, true, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {}, false, {0, 0, 20, 10}},  // touching edges do not overlap
      {{0, 0, 10, 10}, {20, 20, 30, 30}, {}, false, {0, 0, 30, 30}},
      {{0, 0, 0, 10}, {20, 20, 30, 30}, {}, false, {20, 20, 30, 30}},  // an empty rectangle adds nothing
      {{-5, -5, 5, 5}, {-10, 0, 0, 10}, {-5, 0, 0, 5}, true, {-10, -5, 5, 10}},
  };
  for (const Case& c : cases) {
    // The output starts nonzero, so a failed intersection is seen to clear it to all zeros rather
    // than leave it untouched.
    RECT out{1, 2, 3, 4};
    EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.overlaps ? TRUE : FALSE);
    EXPECT_EQ(out, c.intersection);
    EXPECT_EQ(UnionRect(&out, &c.a, &c.b), TRUE);
    EXPECT_EQ(out, c.union_rect);
  }
  // When both inputs are empty, union returns false and zeroes the output; {5,5,5,9} has zero
  // width.
  RECT empty_a{}, empty_b{5, 5, 5, 9}, out{1, 1, 2, 2};
  EXPECT_FALSE(UnionRect(&out, &empty_a, &empty_b));
  EXPECT_EQ(out, RECT{});
}

TEST(Geometry, PointsAreInsideUpToButExcludingRightAndBottom) {
  const RECT r{0, 0, 10, 5};
  EXPECT_TRUE(PtInRect(&r, POINT{0, 0}));
  EXPECT_TRUE(PtInRect(&r, POINT{9, 4}));
  EXPECT_FALSE(PtInRect(&r, POINT{10, 4}));
  EXPECT_FALSE(PtInRect(&r, POINT{9, 5}));
  EXPECT_FALSE(PtInRect(&r, POINT{-1, 0}));
  EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

TEST(Geometry, MovingGrowingAndColours) {
  RECT r;
  ASSERT_TRUE(SetRect(&r, 1, 2, 3, 4));
  OffsetRect(&r, 10, 20);
  EXPECT_EQ(r, (RECT{11, 22, 13, 24}));
  // Growing by -1 down takes top 22 to 23 and bottom 24 to 23, so the height is zero and the
  // rectangle counts as empty.
  InflateRect(&r, 1, -1);
  EXPECT_EQ(r, (RECT{10, 23, 14, 23}));
  EXPECT_TRUE(IsRectEmpty(&r));
  const COLORREF c = RGB(0x12, 0x34, 0x56);
  // RGB puts red in the lowest byte and blue in the third.
  EXPECT_EQ(c, 0x00563412u);
  EXPECT_EQ(GetRValue(c), 0x12);
  EXPECT_EQ(GetGValue(c), 0x34);
  EXPECT_EQ(GetBValue(c), 0x56);
}

}  // namespace
