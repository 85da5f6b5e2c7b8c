// DrawTextW on the framebuffer: where pixels land, what fits, what is cut.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/gfx/gdi.h"
#include "tests/gfx/canvas.h"

namespace {

using gfx_test::Canvas;
using gfx_test::TestFont;

// Owns the font and a 4 by 4 probe canvas that measures text in that font. Every test canvas gets
// the same font selected, so DrawTextW output can be compared pixel for pixel with TextOutW output
// drawn on another canvas.
class DrawText : public testing::Test {
 protected:
  // A canvas of the size with the test font selected; released by TearDown.
  Canvas& canvas(int w = 200, int h = 60) {
    // Each canvas sits behind a unique_ptr, so references handed out earlier stay valid when the
    // vector grows.
    canvases_.push_back(std::make_unique<Canvas>(w, h));
    SelectObject(canvases_.back()->dc(), font_.get());
    return *canvases_.back();
  }
  void TearDown() override {
    // Selects the stock font back into every DC, the probe's included, so none of them still has
    // the test font selected when the fixture's members are destroyed.
    for (auto& c : canvases_) SelectObject(c->dc(), GetStockObject(SYSTEM_FONT));
    SelectObject(probe_.dc(), GetStockObject(SYSTEM_FONT));
  }
  int width(std::u16string_view t) {
    SIZE s;
    GetTextExtentPoint32W(probe_.dc(), t.data(), static_cast<int>(t.size()), &s);
    return s.cx;
  }
  int height() {
    TEXTMETRICW tm;
    GetTextMetricsW(probe_.dc(), &tm);
    return tm.tmHeight;
  }
  // The probe gets the font before any test body measures with width() or height().
  void SetUp() override { SelectObject(probe_.dc(), font_.get()); }

