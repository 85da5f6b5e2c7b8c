/*
 * Tests NoteDocument's editing model. It covers how typing, deletes, replaces, pastes and ink
 * edits group into undo steps, and how the text limit cuts inserts. It also covers how selection
 * and formatting behave, and what read-only mode, loading and saving do to the document. Each test
 * drives one document through its public methods and checks PlainText(), Content(), the caret and
 * the undo history. The fixture clears the shared Clipboard first, since Paste and CanPaste read
 * it.
 */
#include "platform/ink/note_document.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ink/clipboard.h"
#include "tests/ink/ink_test_util.h"

namespace ink {
namespace {

using ink_test::Bold;
using ink_test::Ink;

// Types text one key at a time, as the control does.
void TypeKeys(NoteDocument& doc, std::u16string_view keys) {
  // Each code unit goes in as its own TypeText call, so the per-key step merging is what gets
  // tested.
  for (const char16_t key : keys) doc.TypeText(std::u16string_view(&key, 1));
}

class NoteDocumentTest : public testing::Test {
 protected:
  void SetUp() override { Clipboard::Get().Clear(); }
  NoteDocument doc_;
};

// ---- Undo and redo --------------------------------------------------------

TEST_F(NoteDocumentTest, TypingIsOneUndoStepPerWord) {
  TypeKeys(doc_, u"hello world again");
  EXPECT_EQ(doc_.PlainText(), u"hello world again");
  // A step ends after each word's trailing space. Undo therefore removes "again", then "world ",
  // then "hello ", and leaves the caret at the end each time.
  const std::u16string expected_undos[] = {u"hello world ", u"hello ", u""};
  for (const std::u16string& expected : expected_undos) {
    ASSERT_TRUE(doc_.CanUndo());
    ASSERT_TRUE(doc_.Undo());
    EXPECT_EQ(doc_.PlainText(), expected);
    EXPECT_EQ(doc_.Caret(), expected.size());
  }
  EXPECT_FALSE(doc_.CanUndo());
  EXPECT_FALSE(doc_.Undo());

  ASSERT_TRUE(doc_.Redo());
  EXPECT_EQ(doc_.PlainText(), u"hello ");
  ASSERT_TRUE(doc_.Redo());
  ASSERT_TRUE(doc_.Redo());
  EXPECT_EQ(doc_.PlainText(), u"hello world again");
  EXPECT_EQ(doc_.Caret(), 17u);
  EXPECT_FALSE(doc_.CanRedo());
}

TEST_F(NoteDocumentTest, APauseOrACaretMoveStartsANewTypingStep) {
  TypeKeys(doc_, u"ab");
  doc_.CloseUndoStep();  // the control's pause timer
  TypeKeys(doc_, u"cd");
  doc_.SetCaret(0);
  TypeKeys(doc_, u"X");
  EXPECT_EQ(doc_.PlainText(), u"Xabcd");
  // The pause and the caret move each closed a step. Undo first removes "X" and then "cd", and
  // leaves the caret at 2, where "cd" was typed.
  doc_.Undo();
  EXPECT_EQ(doc_.PlainText(), u"abcd");
  doc_.Undo();
  EXPECT_EQ(doc_.PlainText(), u"ab");
  EXPECT_EQ(doc_.GetSelection(), Selection::Caret(2));
}

TEST_F(NoteDocumentTest, ReplacingASelectionIsOneStepAndUndoRestoresTheSelection) {
  doc_.LoadPlainText(u"hello world");
  // The selection runs from 11 back to 6. After the replace the caret sits at 6 + 5 = 11, and undo
  // restores the anchor order too.
  doc_.SetSelection(11, 6);  // "world", selected backwards
  ASSERT_TRUE(doc_.ReplaceSelection(u"there").changed);
  EXPECT_EQ(doc_.PlainText(), u"hello there");
  EXPECT_EQ(doc_.GetSelection(), Selection::Caret(11));
  ASSERT_TRUE(doc_.Undo());
  EXPECT_EQ(doc_.PlainText(), u"hello world");
  EXPECT_EQ(doc_.GetSelection(), (Selection{11, 6}));
  ASSERT_TRUE(doc_.Redo());
  EXPECT_EQ(doc_.PlainText(), u"hello there");
}

TEST_F(NoteDocumentTest, TypingOverASelectionUndoesAsOneStep) {
  doc_.LoadPlainText(u"one two");
  doc_.SetSelection(4, 7);
  TypeKeys(doc_, u"six");
  EXPECT_EQ(doc_.PlainText(), u"one six");
  doc_.Undo();
  EXPECT_EQ(doc_.PlainText(), u"one two");
  // Loading leaves no history, so the replace and the keys that followed formed the only step.
  EXPECT_FALSE(doc_.CanUndo());
}

TEST_F(NoteDocumentTest, PasteAndStrokeAreOneStepEach) {
  Clipboard::Get().SetPlainText(u"pasted text");
  TypeKeys(doc_, u"a ");
  ASSERT_TRUE(doc_.Paste().changed);
  ASSERT_TRUE(doc_.InsertInk(Ink(1)).changed);
  ASSERT_TRUE(doc_.AddStrokeToInk(13, ink_test::Stroke({{1, 1}, {2, 2}})).changed);
  // "a " plus the 11 pasted characters makes 13 positions, so the ink sits at 13.
  EXPECT_EQ(doc_.Content().Text(), u"a pasted text\uFFFC");
  ASSERT_EQ(doc_.Content().InkAt(13)->strokes.size(), 2u);

  doc_.Undo();  // the added stroke
  ASSERT_NE(doc_.Content().InkAt(13), nullptr);
  EXPECT_EQ(*doc_.Content().InkAt(13), Ink(1));
  doc_.Undo();  // the ink object
  EXPECT_EQ(doc_.Content().Text(), u"a pasted text");
  doc_.Undo();  // the paste
  EXPECT_EQ(doc_.Content().Text(), u"a ");
  doc_.Undo();  // the typing
  EXPECT_TRUE(doc_.IsEmpty());

  doc_.Redo();
  doc_.Redo();
  doc_.Redo();
  doc_.Redo();
  EXPECT_EQ(doc_.Content().InkAt(13)->strokes.size(), 2u);
}

TEST_F(NoteDocumentTest, ANewEditClearsRedo) {
  TypeKeys(doc_, u"abc");
  doc_.Undo();
  ASSERT_TRUE(doc_.CanRedo());
  TypeKeys(doc_, u"x");
  EXPECT_FALSE(doc_.CanRedo());
  EXPECT_FALSE(doc_.Redo());
  EXPECT_EQ(doc_.PlainText(), u"x");
}

TEST_F(NoteDocumentTest, BackspacesAndDeletesCoalesce) {
  doc_.LoadPlainText(u"abcdef");
  doc_.SetCaret(4);
  doc_.DeleteBackward();
  // From caret 4 the two backspaces remove "d" and "c" as one step. Switching to forward delete
  // starts another step, which removes "e" and "f".
  doc_.DeleteBackward();
  doc_.DeleteForward();
  doc_.DeleteForward();
  EXPECT_EQ(doc_.PlainText(), u"ab");
  doc_.Undo();
  EXPECT_EQ(doc_.PlainText(), u"abef");
  doc_.Undo();
  EXPECT_EQ(doc_.PlainText(), u"abcdef");
  // Undoing the backspace step puts the caret back at 4, where the deletes began.
  EXPECT_EQ(doc_.Caret(), 4u);
  EXPECT_FALSE(doc_.CanUndo());
}

TEST_F(NoteDocumentTest, DeletingTakesWholeCharacters) {
  doc_.LoadPlainText(u"a\U0001F600b");
  doc_.SetCaret(3);
  // The pair occupies positions 1 and 2, so from caret 3 one backspace removes both code units.
  doc_.DeleteBackward();
  EXPECT_EQ(doc_.PlainText(), u"ab");
  doc_.LoadPlainText(u"a\U0001F600b");
  doc_.SetCaret(2);  // inside the pair: snaps before it
  EXPECT_EQ(doc_.Caret(), 1u);
  doc_.DeleteForward();
  EXPECT_EQ(doc_.PlainText(), u"ab");
  doc_.SetCaret(0);
  // At the start nothing lies behind the caret, and at 2, the end of "ab", nothing lies ahead.
  EXPECT_FALSE(doc_.DeleteBackward().changed);
  doc_.SetCaret(2);
  EXPECT_FALSE(doc_.DeleteForward().changed);
}

TEST_F(NoteDocumentTest, UndoLimitDropsTheOldestSteps) {
  doc_.SetUndoLimit(2);
  for (const char16_t* text : {u"a", u"b", u"c"}) {
    // Each ReplaceSelection is its own step. With a limit of 2 the first step is dropped, so two
    // undos leave "a".
    doc_.ReplaceSelection(text);
  }
  EXPECT_TRUE(doc_.Undo());
  EXPECT_TRUE(doc_.Undo());
  EXPECT_FALSE(doc_.Undo());
  EXPECT_EQ(doc_.PlainText(), u"a");
}

// ---- Stamps, inserted the way the entry editor does ------------------------

// The editor's stamp: at the caret when the selection is at the very start,
// else at the end of the note on a new line.
void InsertStamp(NoteDocument& doc, std::u16string_view stamp) {
  // A caret at 0 takes the stamp in place. Any other selection is dropped and the stamp goes after
  // a line break at the end.
  const Selection selection = doc.GetSelection();
  if (selection.Start() == 0 && selection.End() == 0) {
    doc.ReplaceSelection(std::u16string(stamp) + u" - ");
  } else {
    doc.SetCaret(doc.Length());
    doc.ReplaceSelection(u"\r\n" + std::u16string(stamp) + u" - ");
  }
}

TEST_F(NoteDocumentTest, StampsGoAtTheCaret) {
  InsertStamp(doc_, u"10:30 AM");
  EXPECT_EQ(doc_.PlainText(), u"10:30 AM - ");
  EXPECT_EQ(doc_.Caret(), 11u);
  TypeKeys(doc_, u"met Kim");
  // The caret is at 18 now, so this stamp goes to the end on a new line.
  InsertStamp(doc_, u"5/6/2004");
  EXPECT_EQ(doc_.PlainText(), u"10:30 AM - met Kim\r\n5/6/2004 - ");
  EXPECT_EQ(doc_.Caret(), doc_.Length());

  // A stamp into the middle, replacing a selection, is one undo step.
  doc_.SetSelection(11, 14);
  doc_.ReplaceSelection(u"[9:00]");
  EXPECT_EQ(doc_.PlainText(), u"10:30 AM - [9:00] Kim\r\n5/6/2004 - ");
  // "met" at 11..14 becomes six characters, so the caret ends at 11 + 6 = 17.
  EXPECT_EQ(doc_.Caret(), 17u);
  doc_.Undo();
  EXPECT_EQ(doc_.PlainText(), u"10:30 AM - met Kim\r\n5/6/2004 - ");
}

TEST_F(NoteDocumentTest, StampTakesTheFormatBeforeTheCaret) {
  RichText bold;
  bold.AppendText(u"bold", Bold());
  doc_.ReplaceSelection(bold);
  // Between "bo" and "ld" the character before the caret is bold, so the plain insert takes bold.
  doc_.SetCaret(2);
  doc_.ReplaceSelection(u"12:00");
  EXPECT_TRUE(doc_.Content().Slice(2, 5).Pieces().at(0).format.bold);
}

// ---- The text limit ---------------------------------------------------------

TEST_F(NoteDocumentTest, InsertsAreCutAtTheTextLimit) {
  doc_.SetTextLimit(10);
  TypeKeys(doc_, u"12345678");
  // After 8 keys only 2 of the 6 characters fit. The edit therefore both changes the text and
  // reports the limit.
  EditResult result = doc_.ReplaceSelection(u"abcdef");
  EXPECT_TRUE(result.changed);
  EXPECT_TRUE(result.limit_reached);
  EXPECT_EQ(doc_.PlainText(), u"12345678ab");

  result = doc_.TypeText(u"x");
  EXPECT_FALSE(result.changed);
  EXPECT_TRUE(result.limit_reached);

  // Replacing within the limit works at the limit.
  doc_.SetSelection(0, 5);
  // Five characters become three, which leaves 8 positions.
  result = doc_.ReplaceSelection(u"xyz");
  EXPECT_TRUE(result.changed);
  EXPECT_FALSE(result.limit_reached);
  EXPECT_EQ(doc_.PlainText(), u"xyz678ab");

  // A surrogate pair is never cut in half.
  doc_.SetCaret(doc_.Length());
  // With 2 positions free, "c" fits but the pair would need 2 more, so it is left out.
  result = doc_.ReplaceSelection(u"c\U0001F600");
  EXPECT_TRUE(result.limit_reached);
  EXPECT_EQ(doc_.PlainText(), u"xyz678abc");

  // An ink object counts one position.
  EXPECT_TRUE(doc_.InsertInk(Ink(1)).changed);
  // The ink takes the length from 9 to 10, so a second object finds no room.
  EXPECT_EQ(doc_.Length(), 10u);
  EXPECT_TRUE(doc_.InsertInk(Ink(2)).limit_reached);
  EXPECT_EQ(doc_.Length(), 10u);
}

TEST_F(NoteDocumentTest, LoadingIsNeverCutAndALowerLimitOnlyStopsGrowth) {
  doc_.SetTextLimit(5);
  // Loading ignores the limit of 5, so the 35-character note is kept whole. Only growth is refused
  // afterwards.
  doc_.LoadRtf("{\\rtf1 a stored note longer than the limit}");
  EXPECT_EQ(doc_.PlainText(), u"a stored note longer than the limit");
  EXPECT_TRUE(doc_.TypeText(u"x").limit_reached);
  doc_.SelectAll();
  EXPECT_TRUE(doc_.ApplyFormat(kFormatBold, Bold()).changed);  // same length: allowed
  EXPECT_TRUE(doc_.DeleteBackward().changed);
  EXPECT_TRUE(doc_.IsEmpty());
  doc_.SetTextLimit(0);
  EXPECT_EQ(doc_.TextLimit(), kDefaultTextLimit);
}

TEST_F(NoteDocumentTest, PasteIsCutAtTheLimit) {
  Clipboard::Get().SetPlainText(u"0123456789");
  doc_.SetTextLimit(4);
  const EditResult result = doc_.Paste();
  EXPECT_TRUE(result.changed);
  EXPECT_TRUE(result.limit_reached);
  EXPECT_EQ(doc_.PlainText(), u"0123");
}

// ---- Selection, formatting, modes -----------------------------------------

TEST_F(NoteDocumentTest, SelectionIsClampedAndSelectAllCoversEverything) {
  doc_.LoadPlainText(u"abc\r\ndef");
  // The line break counts as one position, 3 + 1 + 3 = 7, though PlainText() gives it back as
  // "\r\n".
  EXPECT_EQ(doc_.Length(), 7u);
  doc_.SetSelection(100, 2);
  // 100 is clamped to 7 and the backward order is kept. The selection 2..7 gives back "c", the
  // break and "def".
  EXPECT_EQ(doc_.GetSelection(), (Selection{7, 2}));
  EXPECT_EQ(doc_.SelectedPlainText(), u"c\r\ndef");
  doc_.SelectAll();
  EXPECT_EQ(doc_.GetSelection(), (Selection{0, 7}));
}

TEST_F(NoteDocumentTest, FormatAppliesToTheSelectionOrToWhatIsTypedNext) {
  doc_.LoadPlainText(u"plain words");
  doc_.SetSelection(0, 5);
  ASSERT_TRUE(doc_.ApplyFormat(kFormatBold | kFormatColour, [] {
                      CharFormat f = Bold();
                      f.colour = RGB(0, 0, 255);
                      return f;
                    }()).changed);
  EXPECT_TRUE(doc_.Content().Pieces().at(0).format.bold);
  EXPECT_EQ(doc_.Content().Pieces().at(0).format.colour, RGB(0, 0, 255));
  EXPECT_EQ(doc_.GetSelection(), (Selection{0, 5}));
  // Applying the same bold again changes nothing and adds no step, so the next Undo reverts the
  // first ApplyFormat.
  EXPECT_FALSE(doc_.ApplyFormat(kFormatBold, Bold()).changed);  // already bold: no step
  doc_.Undo();
  EXPECT_FALSE(doc_.Content().Pieces().at(0).format.bold);

  doc_.SetCaret(doc_.Length());
  CharFormat italic;
  italic.italic = true;
  // With only a caret, the format goes to the insert format, which is not counted as a change. The
  // typed "!" then forms its own italic piece.
  EXPECT_FALSE(doc_.ApplyFormat(kFormatItalic, italic).changed);
  TypeKeys(doc_, u"!");
  EXPECT_TRUE(doc_.Content().Pieces().back().format.italic);
  EXPECT_EQ(doc_.Content().Pieces().back().text, u"!");
}

TEST_F(NoteDocumentTest, ReadOnlyRefusesEditsButCopies) {
  doc_.LoadPlainText(u"fixed");
  TypeKeys(doc_, u"x");
  doc_.SetReadOnly(true);
  // Read-only mode hides the existing history as well as refusing edits.
  EXPECT_FALSE(doc_.CanUndo());
  EXPECT_FALSE(doc_.Undo());
  EXPECT_FALSE(doc_.TypeText(u"y").changed);
  EXPECT_FALSE(doc_.ReplaceSelection(u"y").changed);
  EXPECT_FALSE(doc_.InsertInk(Ink(1)).changed);
  doc_.SelectAll();
  EXPECT_FALSE(doc_.Cut().changed);
  EXPECT_FALSE(doc_.DeleteBackward().changed);
  EXPECT_TRUE(doc_.Copy());
  EXPECT_FALSE(doc_.CanPaste());
  // LoadPlainText left the caret at 0, so the earlier "x" went in first.
  EXPECT_EQ(doc_.PlainText(), u"xfixed");
  EXPECT_EQ(Clipboard::Get().PlainText(), u"xfixed");
}

TEST_F(NoteDocumentTest, ModifiedIsSetByEditsAndClearedByLoading) {
  EXPECT_FALSE(doc_.IsModified());
  TypeKeys(doc_, u"a");
  EXPECT_TRUE(doc_.IsModified());
  // Loading even the document's own saved stream clears the flag and the history. A selection
  // change alone does not set the flag.
  doc_.LoadRtf(doc_.SaveRtf());
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_FALSE(doc_.CanUndo());
  doc_.SelectAll();
  EXPECT_FALSE(doc_.IsModified());
  doc_.Cut();
  EXPECT_TRUE(doc_.IsModified());
}

TEST_F(NoteDocumentTest, StrokesNeedInkAndValidPoints) {
  doc_.LoadPlainText(u"text");
  EXPECT_FALSE(doc_.AddStrokeToInk(1, ink_test::Stroke({{1, 1}})).changed);  // no ink at 1
  EXPECT_FALSE(doc_.InsertInk(InkObject{}).changed);
  doc_.SetCaret(2);
  ASSERT_TRUE(doc_.InsertInk(Ink(7)).changed);
  // The object counts as one position, so the caret moves from 2 to 3.
  EXPECT_EQ(doc_.Caret(), 3u);
  EXPECT_FALSE(doc_.AddStrokeToInk(2, InkStroke{}).changed);  // a stroke without points
  // PlainText() leaves the ink out, yet the document is not empty.
  EXPECT_EQ(doc_.PlainText(), u"text");
  EXPECT_FALSE(doc_.IsEmpty());
}

// ---- Ink through the stream --------------------------------------------------

TEST_F(NoteDocumentTest, InkIsKeptThroughSaveAndLoad) {
  TypeKeys(doc_, u"Sketch: ");
  doc_.InsertInk(Ink(1));
  // "Sketch: " is 8 characters, so the ink object is at 8.
  doc_.AddStrokeToInk(8, ink_test::Stroke({{3, 4}}, 60, RGB(200, 0, 0)));
  TypeKeys(doc_, u" done");
  const std::string stream = doc_.SaveRtf();

  NoteDocument other;
  const RtfReadInfo info = other.LoadRtf(stream);
  EXPECT_EQ(info.ink_objects, 1u);
  EXPECT_TRUE(other.Content() == doc_.Content());
  ASSERT_NE(other.Content().InkAt(8), nullptr);
  EXPECT_EQ(other.Content().InkAt(8)->strokes.size(), 2u);
  EXPECT_EQ(other.Content().InkAt(8)->strokes[1].colour, RGB(200, 0, 0));
  EXPECT_EQ(other.PlainText(), u"Sketch:  done");
  EXPECT_EQ(other.SaveRtf(), stream);
}

}  // namespace
}  // namespace ink
