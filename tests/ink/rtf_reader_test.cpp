/*
 * Checks ReadRtf and the plain-text readers built on it. Desktop samples and hand-made streams
 * must load to the right text and character formatting. Input that is not RTF reads as plain
 * bytes, and broken or hostile input yields whatever could be read, with RtfReadInfo::complete
 * showing whether the root group closed cleanly. Ink groups are decoded from hex and kept only
 * when every check passes. The last test compares ReadRtfPlainText and one reused PlainTextReader
 * with ToPlainText(ReadRtf(...)) over fixed and pseudo-random inputs.
 */
#include "platform/ink/rtf_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/wide_text.h"
#include "platform/ink/ink_codec.h"
#include "platform/ink/plain_text.h"
#include "tests/ink/desktop_samples.h"
#include "tests/ink/ink_test_util.h"

namespace ink {
namespace {

// The reference result: a full rich read followed by plain-text conversion, which the straight
// readers must match in the last test.
std::u16string PlainOf(std::string_view rtf, RtfReadInfo* info = nullptr) { return ToPlainText(ReadRtf(rtf, info)); }

TEST(RtfReaderTest, DesktopRtfLoadsAsItsText) {
  for (const ink_test::Sample& sample : ink_test::kDesktopSamples) {
    RtfReadInfo info;
    EXPECT_EQ(PlainOf(sample.rtf, &info), sample.plain) << sample.name;
    EXPECT_TRUE(info.was_rtf) << sample.name;
    EXPECT_TRUE(info.complete) << sample.name;
  }
}

// Exactly one trailing \par is dropped, so "a\par\par" keeps one line end. A trailing \line is a
// line break, not a paragraph mark, and stays.
TEST(RtfReaderTest, TheLastParagraphMarkIsNotKept) {
  struct Case {
    const char* rtf;
    std::u16string plain;
  };
  const Case cases[] = {
      {"{\\rtf1 a}", u"a"},
      {"{\\rtf1 a\\par}", u"a"},
      {"{\\rtf1 a\\par\\par}", u"a\r\n"},
      {"{\\rtf1 a\\par b\\par }", u"a\r\nb"},
      {"{\\rtf1 a\\line}", u"a\r\n"},
      {"{\\rtf1 \\par}", u""},
      {"{\\rtf1 }", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainOf(c.rtf), c.plain) << c.rtf;
}

TEST(RtfReaderTest, KeepsCharacterFormatting) {
  const RichText text = ReadRtf(
      "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"
      "a{\\b b}\\i c\\i0\\ul d\\ulnone\\fs40 e\\cf2 f\\cf9 g\\fs0 h\\b1\\uldb i\\plain j\\fs99999999999 k}");
  ASSERT_EQ(text.Text(), u"abcdefghijk");
  // Slices out one character and reads the format of its only piece.
  const auto format_at = [&](std::size_t pos) { return text.Slice(pos, 1).Pieces().at(0).format; };
  EXPECT_EQ(format_at(0), CharFormat{});
  EXPECT_TRUE(format_at(1).bold);
  EXPECT_TRUE(format_at(2).italic);
  EXPECT_FALSE(format_at(3).italic);
  EXPECT_TRUE(format_at(3).underline);
  EXPECT_FALSE(format_at(4).underline);
  EXPECT_EQ(format_at(4).size, 40);
  EXPECT_EQ(format_at(5).colour, RGB(0, 128, 0));
  EXPECT_EQ(format_at(6).colour, kAutoColour);  // no such table entry
  EXPECT_EQ(format_at(7).size, kDefaultFontSize);
  EXPECT_TRUE(format_at(8).bold);
  EXPECT_TRUE(format_at(8).underline);
  EXPECT_EQ(format_at(9), CharFormat{});
  EXPECT_EQ(format_at(10).size, kMaxFontSize);
}

TEST(RtfReaderTest, TextThatIsNotRtfIsPlainText) {
  RtfReadInfo info;
  // Without an RTF header the bytes read as plain text, and the byte 0xE9 comes out as U+00E9.
  // "{\rt" alone is not a header, while blanks before a real header are skipped.
  EXPECT_EQ(PlainOf("Hello\r\nWorld \xe9", &info), u"Hello\r\nWorld \u00e9");
  EXPECT_FALSE(info.was_rtf);
  EXPECT_EQ(PlainOf("{\\rt no"), u"{\\rt no");
  EXPECT_EQ(PlainOf(""), u"");
  EXPECT_EQ(PlainOf("  \r\n{\\rtf1 leading blanks}"), u"leading blanks");
}

// Broken input never fails: the reader returns what it could read.
TEST(RtfReaderTest, BadInputYieldsWhatCouldBeRead) {
  struct Case {
    const char* name;
    std::string rtf;
    std::u16string plain;
    bool complete;
  };
  const Case cases[] = {
      {"unclosed root group", "{\\rtf1 abc{\\b def", u"abcdef", false},
      {"extra closing braces", "{\\rtf1 abc}}}} more", u"abc", true},
      {"truncated hex escape", "{\\rtf1 ab\\'4", u"ab", false},
      {"hex escape without digits", "{\\rtf1 ab\\'zzc}", u"abzzc", true},
      {"backslash at the end", "{\\rtf1 ab\\", u"ab", false},
      {"huge unicode number", "{\\rtf1 a\\u99999999999999999999? b}", u"a b", true},
      {"huge negative number", "{\\rtf1 a\\u-99999999999999? b\\uc-5\\u66 c}", u"a bBc", true},
      {"huge font size", "{\\rtf1 x\\fs99999999999999999999 y}", u"xy", true},
      {"binary length past the end", "{\\rtf1 x\\bin999999 abc}", u"x", false},
      {"negative binary length", "{\\rtf1 x\\bin-5 y}", u"xy", true},
      {"overlong control word", "{\\rtf1 x\\" + std::string(100, 'p') + "ar y}", u"xy", true},
      {"unicode escape in a skipped group", "{\\rtf1{\\*\\x\\u233?}z}", u"z", true},
      {"ignorable mark before text", "{\\rtf1{\\* hidden}shown}", u"shown", true},
      {"nul bytes and controls", std::string("{\\rtf1 a\0b\x01\tc}", 14), u"ab\tc", true},
  };
  // Only the text and the complete flag are compared. The reader returns a result for every case,
  // however broken.
  for (const Case& c : cases) {
    RtfReadInfo info;
    EXPECT_EQ(PlainOf(c.rtf, &info), c.plain) << c.name;
    EXPECT_EQ(info.complete, c.complete) << c.name;
  }
}

TEST(RtfReaderTest, DeepNestingIsLimitedButBalanced) {
  // Sixty levels of nesting read in full.
  const std::string shallow = "{\\rtf1 a" + std::string(60, '{') + "x" + std::string(60, '}') + "b}";
  EXPECT_EQ(PlainOf(shallow), u"axb");

  const int depth = 200000;
  RtfReadInfo info;
  const std::string deep =
      "{\\rtf1 a" + std::string(depth, '{') + "lost" + std::string(depth, '}') + "b}after";
  // Text nested past the depth limit is lost, but every brace is still counted, so "b" after the
  // matching closes is read, "after" follows the root group's close and is ignored, and the stream
  // counts as complete.
  EXPECT_EQ(PlainOf(deep, &info), u"ab");
  EXPECT_TRUE(info.complete);

  const std::string unclosed = "{\\rtf1 a" + std::string(depth, '{') + "lost";
  EXPECT_EQ(PlainOf(unclosed), u"a");
}

// Wraps hex digits in the ignorable ink group in the same form the writer emits.
std::string InkGroup(const std::string& hex) { return "{\\*\\orvanink " + hex + "}"; }

// Two upper-case hex digits per encoded byte, high nibble first, so a byte of 0x4F becomes "4F".
std::string HexOf(const InkObject& object) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (std::uint8_t b : EncodeInk(object)) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

TEST(RtfReaderTest, InkGroupsAreCheckedBeforeTheyAreKept) {
  const std::string good = HexOf(ink_test::Ink(5));
  {
    RtfReadInfo info;
    // The hex is split by CR LF and a blank to show that whitespace inside the digits is ignored.
    const RichText text = ReadRtf("{\\rtf1 a" + InkGroup(good.substr(0, 10) + "\r\n " + good.substr(10)) + "b}", &info);
    EXPECT_EQ(text.Text(), u"a\uFFFCb");
    ASSERT_NE(text.InkAt(1), nullptr);
    EXPECT_EQ(*text.InkAt(1), ink_test::Ink(5));
    EXPECT_EQ(info.ink_objects, 1u);
  }
  // Each variant below must be rejected as a whole, leaving "ab" and no ink. The last one places a
  // valid group inside hidden text.
  const std::string bad[] = {
      InkGroup("zz" + good),                                  // not hex
      InkGroup(good + "0"),                                   // odd digit count
      InkGroup(good.substr(0, good.size() - 2)),              // cut short
      InkGroup("02" + good.substr(2)),                        // unknown version
      InkGroup(good + "00"),                                  // trailing byte
      InkGroup(good.substr(0, 8) + "{\\b x}" + good.substr(8)),  // a group inside
      InkGroup(good.substr(0, 8) + "\\par " + good.substr(8)),  // a control word inside
      "{\\v" + InkGroup(good) + "}",                           // hidden
  };
  for (const std::string& group : bad) {
    RtfReadInfo info;
    const RichText text = ReadRtf("{\\rtf1 a" + group + "b}", &info);
    EXPECT_EQ(text.Text(), u"ab") << group;
    EXPECT_FALSE(text.HasInk()) << group;
  }
  // Desktop programs skip the group: so does a reader that meets it in a skipped place.
  EXPECT_EQ(ReadRtf("{\\rtf1{\\info" + InkGroup(good) + "}x}").Text(), u"x");
}

// Reading only the plain text must give what the rich content gives, for
// every kind of input: the search reads notes this way.
TEST(RtfReaderTest, PlainTextReadStraightIsThePlainTextOfTheContent) {
  const std::string good_ink = InkGroup(HexOf(ink_test::Ink(3)));
  // Fixed inputs covering trailing marks, CR and LF bytes split across groups and formats, ink
  // between them, code pages, and escapes cut short.
  std::vector<std::string> inputs = {
      "",
      "plain bytes, not RTF\r\nsecond line\r",
      "{\\rtf1 a\\par}",
      "{\\rtf1 a\\par\\par}",
      "{\\rtf1 a\\line}",
      "{\\rtf1 a\\par\\-}",
      "{\\rtf1 a\\par" + good_ink + "}",
      "{\\rtf1 a\\par" + InkGroup("ZZ") + "}",
      "{\\rtf1 a\\'0d\\'0ab\\'0d}",
      "{\\rtf1 a\\u13 {\\b\\u10 }c\\u13\\u10 d}",
      "{\\rtf1 tab\\'09inside\\tab and\\u-4 \\u65532 ?x\\'ad}",
      "{\\rtf1\\uc2 \\u937 abcdef\\uc0\\u937 g}",
      "{\\rtf1 {\\v hidden}{\\*\\unknown skipped}{\\fonttbl{\\f0 Arial;}}shown}",
      "{\\rtf1\\ansicpg65001 \\'c3\\'a9t\\'e9}",
      "{\\rtf1 0123456789abcde\\par 0123456789abcdef\\par 0123456789abcdefg\\par}",
      "{\\rtf1 cut short {\\b bold",
      "{\\rtf1 \\\\ \\{ \\} \\~\\_ caf\\'e9 \\emdash}",
      // A CR and a LF are one paragraph mark only in the same format, with
      // nothing shown between them (a control byte in the text is dropped).
      "{\\rtf1 a\\'0d{\\b\\'0a}b\\'0d\\b\\'0a\\b0 c\\'0d\x01\\'0a d}",
      "{\\rtf1 a\\'0d" + good_ink + "\\'0a b\\'0d" + InkGroup("ZZ") + "\\'0a}",
      // Bytes of each code page, raw and escaped, upper-cased or not.
      "{\\rtf1 caf\xe9 \\'e9\\'ff\\'b5\\'9a \xad\xff\\u945 x \\u-1 ?the quick brown fox jumps over it|~\x7f|}",
      "{\\rtf1\\ansicpg28591 \\'e9\\'ff\\'b5\\'9a\xe9 \\ansicpg20127 \\'e9\xe9 abc}",
      "{\\rtf1\\ansicpg65001 stra\xc3\x9f\\'c3\\'a9 \xc3 bad\\'ff end}",
      // Escapes cut short inside and at the end of long runs of text.
      "{\\rtf1 abcdefghijklmnopqrstuvwxyz\\'4zABCDEFGHIJKLMNOPQRSTUVWXYZ{\\b x}\\'e",
      "{\\rtf1 abcdefghijklmnopqrstuvwxyz\r\nABCDEFGHIJKLMNOP\\'",
  };
  for (const ink_test::Sample& sample : ink_test::kDesktopSamples) inputs.push_back(sample.rtf);
  // And random streams made of the pieces above.
  const char* const pieces[] = {"{", "}", "\\par ", "\\line ", "\\tab ", "\\-", "\\b ", "\\b0 ", "\\'0d",
                                "\\'0a", "\\'e9", "\\'ad", "\\u13 ", "\\u10 ", "\\u-4 ?", "\\uc0 ", "\\v ",
                                "\\*\\x ", "text ", "0123456789abcdefghij", "\r\n", "\t", "\\\\", good_ink.c_str(),
                                "\x01", "caf\xe9 ", "\\'ff", "\\u1105 ", "the quick brown fox jumps over", "\\'4", "|x~y"};
  // A linear congruential generator with a fixed seed, so the 400 streams are the same on every
  // run. The first count uses the seed before any update: 1 + 12345 % 40 = 26 pieces.
  std::uint32_t seed = 12345;
  for (int n = 0; n < 400; ++n) {
    std::string rtf = "{\\rtf1 ";
    const int count = 1 + static_cast<int>(seed % 40);
    for (int i = 0; i < count; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Bits 16 and up of the state pick the piece, since the low bits of this generator repeat
      // with short periods.
      rtf += pieces[(seed >> 16) % (sizeof pieces / sizeof pieces[0])];
    }
    // One stream in three is left without its closing brace to exercise input that is cut short.
    if (n % 3 != 0) rtf += "}";
    inputs.push_back(rtf);
  }
  // One reader kept for all of them (as the search keeps it) must carry
  // nothing over from one note to the next, cut-short ones included, nor
  // from reading upper-cased to reading as written.
  PlainTextReader reader;
  for (const std::string& rtf : inputs) {
    const std::u16string plain = PlainOf(rtf);
    EXPECT_EQ(ReadRtfPlainText(rtf), plain) << rtf;
    EXPECT_EQ(reader.Read(rtf), plain) << rtf;
    // The upper-cased reference is the reference text converted with CharUpperInPlace, so
    // ReadUpperCased must equal reading followed by upper-casing.
    std::u16string upper = plain;
    CharUpperInPlace(upper);
    EXPECT_EQ(reader.ReadUpperCased(rtf), upper) << rtf;
  }
}

}  // namespace
}  // namespace ink
