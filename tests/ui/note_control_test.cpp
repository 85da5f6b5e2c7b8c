// The note control object over a real "RichInk" window: notes streamed out
// and back in as bytes, the view settings, undo and redo, and the clipboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/core/scrollbar.h"
#include "platform/ink/clipboard.h"
#include "platform/ink/note_document.h"
#include "tests/gui/gui_fixture.h"
#include "ui/controls/note_control.h"

namespace {

using gui_test::GuiTest;

// Control id of note_. EditChanges filters notifications by it, and the copy in the stream test
// uses kNoteId + 1.
constexpr UINT kNoteId = 135;

// Writes each UTF-16 unit low byte first, the layout these tests use for SF_UTEXT. For example,
// u'A' becomes 0x41, 0x00.
std::vector<BYTE> Utf16Le(std::u16string_view text) {
  std::vector<BYTE> out;
  for (char16_t c : text) {
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  return out;
}

// One stroke of three points, giving the note handwriting that has no plain-text form.
ink::InkObject Scribble() {
  ink::InkObject object;
  ink::InkStroke stroke;
  stroke.points = {{0, 0}, {300, 150}, {600, 0}};
  object.strokes.push_back(stroke);
  return object;
}

class NoteControlTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The clipboard is shared through Get(), so it is cleared first. Otherwise an earlier test's
    // copy would make CanPaste true.
    ink::Clipboard::Get().Clear();
    parent_ = TopLevel();
    ASSERT_NE(parent_, 0u);
    ASSERT_TRUE(note_.Create(parent_, kNoteId, RECT{0, 0, 240, 200}, WS_VISIBLE | WS_VSCROLL));
    // Processes the messages queued by creation before a test starts.
    driver().RunUntilIdle();
  }

  // Uses EXPECT_TRUE because ASSERT cannot be used in a function that returns a value.
  std::u16string Plain(const NoteControl& note) const {
    WString text;
    EXPECT_TRUE(note.GetPlainText(&text));
    return text.CStr();
  }
  std::vector<BYTE> Rich(const NoteControl& note) const {
    std::vector<BYTE> bytes;
    EXPECT_TRUE(note.StreamOut(SF_RTF, &bytes));
    return bytes;
  }
  // Counts EN_CHANGE notifications the parent received from this note, matched on window,
  // WM_COMMAND, the id in the low word and the code in the high word.
  int EditChanges() const {
    int n = 0;
    for (const auto& l : gui_test::TheRecorder().log)
      n += (l.hwnd == parent_ && l.msg == WM_COMMAND && LOWORD(l.wparam) == kNoteId && HIWORD(l.wparam) == EN_CHANGE)
               ? 1
               : 0;
    return n;
  }

  HWND parent_ = 0;
  NoteControl note_;
};

TEST_F(NoteControlTest, RichStreamRoundTripsThroughASecondNote) {
  // A note with formatted text, handwriting and two paragraphs.
  ink::NoteDocument* doc = ink_control::DocumentOf(note_.GetHwnd());
  ASSERT_NE(doc, nullptr);
  doc->TypeText(u"Call Tessaly about ");
  doc->InsertInk(Scribble());
  doc->TypeText(u"\rsecond paragraph");
  // Selects the first four characters so only that word is made bold.
  doc->SetSelection(0, 4);
  ink::CharFormat bold;
  bold.bold = true;
  doc->ApplyFormat(ink::kFormatBold, bold);

  const std::vector<BYTE> rich = Rich(note_);
  ASSERT_FALSE(rich.empty());
  // RTF output opens with a brace.
  EXPECT_EQ(rich[0], '{');

  NoteControl copy;
  ASSERT_TRUE(copy.Create(parent_, kNoteId + 1, RECT{0, 0, 240, 100}, WS_VISIBLE));
  ASSERT_TRUE(copy.StreamIn(SF_RTF, rich.data(), static_cast<DWORD>(rich.size())));
  // Streaming the bytes into a second note and out again must give identical bytes, and the two
  // documents' contents must compare equal.
  EXPECT_EQ(Rich(copy), rich);
  EXPECT_TRUE(ink_control::DocumentOf(copy.GetHwnd())->Content() == doc->Content());
  // The paragraph break typed as '\r' comes out as "\r\n", and the ink between contributes no
  // characters.
  EXPECT_EQ(Plain(copy), u"Call Tessaly about \r\nsecond paragraph") << "handwriting has no plain text";
}

