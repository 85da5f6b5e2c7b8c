// Text measurement on the mapped fonts, through the GDI calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/gfx/gdi.h"
#include "tests/gfx/canvas.h"

namespace {

using gfx_test::Canvas;
using gfx_test::TestFont;

// Starts at {-1,-1}, so a call that fails and leaves it untouched shows up. The call's success is
// itself an expectation.
SIZE extent(HDC dc, std::u16string_view text) {
  SIZE s{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &s));
  return s;
}

// Width of text in a font made for the call.
int width_in(const char16_t* face, int height, int weight, std::u16string_view text) {
  // The canvas is declared after the font, so it is destroyed first, and the stock font is
  // selected back before either goes.
  TestFont font(face, height, weight);
  Canvas canvas(4, 4);
  SelectObject(canvas.dc(), font.get());
  int w = extent(canvas.dc(), text).cx;
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  return w;
}

TEST(TextExtent, KnownWidthsFromTheTahomaBitmapStrikes) {
  // Sums of the strike advances stored in fonts-wine's files: W 12, a 6,
  // l 2 at 12 pixels; W 13, a 7, l 3 in the bold strike; at 13 pixels the
  // bold file repeats the regular strike (W 12, a 7, l 3) and each glyph is
  // emboldened one pixel wider.
  EXPECT_EQ(width_in(u"Tahoma", -12, FW_NORMAL, u"Wall"), 22);
  // Regular: W 12 + a 6 + l 2 + l 2 = 22. Bold strike: 13 + 7 + 3 + 3 = 26.
  EXPECT_EQ(width_in(u"Tahoma", -12, FW_BOLD, u"Wall"), 26);
  // The copied regular advances 12 + 7 + 3 + 3 = 25, plus one pixel for each of the four
  // emboldened glyphs, give 29.
  EXPECT_EQ(width_in(u"Tahoma", -13, FW_BOLD, u"Wall"), 29);
}

TEST(TextExtent, SameTextSameFontSameWidthEveryTime) {
  const std::u16string text = u"Phone call with Zoë about the 3rd quarter";
  int first = width_in(u"Tahoma", -12, FW_NORMAL, text);
  EXPECT_GT(first, 0);
  // Each call builds a new font and canvas, so the width must not depend on anything left from an
  // earlier measurement.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(width_in(u"Tahoma", -12, FW_NORMAL, text), first);
}

struct FontCase {
  const char16_t* face;
  int height;
};

class TextExtentPerFont : public testing::TestWithParam<FontCase> {};

TEST_P(TextExtentPerFont, NonZeroWiderTextWiderBoldNotNarrower) {
  const FontCase& c = GetParam();
  // Each text extends the previous one, so each regular width must be strictly greater than the
  // one before, starting from 0.
  const std::u16string texts[] = {u"i", u"Journal", u"Journal entry", u"Journal entry for Monday"};
  int previous = 0;
  for (const std::u16string& t : texts) {
    int regular = width_in(c.face, c.height, FW_NORMAL, t);
    int bold = width_in(c.face, c.height, FW_BOLD, t);
    EXPECT_GT(regular, previous) << "\"" << std::string(t.begin(), t.end()) << "\"";
    EXPECT_GE(bold, regular);
    previous = regular;
  }
}

// The list includes a face name with no file of its own, which goes to the fallback family.
INSTANTIATE_TEST_SUITE_P(Faces, TextExtentPerFont,
                         testing::Values(FontCase{u"Tahoma", -9}, FontCase{u"Tahoma", -11}, FontCase{u"Tahoma", -12},
                                         FontCase{u"Tahoma", -13}, FontCase{u"Tahoma", -14},
                                         FontCase{u"Tahoma", -20}, FontCase{u"MS Sans Serif", -11},
                                         FontCase{u"Courier New", -12}, FontCase{u"Unknown Face", -12}));

TEST(TextExtent, MsSansSerifMeasuresAsTahomaAndUnknownFacesAsDejaVu) {
  const std::u16string t = u"Orvan Journal Synchronization";
  // A bold request for the mapped name must match the bold face it maps to, and an unknown name
  // must measure exactly like the fallback family, which itself must differ from the mapped face.
  EXPECT_EQ(width_in(u"MS Sans Serif", -11, FW_BOLD, t), width_in(u"Tahoma", -11, FW_BOLD, t));
  EXPECT_EQ(width_in(u"Nonexistent", -12, FW_NORMAL, t), width_in(u"DejaVu Sans", -12, FW_NORMAL, t));
  EXPECT_NE(width_in(u"DejaVu Sans", -12, FW_NORMAL, t), width_in(u"Tahoma", -12, FW_NORMAL, t));
}

