/*
 * Checks the rich-text model that notes are built on. CleanText turns each line ending into a
 * single paragraph mark and drops control characters. RichText keeps runs of equal format joined
 * through append, insert, erase and slice, and holds each ink object as one position. The
 * remaining tests cover FormatBefore, the paragraph view with its runs and offsets, conversion to
 * and from plain text with CR LF line ends, and the bounding box of an ink object. Each test
 * builds its content only through the public calls and reads it back through Text, Pieces, Length
 * and InkAt.
 */
#include "platform/ink/rich_text.h"

#include <gtest/gtest.h>

#include "platform/ink/plain_text.h"
#include "tests/ink/ink_test_util.h"

namespace ink {
namespace {

using ink_test::Bold;
using ink_test::Ink;

TEST(CleanTextTest, LineEndsBecomeParagraphMarksAndControlsGo) {
  struct Case {
    std::u16string in;
    std::u16string out;
  };
  // CR LF, a lone LF and a lone CR each become one CR, while tab and the vertical tab stay. NUL,
  // BEL and U+FFFC go. The NUL case passes its length, 3 + 1 + 4 + 1 = 9, because the pointer
  // constructor would stop at the embedded NUL.
  const Case cases[] = {
      {u"a\r\nb", u"a\rb"},
      {u"a\nb\rc", u"a\rb\rc"},
      {u"a\r\n\r\nb", u"a\r\rb"},
      {u"tab\there\vbreak", u"tab\there\vbreak"},
      {std::u16string(u"nul\0bell\a", 9), u"nulbell"},
      {u"x\uFFFCy", u"xy"},
      {u"\U0001F600", u"\U0001F600"},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanText(c.in), c.out);
}

TEST(RichTextTest, InsertEraseAndSliceKeepRunsJoined) {
  RichText text;
  text.AppendText(u"hello", {});
  text.AppendText(u" world", {});
  ASSERT_EQ(text.Pieces().size(), 1u);  // same format joins

  RichText bold;
  bold.AppendText(u"BIG ", Bold());
  // Offset 6 falls between "hello " and "world", so the single plain run splits around the bold
  // one and gives three pieces.
  text.Insert(6, bold);
  EXPECT_EQ(text.Text(), u"hello BIG world");
  ASSERT_EQ(text.Pieces().size(), 3u);
  EXPECT_TRUE(text.Pieces()[1].format.bold);

  // Positions 4 to 9 are "o " from the plain run and "BIG " from the bold run, so the slice keeps
  // both formats as two pieces.
  const RichText middle = text.Slice(4, 6);
  EXPECT_EQ(middle.Text(), u"o BIG ");
  ASSERT_EQ(middle.Pieces().size(), 2u);

  // Positions 6 to 9 are exactly the bold "BIG ", so erasing them leaves two plain runs side by
  // side.
  text.Erase(6, 4);
  EXPECT_EQ(text.Text(), u"hello world");
  EXPECT_EQ(text.Pieces().size(), 1u);  // the plain neighbours join again
  EXPECT_EQ(text.Length(), 11u);

  text.Erase(100, 5);  // past the end: nothing
  text.Insert(100, bold);  // past the end: appends
  EXPECT_EQ(text.Text(), u"hello worldBIG ");
}

// Offset 2 is the edge between bold "ab" and plain "cd". An inserted run joins whichever neighbour
// at that edge shares its format: plain X joins "cd" after it, and bold Y joins "ab" before it.
TEST(RichTextTest, InsertAtARunBoundaryJoinsTheRunOfTheSameFormat) {
  RichText text;
  text.AppendText(u"ab", Bold());
  text.AppendText(u"cd", {});
  RichText plain;
  plain.AppendText(u"X", {});
  RichText bold;
  bold.AppendText(u"Y", Bold());
  text.Insert(2, plain);
  text.Insert(2, bold);
  ASSERT_EQ(text.Pieces().size(), 2u);
  EXPECT_EQ(text.Pieces()[0].text, u"abY");
  EXPECT_EQ(text.Pieces()[1].text, u"Xcd");
  // Starting from "abYXcd", removing 'b' gives "aYXcd", and removing positions 2 and 3 ("Xc")
  // leaves "aY" and "d".
  text.Erase(1, 1);  // inside one run
  text.Erase(2, 2);  // across the two runs
  ASSERT_EQ(text.Pieces().size(), 2u);
  EXPECT_EQ(text.Pieces()[0].text, u"aY");
  EXPECT_EQ(text.Pieces()[1].text, u"d");
  EXPECT_EQ(text.Length(), 3u);
  // Removing "aY" deletes the bold run entirely, so only the plain "d" is left.
  text.Erase(0, 2);  // a whole run
  ASSERT_EQ(text.Pieces().size(), 1u);
  EXPECT_FALSE(text.Pieces()[0].format.bold);
}

TEST(RichTextTest, InkTakesOnePositionAndIsComparedByValue) {
  RichText a;
  a.AppendText(u"ab", {});
  ASSERT_TRUE(a.AppendInk(Ink(1)));
  a.AppendText(u"cd", {});
  // Two characters, one ink position and two characters make 5. In Text the ink shows as U+FFFC.
  EXPECT_EQ(a.Length(), 5u);
  EXPECT_EQ(a.Text(), u"ab\uFFFCcd");
  ASSERT_NE(a.InkAt(2), nullptr);
  EXPECT_EQ(*a.InkAt(2), Ink(1));
  EXPECT_EQ(a.InkAt(1), nullptr);

  RichText b;
  b.AppendText(u"ab", {});
  b.AppendInk(Ink(1));
  b.AppendText(u"cd", {});
  // a and b hold separately built Ink(1) objects, so equality compares the ink by its contents.
  EXPECT_EQ(a, b);
  RichText c;
  c.AppendText(u"ab", {});
  c.AppendInk(Ink(2));
  c.AppendText(u"cd", {});
  EXPECT_FALSE(a == c);

  // An object with no strokes, or with a stroke that has no points, is refused with false, and the
  // length stays 5.
  EXPECT_FALSE(a.AppendInk(InkObject{}));  // no strokes
  InkObject no_points;
  no_points.strokes.emplace_back();
  EXPECT_FALSE(a.AppendInk(no_points));
  EXPECT_EQ(a.Length(), 5u);
}

// The layout is ink at 0, bold "ab" at 1 and 2, and plain "cd" at 3 and 4. FormatBefore(3) reads
// character 2, which is bold, and FormatBefore(4) reads character 3, which is plain.
TEST(RichTextTest, FormatBeforeFollowsTheTextBeforeThePosition) {
  RichText text;
  ASSERT_TRUE(text.AppendInk(Ink(1)));
  text.AppendText(u"ab", Bold());
  text.AppendText(u"cd", {});
  EXPECT_TRUE(text.FormatBefore(0).bold);  // nothing before: the first text after
  EXPECT_TRUE(text.FormatBefore(1).bold);  // only ink before: the first text after
  EXPECT_TRUE(text.FormatBefore(3).bold);
  EXPECT_FALSE(text.FormatBefore(4).bold);
  EXPECT_EQ(RichText{}.FormatBefore(0), CharFormat{});
}

TEST(RichTextTest, ParagraphsSplitAtMarksAndCarryRuns) {
  RichText text;
  text.AppendText(u"one ", {});
  text.AppendText(u"two\rthree", Bold());
  text.AppendInk(Ink(3));
  text.AppendText(u"\r", {});
  // Offsets: "one " is 0-3, "two" is 4-6, the mark is at 7, "three" is 8-12, the ink is at 13 and
  // the last mark is at 14, for a length of 15.
  const std::vector<ParagraphView> paragraphs = text.Paragraphs();
  ASSERT_EQ(paragraphs.size(), 3u);
  EXPECT_EQ(paragraphs[0].start, 0u);
  EXPECT_EQ(paragraphs[0].end, 7u);
  EXPECT_TRUE(paragraphs[0].has_mark);
  ASSERT_EQ(paragraphs[0].runs.size(), 2u);
  EXPECT_EQ(paragraphs[0].runs[1].text, u"two");
  EXPECT_TRUE(paragraphs[0].runs[1].format.bold);

  EXPECT_EQ(paragraphs[1].start, 8u);
  EXPECT_EQ(paragraphs[1].end, 14u);
  ASSERT_EQ(paragraphs[1].runs.size(), 2u);
  EXPECT_EQ(paragraphs[1].runs[0].text, u"three");
  EXPECT_NE(paragraphs[1].runs[1].ink, nullptr);
  EXPECT_EQ(paragraphs[1].runs[1].position, 13u);

  EXPECT_EQ(paragraphs[2].start, 15u);  // the empty last paragraph, where the caret can go
  EXPECT_FALSE(paragraphs[2].has_mark);
  EXPECT_TRUE(paragraphs[2].runs.empty());
}

TEST(PlainTextTest, LineEndsAreCrLfAndInkGivesNothing) {
  RichText text;
  // The soft hyphen U+00AD is dropped, CR and the vertical tab both become CR LF, the tab stays,
  // and the ink gives nothing.
  text.AppendText(u"Dear di\u00ADary,\rline\vbreak\ttab ", {});
  text.AppendInk(Ink(1));
  text.AppendText(u"end", Bold());
  EXPECT_EQ(ToPlainText(text), u"Dear diary,\r\nline\r\nbreak\ttab end");

  // CR LF, LF and CR each read as one paragraph mark carrying the given format, and each mark is
  // written back as CR LF.
  const RichText back = FromPlainText(u"a\r\nb\nc\r", Bold());
  EXPECT_EQ(back.Text(), u"a\rb\rc\r");
  EXPECT_TRUE(back.Pieces()[0].format.bold);
  EXPECT_EQ(ToPlainText(back), u"a\r\nb\r\nc\r\n");
}

TEST(InkObjectTest, BoundsCoverEveryPointAndThePen) {
  InkObject object;
  object.strokes.push_back(ink_test::Stroke({{10, 20}, {110, -30}}, 10));
  object.strokes.push_back(ink_test::Stroke({{-5, 0}}, 2));
  // The expected edges lie 6 beyond the width-10 stroke's extreme points (110 + 6 = 116, -30 - 6 =
  // -36) and 2 beyond the width-2 point (-5 - 2 = -7).
  EXPECT_EQ(object.Bounds(), (RECT{-7, -36, 116, 26}));
  EXPECT_EQ(InkObject{}.Bounds(), RECT{});
}

}  // namespace
}  // namespace ink
