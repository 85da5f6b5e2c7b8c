// Line breaking, prefixes and ellipsis of DrawTextW, measured with a
// monospaced stand-in: every character 10 pixels wide.
#include "platform/gui/gfx/text_layout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/gui/gfx/gdi.h"

namespace {

// A measure that makes every character 10 pixels wide. Ends writes the right edge of each
// character, so "abc" gives 10, 20, 30, and a width in pixels is ten times the character count.
class TenPixels : public gfx::TextMeasure {
 public:
  void Ends(std::u16string_view text, std::vector<int>& out) const override {
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<int>(i + 1) * 10;
  }
};

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Lays out text with the fixed measure and returns just the line texts, narrowed to 8-bit strings
// for easy comparison.
std::vector<std::string> lines_of(std::u16string_view text, UINT format, int width) {
  std::vector<std::string> out;
  for (const gfx::TextLine& l : gfx::LayoutTextLines(TenPixels(), text, format, width)) out.push_back(narrow(l.text));
  return out;
}

using Lines = std::vector<std::string>;

struct LayoutCase {
  const char* name;
  const char16_t* text;
  UINT format;
  int width;
  Lines expected;
};

class TextLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(TextLayout, BreaksAsExpected) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(lines_of(c.text, c.format, c.width), c.expected) << c.name;
}