  TestFont font_{u"Tahoma", -12};
  Canvas probe_{4, 4};
  std::vector<std::unique_ptr<Canvas>> canvases_;
};

struct AlignCase {
  UINT format;
  const char* name;
};

class DrawTextAlign : public DrawText, public testing::WithParamInterface<AlignCase> {};

// The text drawn by DrawTextW must be exactly the text drawn by TextOutW at
// the position the alignment flags call for.
TEST_P(DrawTextAlign, PixelsMatchTextOutAtTheAlignedPosition) {
  const AlignCase& c = GetParam();
  const std::u16string text = u"Phone call";
  const RECT box{20, 5, 180, 45};
  Canvas& drawn = canvas();
  RECT r = box;
  // The returned height and the rectangle are both checked below. DT_SINGLELINE is always added,
  // because without it the vertical alignment flags have no effect.
  int result = DrawTextW(drawn.dc(), text.c_str(), -1, &r, c.format | DT_SINGLELINE);

  // The expected origin is built from the probe's measurements with integer division. For example,
  // DT_RIGHT puts the text at x = 180 - w, and DT_VCENTER puts it at y = 5 + (40 - h) / 2.
  const int w = width(text), h = height();
  int x = box.left, y = box.top;
  if (c.format & DT_CENTER) x = box.left + (box.right - box.left - w) / 2;
  if (c.format & DT_RIGHT) x = box.right - w;
  if (c.format & DT_VCENTER) y = box.top + (box.bottom - box.top - h) / 2;
  if (c.format & DT_BOTTOM) y = box.bottom - h;
  Canvas& expected = canvas();
  TextOutW(expected.dc(), x, y, text.c_str(), static_cast<int>(text.size()));

  EXPECT_TRUE(drawn.same_pixels(expected)) << c.name << "\n" << drawn.dump(RECT{0, 0, 200, 60});
  EXPECT_NE(drawn.ink().right, 0) << "something was drawn";
  // The return value is the text's height measured from the box top: h for top alignment, or y -
  // box.top + h when DT_VCENTER or DT_BOTTOM moved the text down.
  EXPECT_EQ(result, (c.format & (DT_VCENTER | DT_BOTTOM)) ? y - box.top + h : h) << c.name;
  EXPECT_EQ(r, box) << "the rectangle is left alone without DT_CALCRECT";
}

// DT_LEFT is zero, so the first case is plain top-left drawing.
INSTANTIATE_TEST_SUITE_P(Flags, DrawTextAlign,
                         testing::Values(AlignCase{DT_LEFT, "left top"}, AlignCase{DT_CENTER, "centre top"},
                                         AlignCase{DT_RIGHT, "right top"}, AlignCase{DT_VCENTER, "left middle"},
                                         AlignCase{DT_CENTER | DT_VCENTER, "centre middle"},
                                         AlignCase{DT_RIGHT | DT_BOTTOM, "right bottom"}));

TEST_F(DrawText, VerticalCentringAppliesOnlyToSingleLines) {
  Canvas& multi = canvas();
  RECT r{0, 0, 200, 60};
  // Without DT_SINGLELINE, DT_VCENTER is ignored, so the text must land exactly where TextOutW
  // puts it at the corner.
  DrawTextW(multi.dc(), u"Top", -1, &r, DT_VCENTER);
  Canvas& expected = canvas();
  TextOutW(expected.dc(), 0, 0, u"Top", 3);
  EXPECT_TRUE(multi.same_pixels(expected));
}

TEST_F(DrawText, CalcRectMeasuresWithoutDrawing) {
  Canvas& c = canvas();
  const std::u16string text = u"Categories";
  // A one-pixel rectangle: DT_CALCRECT must grow it to the text's width and height while keeping
  // left and top at 10 and 20.
  RECT r{10, 20, 11, 21};
  int h = DrawTextW(c.dc(), text.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(h, height());
  EXPECT_EQ(r, (RECT{10, 20, 10 + width(text), 20 + height()}));
  EXPECT_EQ(c.ink().right, 0) << "nothing drawn";
}

TEST_F(DrawText, CalcRectWrapsToTheGivenWidth) {
  Canvas& c = canvas();
  const std::u16string text = u"Lunch with the whole sales team";
  // Two pixels of slack after "Lunch with the", so the test expects that much to fit on one line
  // and the next word to wrap.
  const int limit = width(u"Lunch with the") + 2;
  RECT r{0, 0, limit, 0};
  int h = DrawTextW(c.dc(), text.c_str(), -1, &r, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(h, 3 * height()) << "Lunch with the / whole sales / team";
  EXPECT_EQ(r.bottom, 3 * height());
  // The rectangle narrows to the widest line drawn, not to the limit it was given.
  EXPECT_EQ(r.right, width(u"Lunch with the"));
}

TEST_F(DrawText, CalcRectOfEmptyText) {
  Canvas& c = canvas();
  RECT single{5, 5, 50, 50};
  // Empty single-line text still measures one line high with zero width, while empty multi-line
  // text with a count of 0 measures zero by zero.
  EXPECT_EQ(DrawTextW(c.dc(), u"", -1, &single, DT_SINGLELINE | DT_CALCRECT), height());
  EXPECT_EQ(single, (RECT{5, 5, 5, 5 + height()}));
  RECT multi{5, 5, 50, 50};
  DrawTextW(c.dc(), u"", 0, &multi, DT_CALCRECT);
  EXPECT_EQ(multi, (RECT{5, 5, 5, 5}));
}

TEST_F(DrawText, EndEllipsisDrawsWhatFitsFollowedByThreeDots) {
  const std::u16string text = u"Meeting with the department about budgets";
  for (int box_width : {40, 75, 120, 181}) {
    Canvas& drawn = canvas();
    RECT box{10, 10, 10 + box_width, 30};
    DrawTextW(drawn.dc(), text.c_str(), -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);

    // Independently: the longest start of the text that leaves room for "...".
    int fit = 0;
    SIZE s;
    // fit receives how many characters fit within the box width less the width of "...". For box
    // 75, characters are counted against 75 minus that width.
    GetTextExtentExPointW(probe_.dc(), text.c_str(), static_cast<int>(text.size()), box_width - width(u"..."), &fit,
                          nullptr, &s);
    const std::u16string shown = text.substr(0, static_cast<std::size_t>(fit)) + u"...";
    // Checks the independent model itself: its cut text plus the dots must fit the box.
    ASSERT_LE(width(shown), box_width);
    Canvas& expected = canvas();
    TextOutW(expected.dc(), 10, 10, shown.c_str(), static_cast<int>(shown.size()));
    EXPECT_TRUE(drawn.same_pixels(expected)) << "box " << box_width << "\n" << drawn.dump(RECT{0, 0, 200, 35});
    RECT ink = drawn.ink();
    EXPECT_LE(ink.right, box.right) << "the cut text fits";

    RECT calc{10, 10, 10 + box_width, 30};
    // Drawn on the already used canvas, because only the returned rectangle is checked here.
    DrawTextW(drawn.dc(), text.c_str(), -1, &calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_EQ(calc.right - calc.left, width(shown)) << "DT_CALCRECT measures the cut text";
  }
}

TEST_F(DrawText, TextThatFitsGetsNoEllipsis) {
  Canvas& drawn = canvas();
  RECT box{0, 0, 200, 20};
  DrawTextW(drawn.dc(), u"Short", -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS);
  Canvas& expected = canvas();
  TextOutW(expected.dc(), 0, 0, u"Short", 5);
  EXPECT_TRUE(drawn.same_pixels(expected));
}

TEST_F(DrawText, OutputIsClippedToTheRectangleUnlessNoClip) {
  const std::u16string text = u"A very long line of journal text";
  RECT box{30, 10, 80, 20};  // narrower and lower than the text
  Canvas& clipped = canvas();
  RECT r = box;
  // The ink must stay inside the box's left, right and bottom edges, but some ink must still be
  // drawn.
  DrawTextW(clipped.dc(), text.c_str(), -1, &r, DT_SINGLELINE);
  RECT ink = clipped.ink();
  EXPECT_GE(ink.left, box.left);
  EXPECT_LE(ink.right, box.right);
  EXPECT_LE(ink.bottom, box.bottom);
  EXPECT_GT(ink.right, ink.left);

  Canvas& unclipped = canvas();
  r = box;
  // With DT_NOCLIP the same call paints past box.right.
  DrawTextW(unclipped.dc(), text.c_str(), -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(unclipped.ink().right, box.right);
}

TEST_F(DrawText, WrappedLinesAreStackedByTheFontHeight) {
  Canvas& drawn = canvas(200, 80);
  // One pixel wider than "Lunch with", so the word break moves "Anna" to a second line drawn at y
  // = height().
  RECT box{0, 0, width(u"Lunch with") + 1, 80};
  int h = DrawTextW(drawn.dc(), u"Lunch with Anna", -1, &box, DT_WORDBREAK);
  EXPECT_EQ(h, 2 * height());
  Canvas& expected = canvas(200, 80);
  TextOutW(expected.dc(), 0, 0, u"Lunch with", 10);
  TextOutW(expected.dc(), 0, height(), u"Anna", 4);
  EXPECT_TRUE(drawn.same_pixels(expected));
}

TEST_F(DrawText, PrefixUnderlinesOneCharacter) {
  Canvas& with_prefix = canvas();
  RECT r{0, 0, 200, 30};
  DrawTextW(with_prefix.dc(), u"&File", -1, &r, DT_SINGLELINE);
  Canvas& plain = canvas();
  TextOutW(plain.dc(), 0, 0, u"File", 4);
  EXPECT_FALSE(with_prefix.same_pixels(plain));
  // The difference is a line under "F" only.
  const int f = width(u"F");
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (with_prefix.at(x, y) != plain.at(x, y)) {
        EXPECT_LT(x, f) << "at " << x << "," << y;
        EXPECT_GE(y, height() - 4) << "under the letters";
      }
    }
  }
  Canvas& no_prefix = canvas();
  r = RECT{0, 0, 200, 30};
  // With DT_NOPREFIX the ampersand is drawn literally, just as TextOutW draws it.
  DrawTextW(no_prefix.dc(), u"&File", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
  Canvas& literal = canvas();
  TextOutW(literal.dc(), 0, 0, u"&File", 5);
  EXPECT_TRUE(no_prefix.same_pixels(literal));
}

TEST_F(DrawText, OpaqueModeFillsTheTextCellTransparentDoesNot) {
  Canvas& c = canvas();
  SetBkColor(c.dc(), RGB(0, 255, 0));
  SetTextColor(c.dc(), RGB(0, 0, 255));
  RECT r{0, 0, 200, 40};
  SetBkMode(c.dc(), OPAQUE);
  DrawTextW(c.dc(), u"Hi", -1, &r, DT_SINGLELINE);
  const int w = width(u"Hi"), h = height();
  // Opaque mode fills only the text cell, w by h from the origin, with the background colour.
  // Pixels (0,0) and (w-1,h-1) turn green, while (w,0) and (0,h) stay white.
  EXPECT_EQ(c.at(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(c.at(w - 1, h - 1), RGB(0, 255, 0));
  EXPECT_EQ(c.at(w, 0), RGB(255, 255, 255)) << "only the text's own cell";
  EXPECT_EQ(c.at(0, h), RGB(255, 255, 255));
  EXPECT_GT(c.count(RGB(0, 0, 255), RECT{0, 0, w, h}), 0) << "text in the text colour";

  Canvas& t = canvas();
  SetBkColor(t.dc(), RGB(0, 255, 0));
  SetBkMode(t.dc(), TRANSPARENT);
  r = RECT{0, 0, 200, 40};
  DrawTextW(t.dc(), u"Hi", -1, &r, DT_SINGLELINE);
  // In transparent mode the green background colour must not appear anywhere.
  EXPECT_EQ(t.count(RGB(0, 255, 0), RECT{0, 0, 200, 40}), 0);
}

TEST_F(DrawText, CountLimitsTheText) {
  Canvas& part = canvas();
  RECT r{0, 0, 200, 30};
  // A count of 4 draws only the first four characters, exactly as TextOutW does with the same
  // four.
  DrawTextW(part.dc(), u"Journal", 4, &r, DT_SINGLELINE);
  Canvas& expected = canvas();
  TextOutW(expected.dc(), 0, 0, u"Jour", 4);
  EXPECT_TRUE(part.same_pixels(expected));
}

TEST_F(DrawText, BadArgumentsDrawNothing) {
  Canvas& c = canvas();
  RECT r{0, 0, 100, 20};
  // A null DC, a null rectangle, or null text with a positive count each return 0 and leave the
  // canvas blank.
  EXPECT_EQ(DrawTextW(0, u"x", -1, &r, 0), 0);
  EXPECT_EQ(DrawTextW(c.dc(), u"x", -1, nullptr, 0), 0);
  EXPECT_EQ(DrawTextW(c.dc(), nullptr, 5, &r, 0), 0);
  EXPECT_EQ(c.ink().right, 0);
}

}  // namespace
