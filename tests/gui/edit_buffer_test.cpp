// The edit control's text model on its own: replacing the selection within
// the limit, undo and typing runs, caret steps over CR LF, words, and the
// cached display lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/controls/edit_buffer.h"

namespace {

using gui_internal::EditBuffer;

// Every character 10 pixels wide.
std::vector<int> Monospace(std::u16string_view text) {
  // ends[i] is the right edge of character i; for "abc" that is 10, 20, 30.
  std::vector<int> ends(text.size());
  for (size_t i = 0; i < text.size(); ++i) ends[i] = static_cast<int>(10 * (i + 1));
  return ends;
}

EditBuffer SingleLine(std::u16string text) {
  // The two flags are multi-line and capitalising, as the other constructions in this file show.
  // Both are off here.
  EditBuffer b(false, false);
  b.SetText(std::move(text));
  return b;
}

TEST(EditBufferTest, ReplaceSelectionMovesCaretAfterInsertAndMarksModified) {
  EditBuffer b = SingleLine(u"hello world");
  EXPECT_FALSE(b.IsModified());
  // This selects "world", positions 6 to 11. After the replacement, anchor and caret both sit at
  // 6+5=11.
  b.Select(6, 11);
  const auto r = b.Replace(u"there", false);
  EXPECT_TRUE(r.changed);
  EXPECT_FALSE(r.truncated);
  EXPECT_EQ(b.Text(), u"hello there");
  EXPECT_EQ(b.Anchor(), 11u);
  EXPECT_EQ(b.Caret(), 11u);
  EXPECT_TRUE(b.IsModified());
}

TEST(EditBufferTest, SelectionIsKeptWithinTheTextAndOrdered) {
  EditBuffer b = SingleLine(u"abc");
  // 99 is clamped to the length, 3. The anchor keeps that end and the caret keeps 1, while start
  // and end are reported in order.
  b.Select(99, 1);
  EXPECT_EQ(b.Anchor(), 3u);
  EXPECT_EQ(b.Caret(), 1u);
  EXPECT_EQ(b.SelectionStart(), 1u);
  EXPECT_EQ(b.SelectionEnd(), 3u);
  EXPECT_EQ(b.SelectedText(), u"bc");
}

TEST(EditBufferTest, LimitCutsTheInsertAndAnEmptyReplaceChangesNothing) {
  struct Case {
    std::u16string text;
    size_t limit;
    size_t sel_from, sel_to;
    std::u16string insert;
    std::u16string want;
    bool changed, truncated;
  };
  // In the third case, removing "bc" leaves 3 characters, so the room is 5-3=2 and "xyz" is cut to
  // "xy", giving "a"+"xy"+"de".
  const Case cases[] = {
      {u"abc", 5, 3, 3, u"defg", u"abcde", true, true},    // cut to the room left
      {u"abcde", 5, 5, 5, u"x", u"abcde", false, true},    // no room at all: nothing changes
      {u"abcde", 5, 1, 3, u"xyz", u"axyde", true, true},   // the selection's room counts
      {u"abc", 5, 1, 1, u"", u"abc", false, false},        // empty insert, no selection
      {u"abc", 5, 0, 3, u"", u"", true, false},            // deleting the selection
  };
  for (const Case& c : cases) {
    EditBuffer b = SingleLine(c.text);
    b.SetLimit(c.limit);
    b.Select(c.sel_from, c.sel_to);
    const auto r = b.Replace(c.insert, false);
    SCOPED_TRACE(std::string(c.want.begin(), c.want.end()));
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_EQ(r.truncated, c.truncated);
    EXPECT_EQ(b.Text(), c.want);
    // The modified flag follows whether anything actually changed.
    EXPECT_EQ(b.IsModified(), c.changed);
  }
}

TEST(EditBufferTest, UndoRestoresTextAndSelectionAndASecondUndoRedoes) {
  EditBuffer b = SingleLine(u"one two");
  EXPECT_FALSE(b.CanUndo());
  EXPECT_FALSE(b.Undo());
  b.Select(4, 7);
  b.Replace(u"three", false);
  ASSERT_TRUE(b.CanUndo());
  // Undo restores the earlier selection, 4 to 7, but the buffer stays modified.
  ASSERT_TRUE(b.Undo());
  EXPECT_EQ(b.Text(), u"one two");
  EXPECT_EQ(b.Anchor(), 4u);
  EXPECT_EQ(b.Caret(), 7u);
  EXPECT_TRUE(b.IsModified());
  // Undo after an undo reapplies the replacement, so one step toggles back and forth.
  ASSERT_TRUE(b.Undo());
  EXPECT_EQ(b.Text(), u"one three");
}

TEST(EditBufferTest, ARunOfTypingIsOneUndoStepUntilTheCaretMoves) {
  EditBuffer b = SingleLine(u"");
  // With the typing flag set, consecutive inserts merge into one undo step, so a single Undo
  // removes "abc".
  b.Replace(u"a", true);
  b.Replace(u"b", true);
  b.Replace(u"c", true);
  b.Undo();
  EXPECT_EQ(b.Text(), u"");

  EditBuffer moved = SingleLine(u"");
  moved.Replace(u"a", true);
  // Moving the selection closes the run, so Undo removes only "b".
  moved.Select(1, 1);  // ends the run
  moved.Replace(u"b", true);
  moved.Undo();
  EXPECT_EQ(moved.Text(), u"a");

  EditBuffer ended = SingleLine(u"");
  ended.Replace(u"a", true);
  ended.EndTyping();
  ended.Replace(u"b", true);
  ended.Undo();
  EXPECT_EQ(ended.Text(), u"a");
}

TEST(EditBufferTest, SetTextAndEmptyUndoLeaveNothingToUndo) {
  EditBuffer b = SingleLine(u"x");
  b.Replace(u"y", false);
  // EmptyUndo drops the history without touching the text.
  b.EmptyUndo();
  EXPECT_FALSE(b.CanUndo());
  b.Replace(u"z", false);
  // SetText clears the undo history and the modified flag, and puts anchor and caret at 0.
  b.SetText(u"fresh");
  EXPECT_FALSE(b.CanUndo());
  EXPECT_FALSE(b.IsModified());
  EXPECT_EQ(b.Caret(), 0u);
  EXPECT_EQ(b.Anchor(), 0u);
}

TEST(EditBufferTest, CapitalisingBufferRaisesOnlyTextPutAtTheStart) {
  EditBuffer b(false, true);
  // The insert lands at position 0, so its first letter is raised. The later insert at position 4
  // is left as typed.
  b.Replace(u"dear", false);
  EXPECT_EQ(b.Text(), u"Dear");
  b.Replace(u" diary", false);
  EXPECT_EQ(b.Text(), u"Dear diary");
}

TEST(EditBufferTest, MultiLineStepsAndDeletesOverCrLfAsOneCharacter) {
  EditBuffer multi(true, false);
  multi.SetText(u"ab\r\ncd");
  // Position 2 sits before "\r\n", so a multi-line buffer steps over both characters to 4.
  EXPECT_EQ(multi.PositionAfter(2), 4u);
  EXPECT_EQ(multi.PositionBefore(4), 2u);
  // The steps stop at the ends: 0 stays 0, and 6 (the length) stays 6.
  EXPECT_EQ(multi.PositionBefore(0), 0u);
  EXPECT_EQ(multi.PositionAfter(6), 6u);
  multi.Select(4, 4);
  // From 4, the character before is the CR LF pair, so deleting the selection removes both.
  ASSERT_TRUE(multi.SelectCharBefore());
  multi.Replace(u"", false);
  EXPECT_EQ(multi.Text(), u"abcd");

  EditBuffer single = SingleLine(u"ab\r\ncd");
  // A single-line buffer steps one unit at a time, even across "\r\n".
  EXPECT_EQ(single.PositionAfter(2), 3u);
  EXPECT_EQ(single.PositionBefore(4), 3u);
}

TEST(EditBufferTest, BackspaceAndDeleteAtTheEndsFindNothingButKeepASelection) {
  EditBuffer b = SingleLine(u"abc");
  b.Select(0, 0);
  EXPECT_FALSE(b.SelectCharBefore());
  EXPECT_TRUE(b.SelectCharAfter());
  EXPECT_EQ(b.SelectedText(), u"a");
  b.Select(3, 3);
  EXPECT_FALSE(b.SelectCharAfter());
  b.Select(1, 2);
  EXPECT_TRUE(b.SelectCharBefore());
  EXPECT_EQ(b.SelectedText(), u"b");  // a selection is deleted as it is
}

TEST(EditBufferTest, WordAtStopsAtBlanksAndLineBreaks) {
  const EditBuffer b = SingleLine(u"one two\r\nthree");
  // Position 5 lies in "two", which spans 4 to 7.
  EXPECT_EQ(b.WordAt(5), std::make_pair(size_t{4}, size_t{7}));
  EXPECT_EQ(b.WordAt(0), std::make_pair(size_t{0}, size_t{3}));
  // "three" starts at 9, just after the CR LF at 7 and 8. The end position, 14, belongs to the
  // last word.
  EXPECT_EQ(b.WordAt(9), std::make_pair(size_t{9}, size_t{14}));
  EXPECT_EQ(b.WordAt(14), std::make_pair(size_t{9}, size_t{14}));
}

TEST(EditBufferTest, LinesAreLaidOutAgainOnlyWhenTextWidthOrFontChange) {
  EditBuffer b(true, false);
  b.SetText(u"aaa bbb");
  int measured = 0;
  const auto counting = [&measured](std::u16string_view text) {
    ++measured;
    return Monospace(text);
  };
  // "aaa bbb" measures 70 pixels, so at a width of 40 it breaks into 2 lines.
  EXPECT_EQ(b.Lines(40, counting).size(), 2u);
  EXPECT_EQ(b.LinesWidth(), 40);
  // The same width reuses the cached lines without measuring again.
  b.Lines(40, counting);
  EXPECT_EQ(measured, 1);
  // At a width of 100 the text fits on one line, and the width change forces a new measurement.
  EXPECT_EQ(b.Lines(100, counting).size(), 1u);
  EXPECT_EQ(measured, 2);
  // InvalidateLines forces a new layout even at the same width.
  b.InvalidateLines();
  b.Lines(100, counting);
  EXPECT_EQ(measured, 3);
  // The caret is at 0 after SetText, so the text becomes "\r\ncccaaa bbb". The second paragraph
  // starts at 2.
  b.Replace(u"\r\nccc", false);
  const auto& lines = b.Lines(100, counting);
  EXPECT_EQ(measured, 4);  // the new empty first paragraph is not measured
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].start, 2u);  // the selection was at the start after SetText
}

}  // namespace
