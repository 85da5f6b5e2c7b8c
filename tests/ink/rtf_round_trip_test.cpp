// What the writer writes, the reader reads back unchanged, and writing that
// again gives the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/ink/plain_text.h"
#include "platform/ink/rtf_reader.h"
#include "platform/ink/rtf_writer.h"
#include "tests/ink/desktop_samples.h"
#include "tests/ink/ink_test_util.h"

namespace ink {
namespace {

using ink_test::Bold;
using ink_test::Ink;

// A default format that differs only in its colour.
CharFormat Coloured(COLORREF colour) {
  CharFormat format;
  format.colour = colour;
  return format;
}

// A default format that differs only in its size.
CharFormat Sized(std::uint16_t size) {
  CharFormat format;
  format.size = size;
  return format;
}

struct Doc {
  const char* name;
  RichText content;
};

std::vector<Doc> SampleDocs() {
  std::vector<Doc> docs;
  // Builds each document through a callback and moves it into the list under its name.
  const auto add = [&](const char* name, auto build) {
    RichText text;
    build(text);
    docs.push_back(Doc{name, std::move(text)});
  };
  add("empty", [](RichText&) {});
  add("one paragraph mark", [](RichText& t) { t.AppendText(u"\r", {}); });
  add("trailing marks", [](RichText& t) { t.AppendText(u"a\r\r", {}); });
  // Backslash and braces are RTF syntax, and the other characters are ones the case name says have
  // their own control words, so each must be escaped and read back as the same character.
  add("characters with their own control words",
      [](RichText& t) { t.AppendText(u"\\{}\t\v\u00a0\u00ad\u2011 end\\", {}); });
  // Each run begins with a digit, '-' or blanks right after a format change, so the control word
  // written before it must be delimited. Otherwise "-5" or "7" could be read as that word's
  // parameter, or a leading blank taken as its delimiter.
  add("text that looks like a parameter after a control word", [](RichText& t) {
    t.AppendText(u"x", {});
    t.AppendText(u"-5", Bold());
    t.AppendText(u"7 days", {});
    t.AppendText(u"3", Sized(30));
    t.AppendText(u" leading blank", Sized(31));
    t.AppendText(u"  two blanks", Bold());
  });
  add("outside code page 1252", [](RichText& t) {
    t.AppendText(u"\u03a9 \U0001F600 ", {});
    t.AppendText(std::u16string(1, char16_t(0xD800)) + u" lone " + std::u16string(1, char16_t(0xDFFF)), {});
    t.AppendText(u"\uffff\u8000\u7fff", {});
  });
  add("every byte of code page 1252 above 0x7F", [](RichText& t) {
    std::string bytes;
    for (int b = 0x80; b <= 0xFF; ++b) bytes.push_back(static_cast<char>(b));
    t.AppendText(AnsiToWide(bytes, 1252), {});
  });
  add("printable ASCII", [](RichText& t) {
    std::u16string text;
    for (char16_t c = 0x20; c < 0x7F; ++c) text.push_back(c);
    t.AppendText(text, {});
  });
  add("formats and colours", [](RichText& t) {
    CharFormat all;
    all.bold = all.italic = all.underline = true;
    all.size = 18;
    all.colour = RGB(10, 20, 30);
    t.AppendText(u"all", all);
    t.AppendText(u" red", Coloured(RGB(255, 0, 0)));
    t.AppendText(u" auto", {});
    t.AppendText(u" red again\r", Coloured(RGB(255, 0, 0)));
    t.AppendText(u"\r", Bold());
    // An explicit black must stay distinct from the automatic colour after the round trip.
    t.AppendText(u"black", Coloured(RGB(0, 0, 0)));
    CharFormat big = Sized(kMaxFontSize);
    big.italic = true;
    t.AppendText(u"big", big);
  });
  // Ink at the start, between text runs, directly after a paragraph mark and twice in a row at the
  // end.
  add("ink between and around text", [](RichText& t) {
    t.AppendInk(Ink(1));
    t.AppendText(u"a", Bold());
    t.AppendInk(Ink(2));
    t.AppendText(u"b\r", Bold());
    t.AppendInk(Ink(3));
    t.AppendInk(Ink(4));
  });
  add("ink of many strokes", [](RichText& t) {
    InkObject object;
    for (int s = 0; s < 50; ++s) {
      // Widths run from 1 to 50 and each stroke has its own colour. Its points are scaled by the
      // stroke index, so stroke 0 has every x at 0.
      InkStroke stroke = ink_test::Stroke({}, static_cast<std::uint16_t>(s + 1), RGB(s, 255 - s, 7));
      for (int p = 0; p < 40; ++p) stroke.points.push_back(InkPoint{p * s, -p});
      object.strokes.push_back(stroke);
    }
    t.AppendText(u"drawing: ", {});
    t.AppendInk(object);
  });
  return docs;
}

TEST(RtfRoundTripTest, OwnOutputReadsBackUnchangedAndRewritesToTheSameBytes) {
  for (const Doc& doc : SampleDocs()) {
    const std::string written = WriteRtf(doc.content);
    RtfReadInfo info;
    const RichText read = ReadRtf(written, &info);
    EXPECT_TRUE(info.complete) << doc.name;
    EXPECT_EQ(info.ink_rejected, 0u) << doc.name;
    // Equality covers text, formats and ink. Writing the read-back content must then reproduce the
    // same bytes.
    EXPECT_TRUE(read == doc.content) << doc.name << "\n" << written;
    EXPECT_EQ(WriteRtf(read), written) << doc.name;
    EXPECT_EQ(ToPlainText(read), ToPlainText(doc.content)) << doc.name;
    // Every written byte must be 7-bit.
    for (const char c : written) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << doc.name << ": 7-bit output";
  }
}

TEST(RtfRoundTripTest, DesktopRtfRewritesStably) {
  for (const ink_test::Sample& sample : ink_test::kDesktopSamples) {
    // The first read may drop what the model does not hold, so stability is checked from the first
    // rewrite onward.
    const RichText first = ReadRtf(sample.rtf);
    const std::string written = WriteRtf(first);
    EXPECT_TRUE(ReadRtf(written) == first) << sample.name;
    EXPECT_EQ(WriteRtf(ReadRtf(written)), written) << sample.name;
    EXPECT_EQ(ToPlainText(ReadRtf(written)), sample.plain) << sample.name;
  }
}

// The stream desktop programs see: standard RTF in code page 1252, the
// formatting as control words, other characters as \uN with a '?' fallback,
// and ink in a group they skip.
TEST(RtfWriterTest, WritesStandardRtf) {
  RichText text;
  text.AppendText(u"Hi ", {});
  text.AppendText(u"bold", Bold());
  text.AppendText(u" caf\u00e9 \u03a9\r", {});
  text.AppendText(u"x", Coloured(RGB(255, 0, 0)));
  InkObject dot;
  dot.strokes.push_back(ink_test::Stroke({{5, -1}}));
  text.AppendInk(dot);
  // Each paragraph ends in \par and CR LF, including the last, and the reader drops a single
  // trailing \par. Red is table entry 1, so it is selected with \cf1.
  EXPECT_EQ(WriteRtf(text),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 Tahoma;}}"
            "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
            "\\pard\\plain\\f0 Hi \\b bold\\b0  caf\\'e9 \\u937?\\par\r\n"
            "\\cf1 x{\\*\\orvanink 010001001e00000000000100000005000000ffffffff}\\par}");
  // An empty document still gets the header, a colour table holding only the automatic entry, and
  // the paragraph reset.
  EXPECT_EQ(WriteRtf(RichText{}),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 Tahoma;}}{\\colortbl ;}\r\n"
            "\\pard\\plain\\f0}");
}

}  // namespace
}  // namespace ink