TEST_F(NoteControlTest, UnicodeTextStreamsInAndOut) {
  // Contains non-ASCII characters, so a one-byte-per-character path would fail the round trip.
  const std::u16string text = u"Caf\u00e9 \u20ac5\r\nline two";
  const std::vector<BYTE> bytes = Utf16Le(text);
  ASSERT_TRUE(note_.StreamIn(SF_UTEXT, bytes.data(), static_cast<DWORD>(bytes.size())));
  EXPECT_EQ(Plain(note_), text);
  std::vector<BYTE> out{1, 2, 3};  // replaced, not appended to
  ASSERT_TRUE(note_.StreamOut(SF_UTEXT, &out));
  EXPECT_EQ(out, bytes);
  EXPECT_FALSE(note_.CanUndo()) << "a whole note streamed in starts a fresh history";

  // An empty stream empties the note.
  ASSERT_TRUE(note_.StreamIn(SF_RTF, nullptr, 0));
  EXPECT_EQ(Plain(note_), u"");
  EXPECT_EQ(note_.GetTextLength(), 0);
}

TEST_F(NoteControlTest, StreamIntoTheSelectionIsOneUndoableEdit) {
  note_.ReplaceSelection(u"Meeting at noon");
  // Select(11, -1) runs from just after "Meeting at " to the end, so SFF_SELECTION replaces "noon"
  // with "three".
  note_.Select(11, -1);
  const std::vector<BYTE> bytes = Utf16Le(u"three");
  ASSERT_TRUE(note_.StreamIn(SF_UTEXT | SFF_SELECTION, bytes.data(), static_cast<DWORD>(bytes.size())));
  EXPECT_EQ(Plain(note_), u"Meeting at three");
  ASSERT_TRUE(note_.Undo());
  EXPECT_EQ(Plain(note_), u"Meeting at noon");
}

TEST_F(NoteControlTest, BadArgumentsLeaveTheNoteAlone) {
  note_.ReplaceSelection(u"kept");
  // A null buffer with a nonzero length fails. A null buffer with length 0 empties the note
  // instead.
  EXPECT_FALSE(note_.StreamIn(SF_RTF, nullptr, 10));
  EXPECT_EQ(Plain(note_), u"kept");
  EXPECT_FALSE(note_.StreamOut(SF_RTF, nullptr));
  EXPECT_FALSE(note_.GetPlainText(nullptr));

  NoteControl never_created;
  const BYTE byte = 'x';
  // A control that was never created fails in both directions.
  EXPECT_FALSE(never_created.StreamIn(SF_TEXT, &byte, 1));
  std::vector<BYTE> out;
  EXPECT_FALSE(never_created.StreamOut(SF_TEXT, &out));
}

TEST_F(NoteControlTest, UndoAndRedoWithTheirTests) {
  EXPECT_FALSE(note_.CanUndo());
  EXPECT_FALSE(note_.CanRedo());
  EXPECT_FALSE(note_.Undo());
  EXPECT_FALSE(note_.Redo());

  note_.ReplaceSelection(u"First");
  note_.ReplaceSelection(u" second");
  EXPECT_EQ(Plain(note_), u"First second");
  EXPECT_TRUE(note_.IsModified());
  EXPECT_GE(EditChanges(), 2) << "the parent hears of each edit";
  EXPECT_TRUE(note_.CanUndo());
  EXPECT_FALSE(note_.CanRedo());

  // Each ReplaceSelection is its own undo step: one undo removes " second", the next removes
  // "First".
  ASSERT_TRUE(note_.Undo());
  EXPECT_EQ(Plain(note_), u"First");
  EXPECT_TRUE(note_.CanRedo());
  ASSERT_TRUE(note_.Undo());
  EXPECT_EQ(Plain(note_), u"");
  EXPECT_FALSE(note_.CanUndo());

  ASSERT_TRUE(note_.Redo());
  ASSERT_TRUE(note_.Redo());
  EXPECT_EQ(Plain(note_), u"First second");
  EXPECT_FALSE(note_.CanRedo());

  // A new edit after an undo drops what could have been redone.
  ASSERT_TRUE(note_.Undo());
  note_.ReplaceSelection(u" third");
  EXPECT_EQ(Plain(note_), u"First third");
  EXPECT_FALSE(note_.CanRedo());

  // SetModified(FALSE) clears the flag IsModified reports.
  note_.SetModified(FALSE);
  EXPECT_FALSE(note_.IsModified());
}

TEST_F(NoteControlTest, CutCopyAndPasteWithItsTest) {
  EXPECT_FALSE(note_.CanPaste()) << "the clipboard is empty";
  note_.ReplaceSelection(u"Phone call");
  note_.Select(0, 5);
  int start = -1;
  int end = -1;
  note_.GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);

  note_.Copy();
  EXPECT_TRUE(note_.CanPaste());
  EXPECT_EQ(Plain(note_), u"Phone call") << "copying changes nothing";

  note_.Select(-1, 0);  // drop the selection, keep the caret
  note_.GetSelection(&start, &end);
  EXPECT_EQ(start, end);
  // Offset 10 is the end of "Phone call", so the space and then the paste are appended there:
  // "Phone call " plus "Phone".
  note_.Select(10, 10);
  note_.ReplaceSelection(u" ");
  note_.Paste();
  EXPECT_EQ(Plain(note_), u"Phone call Phone");
  // Only the paste is undone, leaving the space typed before it.
  ASSERT_TRUE(note_.Undo());
  EXPECT_EQ(Plain(note_), u"Phone call ");

  // Offsets 6 to 10 cover "call". Cutting it leaves the two spaces that surrounded it.
  note_.Select(6, 10);
  note_.Cut();
  EXPECT_EQ(Plain(note_), u"Phone  ");
  EXPECT_EQ(ink::Clipboard::Get().PlainText(), u"call");

  // A read-only note takes nothing from the clipboard.
  note_.Send(EM_SETREADONLY, TRUE);
  EXPECT_FALSE(note_.CanPaste());
  note_.Paste();
  EXPECT_EQ(Plain(note_), u"Phone  ");
}

