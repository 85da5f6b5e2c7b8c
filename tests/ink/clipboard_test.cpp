/*
 * Exercises copy, cut and paste between NoteDocument instances through the shared Clipboard
 * singleton, which every document reads and writes via Clipboard::Get(). A copy carries plain text
 * and rich content, so ink and formatting survive a paste while PlainText() leaves the ink out.
 * The fixture clears the singleton before each test so that one test's copy never reaches another
 * test's paste.
 */
#include "platform/ink/clipboard.h"

#include <gtest/gtest.h>

#include "platform/ink/note_document.h"
#include "tests/ink/ink_test_util.h"

namespace ink {
namespace {

using ink_test::Bold;
using ink_test::Ink;

class ClipboardTest : public testing::Test {
 protected:
  void SetUp() override { Clipboard::Get().Clear(); }
};

TEST_F(ClipboardTest, InkSurvivesCopyAndPasteBetweenNotes) {
  NoteDocument source;
  source.TypeText(u"before ");
  source.InsertInk(Ink(1));
  source.ApplyFormat(kFormatBold, Bold());
  source.TypeText(u" after");
  // "before " fills positions 0 to 6 and the ink sits at 7. The bold insert format set after the
  // ink makes " after" bold, so 3..13 covers ten positions.
  source.SetSelection(3, 13);  // "ore <ink> afte"
  ASSERT_TRUE(source.Copy());
  // The ink adds nothing to the plain text, so the spaces on each side of it meet.
  EXPECT_EQ(Clipboard::Get().PlainText(), u"ore  afte");

  NoteDocument target;
  target.TypeText(u"[]");
  target.SetCaret(1);
  ASSERT_TRUE(target.CanPaste());
  ASSERT_TRUE(target.Paste().changed);
  // Ten positions go in after "[", which puts the object mark at 1 + 4 = 5 and the caret at 1 + 10
  // = 11.
  EXPECT_EQ(target.Content().Text(), u"[ore \uFFFC afte]");
  ASSERT_NE(target.Content().InkAt(5), nullptr);
  EXPECT_EQ(*target.Content().InkAt(5), Ink(1));
  EXPECT_TRUE(target.Content().Slice(6, 5).Pieces().at(0).format.bold);  // formatting came along
  EXPECT_EQ(target.Caret(), 11u);

  // Pasting twice gives two copies; the first object is not shared in a way
  // that an edit of one changes the other.
  target.Paste();
  // The second paste lands at the caret, 11, so its ink is at 11 + 4 = 15. Only that copy gains a
  // stroke, because Ink(1) starts with one.
  target.AddStrokeToInk(15, ink_test::Stroke({{9, 9}}));
  EXPECT_EQ(target.Content().InkAt(5)->strokes.size(), 1u);
  EXPECT_EQ(target.Content().InkAt(15)->strokes.size(), 2u);
  EXPECT_EQ(source.Content().InkAt(7)->strokes.size(), 1u);
}

TEST_F(ClipboardTest, CutMovesTheSelectionAndUndoesAsOneStep) {
  NoteDocument doc;
  doc.LoadPlainText(u"keep cut keep");
  doc.SetSelection(4, 8);
  ASSERT_TRUE(doc.Cut().changed);
  EXPECT_EQ(doc.PlainText(), u"keep keep");
  EXPECT_EQ(Clipboard::Get().PlainText(), u" cut");
  doc.SetCaret(doc.Length());
  doc.Paste();
  EXPECT_EQ(doc.PlainText(), u"keep keep cut");
  doc.Undo();
  EXPECT_EQ(doc.PlainText(), u"keep keep");
  doc.Undo();
  EXPECT_EQ(doc.PlainText(), u"keep cut keep");
  // Undo also puts back the selection as it was before the cut.
  EXPECT_EQ(doc.GetSelection(), (Selection{4, 8}));
}

TEST_F(ClipboardTest, PlainTextFromElsewherePastesInTheInsertFormat) {
  NoteDocument doc;
  doc.ApplyFormat(kFormatBold, Bold());
  Clipboard::Get().SetPlainText(u"line one\r\nline two");
  EXPECT_FALSE(Clipboard::Get().Rich().has_value());
  ASSERT_TRUE(doc.Paste().changed);
  EXPECT_EQ(doc.PlainText(), u"line one\r\nline two");
  EXPECT_EQ(doc.Length(), 17u);
  EXPECT_TRUE(doc.Content().Pieces().at(0).format.bold);
}

TEST_F(ClipboardTest, NothingToPasteAndNothingToCopy) {
  NoteDocument doc;
  EXPECT_FALSE(doc.CanPaste());
  EXPECT_FALSE(doc.Paste().changed);
  doc.TypeText(u"abc");
  EXPECT_FALSE(doc.Copy());  // empty selection
  EXPECT_FALSE(doc.Cut().changed);
  EXPECT_TRUE(Clipboard::Get().IsEmpty());

  const std::uint64_t before = Clipboard::Get().Sequence();
  doc.SelectAll();
  doc.Copy();
  EXPECT_NE(Clipboard::Get().Sequence(), before);
  EXPECT_TRUE(doc.CanPaste());
}

TEST_F(ClipboardTest, InkAloneIsSomethingToPaste) {
  NoteDocument doc;
  doc.InsertInk(Ink(2));
  doc.SelectAll();
  doc.Copy();
  EXPECT_EQ(Clipboard::Get().PlainText(), u"");
  EXPECT_FALSE(Clipboard::Get().IsEmpty());
  NoteDocument other;
  EXPECT_TRUE(other.Paste().changed);
  EXPECT_TRUE(other.Content().HasInk());
}

}  // namespace
}  // namespace ink
