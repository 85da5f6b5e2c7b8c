// The note's page layout: lines cover the note without gaps, text stays
// inside the page, ink raises its line, and every caret place a position
// gets is one a tap there finds again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ink/control/note_layout.h"
#include "platform/ink/plain_text.h"

namespace {

using ink_control::NoteLayout;

// A single stroke from the origin to (450, height_twips), using InkStroke's default pen.
ink::InkObject Tall(int height_twips) {
  ink::InkObject object;
  ink::InkStroke stroke;
  stroke.points = {{0, 0}, {450, height_twips}};
  object.strokes.push_back(stroke);
  return object;
}

// One layout input, given as plain text; when ink_in_middle is set, Content inserts an ink object
// into it.
struct Case {
  const char* name;
  std::u16string text;
  bool ink_in_middle;
};

std::vector<Case> Cases() {
  return {
      {"words", u"The quick brown fox jumps over the lazy dog and keeps running", false},
      {"long word", u"a supercalifragilisticexpialidociouslyextraordinaryword b", false},
      {"paragraphs", u"first\r\n\r\nthird paragraph with words\r\n", false},
      {"line breaks and tabs", u"col\tcol\tcol\vnext line\tend", false},
      {"blanks", u"   leading and trailing blanks      ", false},
      {"ink", u"before the ink after the ink", true},
  };
}

// Parameterised by page width in pixels and zoom percent.
class NoteLayoutTest : public ::testing::TestWithParam<std::tuple<int, unsigned>> {
 protected:
  // A memory DC compatible with the screen, used only for measuring text.
  void SetUp() override { dc_ = CreateCompatibleDC(0); }
  void TearDown() override { DeleteDC(dc_); }

  // For the ink case the text is cut at offset 11, just after "before the " (6 + 1 + 3 + 1 = 11),
  // a 1500-twip ink object goes there, and the tail is put back after it.
  ink::RichText Content(const Case& c) {
    ink::RichText content = ink::FromPlainText(c.text);
    if (c.ink_in_middle) {
      ink::RichText tail = content.Slice(11, content.Length());
      content.Erase(11, content.Length());
      EXPECT_TRUE(content.AppendInk(Tall(1500)));
      content.Append(tail);
    }
    return content;
  }

  HDC dc_ = 0;
  ink_control::FontCache fonts_;
};

TEST_P(NoteLayoutTest, LinesCoverTheNoteAndTapsFindEveryCaretPlace) {
  const auto [width, zoom] = GetParam();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const ink::RichText content = Content(c);
    NoteLayout layout;
    layout.Build(content, dc_, fonts_, width, zoom);
    const auto& lines = layout.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().start, 0u);
    EXPECT_EQ(lines.back().end, content.Length());
    int y = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto& line = lines[i];
      // Lines stack with no gaps or overlaps: each top is the sum of the heights above it.
      EXPECT_EQ(line.top, y);
      EXPECT_GT(line.height, 0);
      y += line.height;
      // x has one edge per position on the line plus the edge after the last one, and the edges
      // never go backwards.
      ASSERT_EQ(line.x.size(), line.end - line.start + 1);
      for (std::size_t k = 1; k < line.x.size(); ++k) EXPECT_LE(line.x[k - 1], line.x[k]);
      // Text stays inside the page except blanks hanging at the end and a
      // single character wider than the page.
      std::size_t last_ink = line.end;
      while (last_ink > line.start && content.CharAt(last_ink - 1) == u' ') --last_ink;
      // The check needs at least two non-blank characters, so a single character wider than the
      // page may overflow.
      if (last_ink > line.start + 1) {
        EXPECT_LE(line.x[last_ink - line.start], width) << "line " << i;
      }
      if (i + 1 < lines.size()) {
        const std::size_t next = lines[i + 1].start;
        // A wrap shares its boundary; a paragraph mark or line break sits between.
        EXPECT_TRUE(next == line.end || (next == line.end + 1 && (content.CharAt(line.end) == ink::kParagraphMark ||
                                                                  content.CharAt(line.end) == ink::kLineBreak)))
            << "line " << i;
      }
    }
    EXPECT_EQ(layout.Height(), y);
    // Every position up to and including the end gives a caret whose top pixel row, one pixel
    // down, hit-tests back to that same position.
    for (std::size_t pos = 0; pos <= content.Length(); ++pos) {
      const RECT caret = layout.CaretRect(pos);
      EXPECT_EQ(layout.HitTest(POINT{caret.left, caret.top + 1}), pos) << "position " << pos;
    }
  }
}

// Three widths by two zooms make six instantiations.
INSTANTIATE_TEST_SUITE_P(Widths, NoteLayoutTest,
                         ::testing::Combine(::testing::Values(60, 120, 236), ::testing::Values(100u, 200u)));

TEST(NoteLayout, InkRaisesItsLineAndDrawsFromItsPlace) {
  HDC dc = CreateCompatibleDC(0);
  ink_control::FontCache fonts;
  ink::RichText content = ink::FromPlainText(u"Sign ");
  ASSERT_TRUE(content.AppendInk(Tall(1500)));
  // 1500 twips and half the pen's width below the place: 101 pixels at 100%.
  const long bottom = Tall(1500).Bounds().bottom;
  // This is the ink's bottom edge in twips, converted to pixels at 100%.
  ASSERT_EQ(ink_control::TwipsToPixels(bottom, 100), 101);
  content.AppendText(u" done", {});
  NoteLayout layout;
  layout.Build(content, dc, fonts, 236, 100);
  ASSERT_EQ(layout.Lines().size(), 1u);
  // The line is exactly as tall as the ink, taller than the text beside it.
  EXPECT_EQ(layout.Lines()[0].height, 101);
  POINT origin{};
  // "Sign " has 5 characters, so the ink sits at position 5, and it is drawn from that caret place
  // at the line top.
  ASSERT_TRUE(layout.InkOrigin(5, &origin));
  EXPECT_EQ(origin.x, layout.CaretRect(5).left);
  EXPECT_EQ(origin.y, 0);
  EXPECT_FALSE(layout.InkOrigin(4, &origin));
  std::size_t pos = 0;
  // A point inside the 101-pixel line, just right of the origin, finds the ink at 5. One 150
  // pixels down is below the line and finds nothing.
  EXPECT_TRUE(layout.InkNear(POINT{origin.x + 10, 50}, 0, 100, &pos, &origin));
  EXPECT_EQ(pos, 5u);
  EXPECT_FALSE(layout.InkNear(POINT{origin.x + 10, 150}, 8, 100, &pos, &origin));

  // At 200% the same ink is twice as tall.
  layout.Build(content, dc, fonts, 236, 200);
  EXPECT_EQ(layout.Height(), ink_control::TwipsToPixels(bottom, 200));
  // Twice the 101 pixels at 100%.
  EXPECT_EQ(layout.Height(), 202);
  DeleteDC(dc);
}

TEST(NoteLayout, EmptyNoteHasOneLineForTheCaret) {
  HDC dc = CreateCompatibleDC(0);
  ink_control::FontCache fonts;
  NoteLayout layout;
  layout.Build(ink::RichText{}, dc, fonts, 200, 100);
  ASSERT_EQ(layout.Lines().size(), 1u);
  EXPECT_GT(layout.Height(), 0);
  // A tap far below the empty note still lands on position 0.
  EXPECT_EQ(layout.HitTest(POINT{50, 500}), 0u);
  const RECT caret = layout.CaretRect(0);
  EXPECT_EQ(caret.left, 0);
  EXPECT_EQ(caret.bottom, layout.Height());
  DeleteDC(dc);
}

}  // namespace