TEST(TextExtent, WidthIsTheSumOfTheCharacterWidths) {
  TestFont font(u"Tahoma", -11);
  Canvas canvas(4, 4);
  SelectObject(canvas.dc(), font.get());
  const std::u16string t = u"Categories: Business, Personal";
  int sum = 0;
  // Measures one UTF-16 unit at a time. The expectation is that no pair of characters adds or
  // removes width beyond the sum.
  for (char16_t c : t) sum += extent(canvas.dc(), std::u16string(1, c)).cx;
  EXPECT_EQ(extent(canvas.dc(), t).cx, sum);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

TEST(TextExtent, EmptyTextHasTheFontHeight) {
  TestFont font(u"Tahoma", -12);
  Canvas canvas(4, 4);
  SelectObject(canvas.dc(), font.get());
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
  // The width is zero, but the height is still one whole cell.
  SIZE s = extent(canvas.dc(), u"");
  EXPECT_EQ(s.cx, 0);
  EXPECT_EQ(s.cy, tm.tmHeight);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

TEST(TextExtent, CharactersMissingFromTahomaComeFromTheFallbackFace) {
  // U+2603 is not in Tahoma but is in DejaVu Sans.
  int w = width_in(u"Tahoma", -12, FW_NORMAL, u"\u2603");
  EXPECT_GT(w, 0);
  // An equal width to the fallback face's own shows that the character was measured from that
  // face.
  EXPECT_EQ(w, width_in(u"DejaVu Sans", -12, FW_NORMAL, u"\u2603"));
}

TEST(TextExtent, BadArgumentsFail) {
  Canvas canvas(4, 4);
  SIZE s;
  // Each bad argument on its own: a null DC, a negative count, null text with a positive count,
  // and a null size all fail.
  EXPECT_FALSE(GetTextExtentPoint32W(0, u"x", 1, &s));
  EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc(), u"x", -1, &s));
  EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc(), nullptr, 3, &s));
  EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc(), u"x", 1, nullptr));
}

class FittingCount : public testing::Test {
 protected:
  // The font is selected per test and swapped for the stock font before the fixture's canvas and
  // font are destroyed.
  void SetUp() override { SelectObject(canvas.dc(), font.get()); }
  void TearDown() override { SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT)); }
  TestFont font{u"Tahoma", -12};
  Canvas canvas{4, 4};
  const std::u16string text = u"Meeting notes";
};

TEST_F(FittingCount, CountsCharactersWhoseExtentFits) {
  const int n = static_cast<int>(text.size());
  std::vector<int> dx(text.size());
  int fit = -1;
  SIZE size;
  // With a limit far beyond the text, every character fits and dx holds running extents: dx[k-1]
  // is the width of the first k characters, so its last entry equals the whole width.
  ASSERT_TRUE(GetTextExtentExPointW(canvas.dc(), text.data(), n, 1000, &fit, dx.data(), &size));
  EXPECT_EQ(fit, n);
  EXPECT_EQ(dx.back(), size.cx);
  for (int k = 1; k <= n; ++k) {
    EXPECT_EQ(dx[static_cast<std::size_t>(k - 1)], extent(canvas.dc(), std::u16string_view(text).substr(0, k)).cx);
  }
  struct Limit {
    int max_extent;
    int expected_fit;
  };
  // Boundary cases around the running widths. A limit equal to dx[k-1] fits k characters, and one
  // pixel less fits k-1. For example, dx[4] fits 5, dx[5] - 1 still fits only 5, and size.cx - 1
  // fits all but the last character.
  const Limit limits[] = {{0, 0}, {dx[0] - 1, 0}, {dx[0], 1}, {dx[4], 5}, {dx[4] + 1, 5}, {dx[5] - 1, 5},
                          {size.cx - 1, n - 1}, {size.cx, n}};
  for (const Limit& l : limits) {
    int got = -1;
    SIZE whole;
    ASSERT_TRUE(GetTextExtentExPointW(canvas.dc(), text.data(), n, l.max_extent, &got, nullptr, &whole));
    EXPECT_EQ(got, l.expected_fit) << "max extent " << l.max_extent;
    EXPECT_EQ(whole.cx, size.cx) << "the size is always the whole text's";
  }
}

TEST_F(FittingCount, SurrogatePairFitsWholeOrNotAtAll) {
  const std::u16string t = u"a\U0001F600b";  // a, emoji (two units), b
  std::vector<int> dx(t.size());
  SIZE size;
  int fit = -1;
  ASSERT_TRUE(GetTextExtentExPointW(canvas.dc(), t.data(), 4, 1000, &fit, dx.data(), &size));
  ASSERT_EQ(fit, 4);
  // dx[1] and dx[2] both end after the emoji, so the pair counts as a single advance.
  EXPECT_EQ(dx[1], dx[2]) << "the second unit adds nothing";
  // A limit of exactly dx[1] fits "a" and both units of the pair, giving 3. One pixel less drops
  // the whole pair, leaving 1, and never 2.
  ASSERT_TRUE(GetTextExtentExPointW(canvas.dc(), t.data(), 4, dx[1], &fit, nullptr, &size));
  EXPECT_EQ(fit, 3);
  ASSERT_TRUE(GetTextExtentExPointW(canvas.dc(), t.data(), 4, dx[1] - 1, &fit, nullptr, &size));
  EXPECT_EQ(fit, 1);
}