// With 10-pixel characters, "one two" is 70 wide, so at width 70 it fits and "three" wraps.
// "abc..." is exactly 60 wide. At width 35, even one character plus the dots (40) does not fit,
// which leaves "...".
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayout,
    testing::Values(
        LayoutCase{"single line keeps line ends", u"ab\ncd", DT_SINGLELINE | DT_NOPREFIX, 100, {"ab\ncd"}},
        LayoutCase{"LF, CR and CR LF end lines", u"a\nb\rc\r\nd", DT_NOPREFIX, 100, {"a", "b", "c", "d"}},
        LayoutCase{"empty lines stay", u"a\n\nb", DT_NOPREFIX, 100, {"a", "", "b"}},
        LayoutCase{"a closing line end adds no line", u"a\n", DT_NOPREFIX, 100, {"a"}},
        LayoutCase{"no wrapping without DT_WORDBREAK", u"one two three", DT_NOPREFIX, 50, {"one two three"}},
        LayoutCase{"wraps at spaces", u"one two three", DT_WORDBREAK, 70, {"one two", "three"}},
        LayoutCase{"exact fit stays on the line", u"one two three", DT_WORDBREAK, 130, {"one two three"}},
        LayoutCase{"spaces at a break are dropped", u"one   two", DT_WORDBREAK, 50, {"one", "two"}},
        LayoutCase{"long word is not broken", u"abcdefgh ij", DT_WORDBREAK, 40, {"abcdefgh", "ij"}},
        LayoutCase{"edit control breaks long words", u"abcdefgh ij", DT_WORDBREAK | DT_EDITCONTROL, 40,
                   {"abcd", "efgh", "ij"}},
        LayoutCase{"wrapping inside each paragraph", u"aa bb\ncc dd", DT_WORDBREAK, 30, {"aa", "bb", "cc", "dd"}},
        LayoutCase{"wordbreak ignored on a single line", u"one two three", DT_WORDBREAK | DT_SINGLELINE, 50,
                   {"one two three"}},
        LayoutCase{"ellipsis cuts a long line", u"abcdefghij", DT_SINGLELINE | DT_END_ELLIPSIS, 60, {"abc..."}},
        LayoutCase{"ellipsis not added when the line fits", u"abcdef", DT_SINGLELINE | DT_END_ELLIPSIS, 60,
                   {"abcdef"}},
        LayoutCase{"nothing left but the ellipsis", u"abcdef", DT_SINGLELINE | DT_END_ELLIPSIS, 35, {"..."}},
        LayoutCase{"word and path ellipsis cut at the end too", u"abcdefghij", DT_SINGLELINE | DT_PATH_ELLIPSIS,
                   60, {"abc..."}},
        LayoutCase{"ellipsis per line", u"abcdefgh\nab\nabcdefgh", DT_END_ELLIPSIS, 50, {"ab...", "ab", "ab..."}},
        LayoutCase{"prefix removed", u"&File", DT_SINGLELINE, 100, {"File"}},
        LayoutCase{"double ampersand draws one", u"Save && Close", DT_SINGLELINE, 200, {"Save & Close"}},
        LayoutCase{"lone closing ampersand draws nothing", u"Tom&", DT_SINGLELINE, 200, {"Tom"}},
        LayoutCase{"no prefix keeps ampersands", u"A&&B&C", DT_SINGLELINE | DT_NOPREFIX, 200, {"A&&B&C"}},
        LayoutCase{"empty text is one empty line", u"", 0, 100, {""}}),
    [](const testing::TestParamInfo<LayoutCase>& info) {
      std::string n;
      // gtest accepts only letters, digits and underscores in parameter names, so every other
      // character of the case name becomes '_'.
      for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

// "&x" underlines x and "&&" draws one '&'. The result "Exit & go" has 9 characters, so it is 90
// pixels wide, and the mark sits at index 1.
TEST(TextLayoutPrefix, MarksTheCharacterAfterTheAmpersand) {
  auto lines = gfx::LayoutTextLines(TenPixels(), u"E&xit && go", DT_SINGLELINE, 500);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(narrow(lines[0].text), "Exit & go");
  EXPECT_EQ(lines[0].underlined, std::vector<std::size_t>{1});
  EXPECT_EQ(lines[0].width, 90);
}

// DT_HIDEPREFIX removes the ampersand but records no underline.
TEST(TextLayoutPrefix, HiddenPrefixesAreRemovedWithoutMarks) {
  auto lines = gfx::LayoutTextLines(TenPixels(), u"&Open", DT_SINGLELINE | DT_HIDEPREFIX, 500);
  EXPECT_EQ(narrow(lines[0].text), "Open");
  EXPECT_TRUE(lines[0].underlined.empty());
}

// At width 40, "one" fills the first line. The mark moves with 'w' to index 1 of the second line,
// "two".
TEST(TextLayoutPrefix, MarksFollowTheirCharacterIntoWrappedLines) {
  auto lines = gfx::LayoutTextLines(TenPixels(), u"one t&wo", DT_WORDBREAK, 40);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(narrow(lines[1].text), "two");
  EXPECT_EQ(lines[1].underlined, std::vector<std::size_t>{1});
}

// The marked 'h' lies beyond the kept "abc", so no mark remains.
TEST(TextLayoutPrefix, EllipsisDropsMarksItCutsOff) {
  auto lines = gfx::LayoutTextLines(TenPixels(), u"abcdefg&h", DT_SINGLELINE | DT_END_ELLIPSIS, 60);
  EXPECT_EQ(narrow(lines[0].text), "abc...");
  EXPECT_TRUE(lines[0].underlined.empty());
}

// The 26-character subject is 260 pixels wide, wider than every tested width, so it is always cut.
// The kept text must fit, and adding one more 10-pixel character must not.
TEST(TextLayoutEllipsis, ResultFitsAndEndsWithThreeDots) {
  for (int width = 30; width <= 200; width += 7) {
    auto lines = gfx::LayoutTextLines(TenPixels(), u"A rather long subject line", DT_SINGLELINE | DT_END_ELLIPSIS,
                                      width);
    const std::string t = narrow(lines[0].text);
    EXPECT_LE(lines[0].width, width) << t;
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t.substr(t.size() - 3), "...") << t;
    EXPECT_GT(lines[0].width + 10, width) << "as much text as fits is kept: " << t;
  }
}

TEST(TextLayoutEllipsis, NeverSplitsASurrogatePair) {
  // Before the dots there is room for two units here, which would keep only
  // the first half of the emoji: it goes whole.
  auto lines = gfx::LayoutTextLines(TenPixels(), u"a\U0001F600bcdef", DT_SINGLELINE | DT_END_ELLIPSIS, 50);
  EXPECT_EQ(lines[0].text, u"a...");
}

}  // namespace
