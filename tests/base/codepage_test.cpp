/*
 * Tests the text conversion layer: both platform conversion calls for code pages 1252, 28591,
 * 20127 and UTF-8, the WideToUtf8, Utf8ToWide, AnsiToWide and WideToAnsi helpers, and the
 * process-wide ANSI code page. Fixed tables are checked in both directions. Further checks cover
 * the reporting of default characters, -1 lengths, size queries, and the last-error codes for
 * short buffers and bad arguments. Tests that change the ANSI page restore 1252 afterwards, since
 * that page is shared by the whole process.
 */
#include "platform/base/codepage.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"

namespace {

// Runs a whole conversion through the platform call with an explicit length.
std::string ToCodePage(UINT cp, std::u16string_view text, DWORD flags = 0, BOOL* used_default = nullptr) {
  // The first call passes no output and size 0 to get the needed byte count. The second fills a
  // string of exactly that size, and the two counts must match. An explicit length means no
  // terminator is counted or written.
  const int n = WideCharToMultiByte(cp, flags, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                    nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  const int written = WideCharToMultiByte(cp, flags, text.data(), static_cast<int>(text.size()), out.data(), n,
                                          nullptr, used_default);
  EXPECT_EQ(written, n);
  return out;
}

struct EncodeCase {
  std::u16string wide;
  std::string bytes;
  bool used_default;
};

// Rows with used_default true hold a character with no byte in 1252, which comes out as '?'.
// Best-fit rows convert to a plain letter without setting the flag.
const EncodeCase kCp1252Cases[] = {
    {u"", "", false},
    {u"Hello, world 0123 ~", "Hello, world 0123 ~", false},
    {u"caf\u00E9 \u00F1 \u00FC \u00A0\u00FF", "caf\xE9 \xF1 \xFC \xA0\xFF", false},
    {u"\u20AC", "\x80", false},
    {u"\u201C\u201D \u2018\u2019", "\x93\x94 \x91\x92", false},
    {u"\u2026\u2122\u0152\u0153\u0160\u017D\u0178\u2013\u2014", "\x85\x99\x8C\x9C\x8A\x8E\x9F\x96\x97", false},
    {u"\x0081\x008D\x008F\x0090\x009D", "\x81\x8D\x8F\x90\x9D", false},  // the unassigned bytes
    {u"\u0101\u0141\u0107\u017C", "aLcz", false},                         // best fit: letters without accents
    {u"\u2212\u2010 \u2033", "-- \"", false},
    {u"\u4E2D", "?", true},
    {u"a\U0001F600b", "a?b", true},  // a surrogate pair is one character
    {u"\xD800x", "?x", true},        // an unpaired surrogate
    {u"\u0132", "?", true},          // IJ has no single-letter fit
};

TEST(CodePage1252, EncodesLatinSpecialsAndBestFits) {
  for (const EncodeCase& c : kCp1252Cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    BOOL used_default = 7;  // the call must overwrite it either way
    EXPECT_EQ(ToCodePage(1252, c.wide, 0, &used_default), c.bytes);
    EXPECT_EQ(used_default, c.used_default ? TRUE : FALSE);
  }
}

TEST(CodePage1252, NoBestFitFlagGivesTheDefaultCharacter) {
  BOOL used_default = FALSE;
  // With best fit turned off, the characters that have an exact 1252 byte still convert. Only the
  // best-fit ones become the default, and the flag is set.
  EXPECT_EQ(ToCodePage(1252, u"\u0101\u20AC\u2212\u00E9", WC_NO_BEST_FIT_CHARS, &used_default), "?\x80?\xE9");
  EXPECT_TRUE(used_default);

  const std::u16string text = u"x\u0101y";
  char out[8] = {};
  // A caller-given default character replaces '?'. With an explicit length of 3, exactly three
  // bytes and no terminator are written.
  const int n = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, text.data(), 3, out, sizeof out, "*", nullptr);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(std::string(out, 3), "x*y");
}

// Bytes 1 to 255 are decoded, so index b-1 holds the character for byte b. Encoding the result
// back must give the same bytes without any default, so every byte, the unassigned ones included,
// maps to itself.
TEST(CodePage1252, EveryByteDecodesAndEncodesBack) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::u16string wide = AnsiToWide(all, 1252);
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(wide[0x80 - 1], u'\u20AC');
  EXPECT_EQ(wide[0x93 - 1], u'\u201C');
  EXPECT_EQ(wide[0x9F - 1], u'\u0178');
  EXPECT_EQ(wide[0x81 - 1], u'\x0081');
  EXPECT_EQ(wide[0xE9 - 1], u'\u00E9');
  BOOL used_default = TRUE;
  EXPECT_EQ(ToCodePage(1252, wide, 0, &used_default), all);
  EXPECT_FALSE(used_default);
}

