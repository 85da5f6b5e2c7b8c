// Random edit sequences: whatever the edits, the content keeps its shape,
// undoing everything gives back what was loaded, redoing everything gives
// back the result, and the result goes through the stream unchanged.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/ink/clipboard.h"
#include "platform/ink/note_document.h"
#include "platform/ink/rtf_reader.h"
#include "platform/ink/rtf_writer.h"
#include "tests/ink/ink_test_util.h"

namespace ink {
namespace {

// Runs are never empty, neighbouring text runs differ in format, and the
// length is the sum of the runs.
void ExpectWellFormed(const RichText& text) {
  std::size_t length = 0;
  const Piece* previous = nullptr;
  for (const Piece& piece : text.Pieces()) {
    ASSERT_FALSE(piece.text.empty());
    // An ink piece holds a single object mark and so takes one position.
    if (piece.IsInk()) {
      ASSERT_EQ(piece.text, std::u16string(1, kObjectMark));
    }
    // Adjacent text pieces of equal format should have been merged. Ink pieces are left out of
    // this rule.
    if (previous != nullptr && !previous->IsInk() && !piece.IsInk()) {
      ASSERT_FALSE(previous->format == piece.format);
    }
    length += piece.Length();
    previous = &piece;
  }
  ASSERT_EQ(length, text.Length());
}

void RandomEdit(NoteDocument& doc, std::mt19937& random) {
  // pick(n) is inclusive, so pick(11) gives twelve outcomes. Typing takes three, cases 3 to 10
  // take one each, and 11 falls to the default, which closes the undo step.
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(random); };
  // The keys include a surrogate pair and a bare "\r", so edits meet whole characters of two code
  // units and line breaks.
  static const std::u16string kKeys[] = {u"a", u"b", u" ", u"\r", u"\t", u"\u00e9", u"\U0001F600", u".", u"\u03a9"};
  switch (pick(11)) {
    case 0:
    case 1:
    case 2:
      doc.TypeText(kKeys[pick(std::size(kKeys) - 1)]);
      break;
    case 3:
      doc.SetSelection(pick(doc.Length()), pick(doc.Length()));
      break;
    case 4:
      doc.DeleteBackward();
      break;
    case 5:
      doc.DeleteForward();
      break;
    case 6:
      doc.ReplaceSelection(u"stamp - ");
      break;
    case 7:
      doc.InsertInk(ink_test::Ink(static_cast<int>(pick(100))));
      break;
    case 8: {
      CharFormat format;
      format.bold = pick(1) == 1;
      format.size = static_cast<std::uint16_t>(20 + pick(4));
      doc.ApplyFormat(kFormatBold | kFormatSize, format);
      break;
    }
    case 9:
      // Cut runs only after Copy succeeded, so it always has a non-empty selection.
      if (doc.Copy() && pick(1) == 1) doc.Cut();
      break;
    case 10:
      doc.Paste();
      break;
    default:
      doc.CloseUndoStep();
      break;
  }
}

TEST(NoteDocumentRandomTest, UndoAllAndRedoAllRestoreTheContent) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    Clipboard::Get().Clear();
    NoteDocument doc;
    // A limit this high keeps every step, which undoing back to the loaded content needs.
    doc.SetUndoLimit(100000);
    // Even seeds use a 60-position limit so the truncation paths run. The loop then checks that
    // the length never passes it.
    doc.SetTextLimit(seed % 2 == 0 ? 60 : 100000);
    doc.LoadRtf("{\\rtf1 Start {\\b bold} text\\par second}");
    const RichText loaded = doc.Content();

    for (int step = 0; step < 300; ++step) {
      RandomEdit(doc, random);
      ASSERT_NO_FATAL_FAILURE(ExpectWellFormed(doc.Content()));
      ASSERT_LE(doc.GetSelection().End(), doc.Length());
      if (seed % 2 == 0) {
        ASSERT_LE(doc.Length(), 60u);
      }
    }
    const RichText final_content = doc.Content();

    const std::string stream = doc.SaveRtf();
    // The final content must come back unchanged from its own saved stream.
    EXPECT_TRUE(ReadRtf(stream) == final_content);

    // Each undo must succeed and leave well-formed content until the history runs out.
    while (doc.CanUndo()) {
      ASSERT_TRUE(doc.Undo());
      ASSERT_NO_FATAL_FAILURE(ExpectWellFormed(doc.Content()));
    }
    EXPECT_TRUE(doc.Content() == loaded) << WriteRtf(doc.Content());
    while (doc.CanRedo()) ASSERT_TRUE(doc.Redo());
    EXPECT_TRUE(doc.Content() == final_content);
  }
}

}  // namespace
}  // namespace ink
