// The note as the note control edits it: content, caret and selection,
// editing with undo and redo, the clipboard, the text limit, and the note
// stream in and out. Holds no window; the control draws Paragraphs() and turns
// taps, keys and pen strokes into the calls below.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ink/char_format.h"
#include "platform/ink/ink_object.h"
#include "platform/ink/rich_text.h"
#include "platform/ink/rtf_reader.h"
#include "platform/ink/selection.h"
#include "platform/ink/undo_history.h"

namespace ink {

// Positions the note holds at most unless told otherwise (ink objects count one each).
inline constexpr std::size_t kDefaultTextLimit = 32767;

// What an edit did. `limit_reached` is set when the text limit cut or refused
// what was to be inserted; the control then sends its limit notification.
struct EditResult {
  bool changed = false;
  bool limit_reached = false;
};

class NoteDocument {
 public:
  NoteDocument() = default;
  NoteDocument(const NoteDocument&) = delete;
  NoteDocument& operator=(const NoteDocument&) = delete;

  // ---- Content --------------------------------------------------------
  const RichText& Content() const { return content_; }
  std::size_t Length() const { return content_.Length(); }
  // True when the note holds neither text nor ink.
  bool IsEmpty() const { return content_.IsEmpty(); }
  // The plain text (see ToPlainText): CR LF line ends, ink gives nothing.
  std::u16string PlainText() const;
  std::u16string SelectedPlainText() const;
  // Valid until the next change of the content.
  std::vector<ParagraphView> Paragraphs() const { return content_.Paragraphs(); }

  // ---- Stream in and out ----------------------------------------------
  // Loading replaces the content, puts the caret at 0, empties the undo
  // history and clears the modified flag. It ignores the read-only mode and
  // the text limit: stored content is never cut.
  void Load(RichText content);
  RtfReadInfo LoadRtf(std::string_view bytes);
  void LoadPlainText(std::u16string_view text);
  // The note stream (NOTE_FORMAT.md).
  std::string SaveRtf() const;

  // ---- Caret and selection --------------------------------------------
  Selection GetSelection() const { return selection_; }
  std::size_t Caret() const { return selection_.active; }
  // Positions are clamped to the content and never split a surrogate pair.
  // A selection that changes closes the open undo step.
  void SetSelection(std::size_t anchor, std::size_t active);
  void SetCaret(std::size_t pos) { SetSelection(pos, pos); }
  void SelectAll() { SetSelection(0, Length()); }

  // The format typed text gets: that of the text before the caret, or what
  // ApplyFormat set while the selection was empty.
  CharFormat InsertFormat() const { return insert_format_; }

  // ---- Editing ----------------------------------------------------------
  // Every edit is refused (changed false) in read-only mode. Edits replace
  // the selection and leave the caret after what they inserted; inserted
  // text is cut at the text limit.

  // Typing: text at the caret in the insert format. Keystrokes coalesce into
  // one undo step per word, until CloseUndoStep or a caret move.
  EditResult TypeText(std::u16string_view text);
  // Backspace and Delete: the selection, else one character (a surrogate
  // pair, a paragraph mark or an ink object) before / after the caret.
  // Consecutive presses coalesce into one undo step.
  EditResult DeleteBackward();
  EditResult DeleteForward();
  // Replaces the selection with plain text in the insert format, as one undo
  // step (stamps, programmatic inserts).
  EditResult ReplaceSelection(std::u16string_view text);
  EditResult ReplaceSelection(const RichText& content);
  // A new ink object in place of the selection, one undo step. Refused when
  // IsValidInk refuses the object.
  EditResult InsertInk(InkObject object);
  // Adds a stroke to the ink object at `position`, one undo step. Refused
  // when there is no ink there, the stroke is not valid or the object is full.
  EditResult AddStrokeToInk(std::size_t position, InkStroke stroke);
  // Sets the members of `format` named by `mask` on the selected text, one
  // undo step; with an empty selection it sets the insert format instead.
  EditResult ApplyFormat(unsigned mask, const CharFormat& format);

  // ---- Clipboard --------------------------------------------------------
  // Copy puts the selection (rich, with its plain text) on Clipboard::Get();
  // false when nothing is selected. Cut also deletes it (one undo step).
  bool Copy() const;
  EditResult Cut();
  // Inserts the clipboard's rich content, or its plain text in the insert
  // format, as one undo step.
  EditResult Paste();
  bool CanPaste() const;

  // ---- Undo -------------------------------------------------------------
  bool CanUndo() const { return !read_only_ && history_.CanUndo(); }
  bool CanRedo() const { return !read_only_ && history_.CanRedo(); }
  // Reverse / repeat one step and restore its selection; false when there is none.
  bool Undo();
  bool Redo();
  // Ends the open typing or deleting step (the control calls it after a pause).
  void CloseUndoStep() { history_.Close(); }
  void EmptyUndoBuffer() { history_.Clear(); }
  void SetUndoLimit(std::size_t steps) { history_.SetLimit(steps); }

  // ---- Modes and limits -------------------------------------------------
  // 0 restores kDefaultTextLimit. A limit below the current length refuses
  // further inserts but removes nothing.
  void SetTextLimit(std::size_t limit) { text_limit_ = limit == 0 ? kDefaultTextLimit : limit; }
  std::size_t TextLimit() const { return text_limit_; }
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  bool IsReadOnly() const { return read_only_; }
  // Set by every edit, undo and redo; cleared by loading.
  bool IsModified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

 private:
  // Replaces [start, start + removed) by `inserted` (cut at the text limit) as
  // a step of `kind`, coalescing typing and deletions into the open step.
  // The selection becomes `after`, or the caret after the insert.
  EditResult Edit(std::size_t start, std::size_t removed, RichText inserted, EditKind kind,
                  const Selection* after = nullptr);
  // `text` cut so that the content stays within the text limit when
  // `removed` positions go; sets *cut when it had to.
  RichText FitLimit(RichText text, std::size_t removed, bool* cut) const;
  std::size_t SnapPosition(std::size_t pos) const;
  // Length of the character that ends / starts at `pos`.
  std::size_t CharLengthBefore(std::size_t pos) const;
  std::size_t CharLengthAfter(std::size_t pos) const;
  void ApplyStep(const UndoStep& step, bool forward);

  RichText content_;
  Selection selection_;
  CharFormat insert_format_;
  UndoHistory history_;
  std::size_t text_limit_ = kDefaultTextLimit;
  bool read_only_ = false;
  bool modified_ = false;
};

}  // namespace ink