TEST(CodePage1252, LengthMinusOneIncludesTheNul) {
  char out[8];
  std::fill(std::begin(out), std::end(out), 'z');
  // Length -1 counts the terminator: three characters plus the NUL give 4. The 'z' left in out[4]
  // shows nothing is written past the count.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"ab\u00E9", -1, nullptr, 0, nullptr, nullptr), 4);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"ab\u00E9", -1, out, sizeof out, nullptr, nullptr), 4);
  EXPECT_EQ(std::string(out, 4), std::string("ab\xE9\0", 4));
  EXPECT_EQ(out[4], 'z');

  WCHAR wide[8];
  std::fill(std::begin(wide), std::end(wide), u'z');
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab\x80", -1, nullptr, 0), 4);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab\x80", -1, wide, 8), 4);
  EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"ab\u20AC\0", 4));
  EXPECT_EQ(wide[4], u'z');
}

TEST(CodePage1252, SizeQueryWritesNothingAndShortBuffersFail) {
  char out[4] = {'q', 'q', 'q', 'q'};
  // An output size of 0 is a size query: it returns the 5 needed bytes and leaves the buffer
  // untouched.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"hello", 5, out, 0, nullptr, nullptr), 5);
  EXPECT_EQ(out[0], 'q');

  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"hello", 5, out, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  WCHAR wide[4];
  SetLastError(0);
  // With -1, "hello" needs six characters, which do not fit in four. An explicit length of 4 fits
  // exactly.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "hello", -1, wide, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "hello", 4, wide, 4), 4);
}

