#include "platform/base/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormatWide, IntegerConversions) {
  EXPECT_EQ(FormatWide(u"%d", 42), u"42");
  EXPECT_EQ(FormatWide(u"%d", -7), u"-7");
  EXPECT_EQ(FormatWide(u"%i|%d", 0, -2147483647 - 1), u"0|-2147483648");
  EXPECT_EQ(FormatWide(u"%u", 4294967295u), u"4294967295");
  EXPECT_EQ(FormatWide(u"%x", 0xBEEFu), u"beef");
  EXPECT_EQ(FormatWide(u"%X", 0xBEEFu), u"BEEF");
  EXPECT_EQ(FormatWide(u"%x", 0xFFFFFFFFu), u"ffffffff");
  EXPECT_EQ(FormatWide(u"%ld %lu %lx %hd", 12, 13u, 14u, 15), u"12 13 e 15");
}

TEST(FormatWide, WidthsPaddingAndAlignment) {
  EXPECT_EQ(FormatWide(u"[%5d]", 42), u"[   42]");
  EXPECT_EQ(FormatWide(u"[%-5d]", 42), u"[42   ]");
  EXPECT_EQ(FormatWide(u"[%05d]", 42), u"[00042]");
  EXPECT_EQ(FormatWide(u"[%05d]", -42), u"[-0042]");
  EXPECT_EQ(FormatWide(u"[%-05d]", 42), u"[42   ]");  // left alignment wins over zeros
  EXPECT_EQ(FormatWide(u"[%08X]", 0xBEEFu), u"[0000BEEF]");
  EXPECT_EQ(FormatWide(u"[%02d:%02d]", 7, 5), u"[07:05]");
  EXPECT_EQ(FormatWide(u"[%2d]", 12345), u"[12345]");  // a width never cuts
  EXPECT_EQ(FormatWide(u"[%6s]", u"ab"), u"[    ab]");
  EXPECT_EQ(FormatWide(u"[%-6s]", u"ab"), u"[ab    ]");
  EXPECT_EQ(FormatWide(u"[%06s]", u"ab"), u"[    ab]");  // zeros pad numbers only
  EXPECT_EQ(FormatWide(u"[%3c]", u'x'), u"[  x]");
}

TEST(FormatWide, TextsCharactersAndPercent) {
  EXPECT_EQ(FormatWide(u"%s and %s", u"this", u"th\u00E4t"), u"this and th\u00E4t");
  EXPECT_EQ(FormatWide(u"%.2s", u"text"), u"te");
  EXPECT_EQ(FormatWide(u"%.10s", u"text"), u"text");
  EXPECT_EQ(FormatWide(u"[%5.2s]", u"text"), u"[   te]");
  EXPECT_EQ(FormatWide(u"%S", "narrow"), u"narrow");
  EXPECT_EQ(FormatWide(u"%S", "caf\xE9"), u"caf\u00E9");  // narrow texts are in the ANSI code page
  EXPECT_EQ(FormatWide(u"%.3S", "narrow"), u"nar");
  EXPECT_EQ(FormatWide(u"%c%c", u'Z', u'\u00E9'), u"Z\u00E9");
  EXPECT_EQ(FormatWide(u"100%%"), u"100%");
  EXPECT_EQ(FormatWide(u"%s", static_cast<LPCWSTR>(nullptr)), u"(null)");
  EXPECT_EQ(FormatWide(u"no conversions"), u"no conversions");
  EXPECT_EQ(FormatWide(u"ends with %"), u"ends with ");
  EXPECT_EQ(FormatWide(u"Error: %d(%d)\n%s", 87, 3, u"Journal"), u"Error: 87(3)\nJournal");
}

TEST(FormatWide, WsprintfCopiesWithNulAndCapsAt1024) {
  WCHAR buf[1100];
  EXPECT_EQ(wsprintfW(buf, u"%d-%s", 5, u"x"), 3);
  EXPECT_EQ(std::u16string(buf), u"5-x");

  const std::u16string long_text(2000, u'a');
  std::fill(std::begin(buf), std::end(buf), u'#');
  EXPECT_EQ(wsprintfW(buf, u"%s", long_text.c_str()), 1023);
  EXPECT_EQ(buf[1022], u'a');
  EXPECT_EQ(buf[1023], 0);
  EXPECT_EQ(buf[1024], u'#');
}