struct MetricsCase {
  const char16_t* face;
  int height;
  int weight;
};

class TextMetrics : public testing::TestWithParam<MetricsCase> {};

TEST_P(TextMetrics, CellIsConsistentWithTheRequestedHeight) {
  const MetricsCase& c = GetParam();
  TestFont font(c.face, c.height, c.weight);
  Canvas canvas(4, 4);
  SelectObject(canvas.dc(), font.get());
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
  // The cell height must equal the ascent plus the descent, with both parts positive.
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GT(tm.tmAscent, 0);
  EXPECT_GT(tm.tmDescent, 0);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  // The reported weight snaps to normal or bold, with 550 as the divide: FW_THIN requests report
  // normal, and 700 reports bold.
  EXPECT_EQ(tm.tmWeight, c.weight > 550 ? FW_BOLD : FW_NORMAL);
  if (c.height < 0) {
    // Character height asked: the cell is that plus the internal leading.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
  } else {
    // Cell height asked: within a pixel (strike glyphs may need one more).
    EXPECT_NEAR(tm.tmHeight, c.height, 1);
  }
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

// Covers both negative (character) and positive (cell) heights, for the mapped face and for the
// fallback family.
INSTANTIATE_TEST_SUITE_P(Heights, TextMetrics,
                         testing::Values(MetricsCase{u"Tahoma", -11, FW_THIN}, MetricsCase{u"Tahoma", -12, FW_BOLD},
                                         MetricsCase{u"Tahoma", -15, FW_BOLD}, MetricsCase{u"Tahoma", -20, 400},
                                         MetricsCase{u"Tahoma", 14, 400}, MetricsCase{u"Tahoma", 24, 700},
                                         MetricsCase{u"DejaVu Sans", -12, 400},
                                         MetricsCase{u"DejaVu Sans", 16, 400}));

TEST(TextMetrics, StrikeCellsHoldTheirDeepestGlyphs) {
  // Draw descenders in a cell-high band and check nothing spills below it.
  for (int h : {-9, -11, -12, -13, -15}) {
    TestFont font(u"Tahoma", h);
    Canvas canvas(60, 40);
    SelectObject(canvas.dc(), font.get());
    TEXTMETRICW tm;
    GetTextMetricsW(canvas.dc(), &tm);
    // Drawn at y = 10, so ink above the cell would give ink.top < 10 and ink below it would pass
    // 10 + tmHeight. The string mixes descenders with an accented capital.
    TextOutW(canvas.dc(), 0, 10, u"gjpqy\u00C5", 6);
    RECT ink = canvas.ink();
    EXPECT_GE(ink.top, 10) << h;
    EXPECT_LE(ink.bottom, 10 + tm.tmHeight) << h;
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  }
}

// Dark pixels in the text drawn at a size: more for bold at every size,
// whether the face draws a bitmap strike, a copied strike or outlines.
TEST(TextWeight, BoldDrawsHeavierAtEverySize) {
  for (int h = 8; h <= 20; ++h) {
    int dark[2] = {0, 0};
    for (int bold = 0; bold < 2; ++bold) {
      TestFont font(u"Tahoma", -h, bold ? FW_BOLD : FW_NORMAL);
      Canvas canvas(300, 40);
      SelectObject(canvas.dc(), font.get());
      TextOutW(canvas.dc(), 2, 2, u"Hamburg Journal", 15);
      for (int y = 0; y < 40; ++y) {
        // Counts a pixel as dark when its red channel is below 128, which on the white background
        // picks out the drawn text.
        for (int x = 0; x < 300; ++x) dark[bold] += GetRValue(canvas.at(x, y)) < 128 ? 1 : 0;
      }
      SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    }
    EXPECT_GT(dark[0], 0) << h;
    // Bold needs more than a quarter more dark pixels, computed with integer division: 400 regular
    // pixels require more than 500 bold ones.
    EXPECT_GT(dark[1], dark[0] * 5 / 4) << "size " << h;
  }
}

TEST(TextFace, ReportsTheNameTheFontWasCreatedWith) {
  TestFont font(u"MS Sans Serif", -11, FW_BOLD);
  Canvas canvas(4, 4);
  SelectObject(canvas.dc(), font.get());
  WCHAR name[LF_FACESIZE] = {};
  // Returns the name's length in characters, 13 here, not counting the terminator.
  EXPECT_EQ(GetTextFaceW(canvas.dc(), LF_FACESIZE, name), 13);
  EXPECT_EQ(std::u16string(name), u"MS Sans Serif");
  WCHAR small[4] = {};
  // A 4-unit buffer cuts the name to 3 characters plus the terminator, and 3 is returned.
  EXPECT_EQ(GetTextFaceW(canvas.dc(), 4, small), 3);
  EXPECT_EQ(std::u16string(small), u"MS ");
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

}  // namespace