TEST(CodePage, BadArgumentsAreInvalidParameters) {
  char out[8];
  WCHAR wide[8];
  struct Call {
    const char* what;
    int result;
  };
  // Each call runs when the array is built and must return 0. The last error is then checked for
  // one call on its own, after clearing it, so the code comes from that call.
  const Call calls[] = {
      {"null source", WideCharToMultiByte(1252, 0, nullptr, 3, out, 8, nullptr, nullptr)},
      {"null target with a size", WideCharToMultiByte(1252, 0, u"abc", 3, nullptr, 8, nullptr, nullptr)},
      {"negative size", WideCharToMultiByte(1252, 0, u"abc", 3, out, -1, nullptr, nullptr)},
      {"unsupported code page", WideCharToMultiByte(437, 0, u"abc", 3, out, 8, nullptr, nullptr)},
      {"narrow null source", MultiByteToWideChar(1252, 0, nullptr, 3, wide, 8)},
      {"narrow unsupported code page", MultiByteToWideChar(932, 0, "abc", 3, wide, 8)},
  };
  for (const Call& c : calls) EXPECT_EQ(c.result, 0) << c.what;
  SetLastError(0);
  WideCharToMultiByte(437, 0, u"abc", 3, out, 8, nullptr, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CodePage, OtherSingleBytePages) {
  // In 28591 every byte from 0x80 to 0xFF is the character of the same number, so the euro sign
  // has no byte. In 20127, bytes above 0x7F decode to '?' and accented letters encode to '?'.
  EXPECT_EQ(ToCodePage(28591, u"\u00E9\x0080\u20AC"), "\xE9\x80?");
  EXPECT_EQ(AnsiToWide("\x80\xE9", 28591), u"\x0080\u00E9");
  EXPECT_EQ(ToCodePage(20127, u"abc\u00E9", WC_NO_BEST_FIT_CHARS), "abc?");
  EXPECT_EQ(AnsiToWide("a\xE9", 20127), u"a?");
}

// --- UTF-8 -------------------------------------------------------------------

TEST(Utf8, RoundTripsEveryPlane) {
  struct Case {
    std::u16string wide;
    std::string utf8;
  };
  // The cases include a four-byte sequence from a surrogate pair and an embedded NUL, which must
  // pass through because every length is explicit.
  const Case cases[] = {
      {u"", ""},
      {u"plain", "plain"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\u4E2D\u6587", "\xE4\xB8\xAD\xE6\x96\x87"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.utf8));
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
    EXPECT_EQ(ToCodePage(CP_UTF8, c.wide), c.utf8);
    EXPECT_EQ(AnsiToWide(c.utf8, CP_UTF8), c.wide);
  }
}

TEST(Utf8, InvalidInputBecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string wide;
  };
  const Case cases[] = {
      {"\xFF", u"\uFFFD"},
      {"a\x80z", u"a\uFFFDz"},
      {"\xFE\xFFok", u"\uFFFD\uFFFDok"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {"\xC3(", u"\uFFFD("},                  // a lead byte without its continuation
      {"\xE2\x82(", u"\uFFFD\uFFFD("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.utf8));
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
  }
}

// Cut-off and out-of-range sequences at the end of the text: whatever the
// number of replacements, nothing but replacements comes out and nothing past
// the end is read.
TEST(Utf8, TruncatedAndOutOfRangeSequencesGiveOnlyReplacements) {
  // The leading "a" shows that text before the bad tail survives. The size check makes sure at
  // least one replacement follows it.
  for (const std::string tail : {"\xE2\x82", "\xF0\x9F\x98", "\xF0", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80"}) {
    const std::u16string wide = Utf8ToWide("a" + tail);
    SCOPED_TRACE(testing::PrintToString(tail));
    ASSERT_GE(wide.size(), 2u);
    EXPECT_EQ(wide[0], u'a');
    for (size_t i = 1; i < wide.size(); ++i) EXPECT_EQ(wide[i], u'\uFFFD');
  }
}

TEST(Utf8, UnpairedSurrogatesAreReplaced) {
  EXPECT_EQ(WideToUtf8(u"\xD800"), "\xEF\xBF\xBD");
  EXPECT_EQ(WideToUtf8(u"x\xDC00y"), "x\xEF\xBF\xBDy");
  // A high surrogate at the very end of the text has no next unit to pair with, and it is replaced
  // as well.
  EXPECT_EQ(WideToUtf8(std::u16string(u"\xDBFF")), "\xEF\xBF\xBD");
}

// --- The machine's ANSI code page ------------------------------------------

class AnsiCodePageTest : public ::testing::Test {
 protected:
  // The ANSI page is process-wide, so it is reset even when a test fails partway.
  void TearDown() override { SetAnsiCodePage(1252); }
};

TEST_F(AnsiCodePageTest, DefaultsTo1252) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(WideToAnsi(u"\u20AC\u00E9"), "\x80\xE9");
  EXPECT_EQ(AnsiToWide("\x80\xE9"), u"\u20AC\u00E9");
}

TEST_F(AnsiCodePageTest, UnsupportedPagesAreRefusedAndChangeNothing) {
  // Each refused page must leave 1252 in place, checked after every attempt.
  for (UINT cp : {0u, 437u, 850u, 932u, 1250u, 1200u}) {
    EXPECT_FALSE(SetAnsiCodePage(cp)) << cp;
    EXPECT_EQ(GetACP(), 1252u) << cp;
  }
}

TEST_F(AnsiCodePageTest, SupportedPagesChangeWhatAnsiMeans) {
  ASSERT_TRUE(SetAnsiCodePage(CP_UTF8));
  EXPECT_EQ(GetACP(), CP_UTF8);
  EXPECT_EQ(WideToAnsi(u"\u20AC"), "\xE2\x82\xAC");
  ASSERT_TRUE(SetAnsiCodePage(28591));
  // Under 28591 the euro sign has no byte and byte 0x80 is its own character. Going back to 1252
  // makes 0x80 the euro sign again.
  EXPECT_EQ(WideToAnsi(u"\u20AC"), "?");
  EXPECT_EQ(AnsiToWide("\x80"), u"\x0080");
  ASSERT_TRUE(SetAnsiCodePage(1252));
  EXPECT_EQ(AnsiToWide("\x80"), u"\u20AC");
}

}  // namespace