TEST_F(NoteControlTest, SelectAllAndReplace) {
  note_.ReplaceSelection(u"old text");
  note_.SelectAll();
  int start = -1;
  int end = -1;
  note_.GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  // 8 is the length of "old text".
  EXPECT_EQ(end, 8);
  note_.ReplaceSelection(u"new");
  note_.ScrollCaretIntoView();
  EXPECT_EQ(Plain(note_), u"new");
  note_.GetSelection(&start, &end);
  // After the replace, the caret sits collapsed at the end of the three inserted characters.
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 3);
}

TEST_F(NoteControlTest, ScrollCaretBringsTheCaretBackIntoView) {
  std::u16string text;
  for (int line = 0; line < 60; ++line) text += u"line of the note\r\n";
  const std::vector<BYTE> bytes = Utf16Le(text);
  ASSERT_TRUE(note_.StreamIn(SF_UTEXT, bytes.data(), static_cast<DWORD>(bytes.size())));
  note_.Select(-1, 0);
  // The caret goes to the very end, 60 × 18 = 1080 characters in.
  note_.Select(static_cast<int>(text.size()), static_cast<int>(text.size()));
  // Scroll to the top without moving the caret, which stays at the end.
  note_.Send(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0));
  driver().RunUntilIdle();
  // Asserting that the top was reached means the later check can only pass if ScrollCaretIntoView
  // moved the view.
  ASSERT_EQ(GetScrollPos(note_.GetHwnd(), SB_VERT), 0);
  note_.ScrollCaretIntoView();
  EXPECT_GT(GetScrollPos(note_.GetHwnd(), SB_VERT), 0);
}

TEST_F(NoteControlTest, ZoomIsAPercentageKeptInRange) {
  EXPECT_EQ(note_.GetZoomPercent(), 100u);
  struct Case {
    UINT set;
    UINT kept;
  };
  // Values in range are kept as given, while 5 and 5000 are clamped to kMinZoomPercent and
  // kMaxZoomPercent.
  const Case cases[] = {{150, 150}, {75, 75}, {300, 300}, {5, kMinZoomPercent}, {5000, kMaxZoomPercent}};
  UINT previous = 100;
  for (const Case& c : cases) {
    // SetZoomPercent returns the zoom in force before the call, which is the previous case's kept
    // value.
    EXPECT_EQ(note_.SetZoomPercent(c.set), previous);
    EXPECT_EQ(note_.GetZoomPercent(), c.kept);
    previous = c.kept;
  }
}

TEST_F(NoteControlTest, ViewAttributesAndInputMode) {
  VIEWATTRIBUTES set;
  set.mask = VA_VIEWMODE | VA_PAGESTYLE;
  set.viewMode = VM_WRITING;
  set.pageStyle = PAGESTYLE_WRAPTOWINDOW | PAGESTYLE_RULED;
  set.zoomPercent = 400;  // not in the mask: ignored
  ASSERT_TRUE(note_.SetViewAttributes(set));

  VIEWATTRIBUTES got;
  got.mask = VA_VIEWMODE | VA_PAGESTYLE | VA_ZOOM;
  ASSERT_TRUE(note_.GetViewAttributes(&got));
  EXPECT_EQ(got.viewMode, VM_WRITING);
  EXPECT_EQ(got.pageStyle, PAGESTYLE_WRAPTOWINDOW | PAGESTYLE_RULED);
  // Zoom was never set, so it still reads 100.
  EXPECT_EQ(got.zoomPercent, 100u);
  EXPECT_FALSE(note_.GetViewAttributes(nullptr));

  EXPECT_EQ(note_.GetInputMode(), INPUTMODE_SELECT);
  EXPECT_TRUE(note_.SetInputMode(INPUTMODE_PEN));
  EXPECT_EQ(note_.GetInputMode(), INPUTMODE_PEN);
  // 7 is rejected as an input mode, so the call fails and the mode is unchanged.
  EXPECT_FALSE(note_.SetInputMode(7));
  EXPECT_EQ(note_.GetInputMode(), INPUTMODE_PEN);
  EXPECT_TRUE(note_.SetInputMode(INPUTMODE_SELECT));
  EXPECT_EQ(note_.GetInputMode(), INPUTMODE_SELECT);
}

}  // namespace