TEST(CaseMapping, SingleUnits) {
  struct Case {
    WCHAR lower, upper;
  };
  for (const Case& c : {Case{u'a', u'A'}, Case{u'z', u'Z'}, Case{u'\u00E9', u'\u00C9'}, Case{u'\u00F1', u'\u00D1'},
                        Case{u'\u03C9', u'\u03A9'}, Case{u'\u0434', u'\u0414'}, Case{u'\u0142', u'\u0141'}}) {
    EXPECT_EQ(CharUpperOne(c.lower), c.upper) << int(c.lower);
    EXPECT_EQ(CharLowerOne(c.upper), c.lower) << int(c.upper);
    EXPECT_EQ(CharUpperOne(c.upper), c.upper) << int(c.upper);
    EXPECT_EQ(CharLowerOne(c.lower), c.lower) << int(c.lower);
  }
  EXPECT_EQ(CharUpperOne(u'\u00FF'), u'\u0178');
  // Units without a one-unit mapping stay as they are.
  const WCHAR unchanged[] = {u'\u00DF', u'1', u'_', u'@', u'[', u'\u4E2D', 0xD83D, 0xDE00};
  for (WCHAR c : unchanged) {
    EXPECT_EQ(CharUpperOne(c), c) << int(c);
    EXPECT_EQ(CharLowerOne(c), c) << int(c);
  }
  std::u16string text = u"Stra\u00DFe caf\u00E9 \U0001F600 x1";
  CharUpperInPlace(text);
  EXPECT_EQ(text, u"STRA\u00DFE CAF\u00C9 \U0001F600 X1");
}

// ContainsText tests sixteen start positions at a time and the rest one by
// one: a match must be found wherever it starts, and a candidate whose
// first and last units fit but whose middle does not must not count.
TEST(WideSearch, ContainsTextFindsTheWantedUnits) {
  struct Case {
    std::u16string_view text;
    std::u16string_view wanted;
    bool found;
  };
  const Case cases[] = {
      {u"MEETING NOTES ABOUT ZANZIBAR TODAY", u"ZANZIBAR", true},
      {u"ZANZIBAR", u"ZANZIBAR", true},                       // the whole text
      {u"0123456789ABCDEFZANZI", u"ZANZIBAR", false},         // cut off at the end
      {u"ZANZIBAQ ZANZIBXR ZANZIBAR", u"ZANZIBAR", true},     // near misses before the match
      {u"ZANZIBAQ ZANZIBXR ZBNZIBAR 1", u"ZANZIBAR", false},  // first and last units fit, the middle not
      {u"CAF\u00C9 AU LAIT", u"CAF\u00C9", true},
      {u"Zanzibar", u"ZANZIBAR", false},                      // units, not letters
      {u"abc", u"", true},
      {u"", u"A", false},
      {u"a", u"a", true},
      {u"aaaaaaaaaaaaaaaaaaab", u"ab", true},
      {u"\uFFFF\uFFFE\u8000", u"\uFFFE\u8000", true},       // units with the high bit set
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContainsText(c.text, c.wanted), c.found) << testing::PrintToString(std::u16string(c.text));
  }
  // Every start position in texts of up to three blocks and a tail, for a
  // one-unit word and a longer one, against the same text with the match's
  // middle or last unit changed.
  for (const std::u16string_view wanted : {std::u16string_view(u"Q"), std::u16string_view(u"QUIZ")}) {
    for (std::size_t size = wanted.size(); size < 52; ++size) {
      for (std::size_t at = 0; at + wanted.size() <= size; ++at) {
        std::u16string text(size, u'.');
        text.replace(at, wanted.size(), wanted.data(), wanted.size());
        EXPECT_TRUE(ContainsText(text, wanted)) << testing::PrintToString(text);
        text[at + wanted.size() - 1] = u'x';
        EXPECT_FALSE(ContainsText(text, wanted)) << testing::PrintToString(text);
        if (wanted.size() > 2) {
          text[at + wanted.size() - 1] = wanted.back();
          text[at + 1] = u'x';
          EXPECT_FALSE(ContainsText(text, wanted)) << testing::PrintToString(text);
        }
      }
    }
  }
}

TEST(CaseMapping, NoCaseComparisons) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int sign;
  };
  for (const Case& c : {Case{u"Journal", u"JOURNAL", 0}, Case{u"\u00C9clair", u"\u00E9CLAIR", 0},
                        Case{u"abc", u"ABD", -1}, Case{u"ABD", u"abc", 1}, Case{u"ab", u"ABC", -1},
                        Case{u"", u"", 0}, Case{u"stra\u00DFe", u"STRASSE", 1}}) {
    const int r = CompareWideNoCase(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << testing::PrintToString(std::u16string(c.a));
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.sign == 0);
  }
  EXPECT_EQ(CompareWideNoCase(static_cast<LPCWSTR>(nullptr), static_cast<LPCWSTR>(nullptr)), 0);
  EXPECT_LT(CompareWideNoCase(static_cast<LPCWSTR>(nullptr), u""), 0);
  EXPECT_GT(CompareWideNoCase(u"", static_cast<LPCWSTR>(nullptr)), 0);
  EXPECT_LT(CompareWide(u"ABC", u"abc"), 0);  // ordinal: upper case sorts first
  EXPECT_EQ(CompareWide(u"abc", u"abc"), 0);
  EXPECT_LT(CompareWide(nullptr, u"a"), 0);
}

TEST(WideText, LengthAndWiden) {
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenW(u""), 0);
  EXPECT_EQ(lstrlenW(u"caf\u00E9"), 4);
  EXPECT_EQ(lstrlenW(u"\U0001F600"), 2);
  EXPECT_EQ(Widen("abc"), u"abc");
  EXPECT_EQ(Widen("\xE9"), u"\u00E9");  // bytes become the Latin-1 character of the same value
}

}  // namespace
