/*
 * NoteDocument keeps content_, selection_, insert_format_ and history_ consistent. Every public
 * edit goes through Edit: FitLimit applies the text limit, Edit decides whether to extend the open
 * undo step, then changes the content, moves the selection and records the step. Undo and Redo
 * replay a recorded step through ApplyStep, swapping its removed and inserted content.
 * SnapPosition, CharLengthBefore and CharLengthAfter keep positions and deletions from splitting a
 * surrogate pair. After most changes, insert_format_ is refreshed from the text before the
 * selection start; typing leaves it as it is.
 */
#include "platform/ink/note_document.h"

#include <utility>

#include "platform/ink/clipboard.h"
#include "platform/ink/plain_text.h"
#include "platform/ink/rtf_writer.h"

namespace ink {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Letters, digits and everything outside ASCII except the blanks; an
// apostrophe stays inside its word.
bool IsWordChar(char16_t c) {
  // In ASCII, only letters, digits and the apostrophe count, so punctuation and spaces end a word.
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == u'\'';
  }
  // Beyond ASCII, everything counts except the no-break space, the ideographic space and U+2000 to
  // U+200B.
  return c != 0x00A0 && c != 0x3000 && !(c >= 0x2000 && c <= 0x200B);
}

// Typing a word character after a blank or punctuation starts a new word,
// and with it a new undo step.
bool StartsNewWord(const RichText& typed_so_far, const RichText& next) {
  // Example: after "cat " the keystroke "d" starts a new word, while "s" after "cat" continues it.
  if (typed_so_far.IsEmpty() || next.IsEmpty()) return false;
  return !IsWordChar(typed_so_far.CharAt(typed_so_far.Length() - 1)) && IsWordChar(next.CharAt(0));
}

}  // namespace

std::u16string NoteDocument::PlainText() const { return ToPlainText(content_); }

std::u16string NoteDocument::SelectedPlainText() const {
  return ToPlainText(content_.Slice(selection_.Start(), selection_.End() - selection_.Start()));
}

void NoteDocument::Load(RichText content) {
  content_ = std::move(content);
  // Puts the caret at 0.
  selection_ = Selection{};
  history_.Clear();
  modified_ = false;
  // New typing takes the format of the first text run.
  insert_format_ = content_.FormatBefore(0);
}

RtfReadInfo NoteDocument::LoadRtf(std::string_view bytes) {
  RtfReadInfo info;
  Load(ReadRtf(bytes, &info));
  return info;
}

void NoteDocument::LoadPlainText(std::u16string_view text) { Load(FromPlainText(text)); }

std::string NoteDocument::SaveRtf() const { return WriteRtf(content_); }

void NoteDocument::SetSelection(std::size_t anchor, std::size_t active) {
  // An unchanged selection returns early, so clicking at the caret does not break the typing step.
  const Selection wanted{SnapPosition(anchor), SnapPosition(active)};
  if (wanted == selection_) return;
  selection_ = wanted;
  // Closing here makes the next keystroke start a new undo step at the new place.
  history_.Close();
  insert_format_ = content_.FormatBefore(selection_.Start());
}

EditResult NoteDocument::TypeText(std::u16string_view text) {
  RichText typed = FromPlainText(text, insert_format_);
  // Text that CleanText reduces to nothing changes nothing.
  if (typed.IsEmpty()) return {};
  return Edit(selection_.Start(), selection_.End() - selection_.Start(), std::move(typed), EditKind::kTyping);
}

EditResult NoteDocument::DeleteBackward() {
  // Deleting a selection is its own kOther step and never coalesces with earlier presses.
  if (!selection_.IsEmpty()) return Edit(selection_.Start(), selection_.End() - selection_.Start(), {}, EditKind::kOther);
  const std::size_t caret = selection_.active;
  if (caret == 0) return {};
  // 2 when a surrogate pair ends at the caret, else 1.
  const std::size_t length = CharLengthBefore(caret);
  return Edit(caret - length, length, {}, EditKind::kDeleteBackward);
}

EditResult NoteDocument::DeleteForward() {
  if (!selection_.IsEmpty()) return Edit(selection_.Start(), selection_.End() - selection_.Start(), {}, EditKind::kOther);
  const std::size_t caret = selection_.active;
  // At the end of the note there is nothing to delete.
  if (caret >= Length()) return {};
  return Edit(caret, CharLengthAfter(caret), {}, EditKind::kDeleteForward);
}

EditResult NoteDocument::ReplaceSelection(std::u16string_view text) {
  return ReplaceSelection(FromPlainText(text, insert_format_));
}

EditResult NoteDocument::ReplaceSelection(const RichText& content) {
  return Edit(selection_.Start(), selection_.End() - selection_.Start(), content, EditKind::kOther);
}

EditResult NoteDocument::InsertInk(InkObject object) {
  RichText ink;
  // AppendInk refuses an object that IsValidInk refuses, so nothing is inserted.
  if (!ink.AppendInk(std::move(object))) return {};
  return ReplaceSelection(ink);
}

EditResult NoteDocument::AddStrokeToInk(std::size_t position, InkStroke stroke) {
  const InkObject* current = content_.InkAt(position);
  if (current == nullptr || !IsValidStroke(stroke) || current->strokes.size() >= kMaxStrokesPerObject) return {};
  // A copy is grown and swapped in; the stored object is never changed in place.
  InkObject grown = *current;
  grown.strokes.push_back(std::move(stroke));
  RichText ink;
  ink.AppendInk(std::move(grown));
  const Selection keep = selection_;
  // Replaces the object's single position with the grown object. The kept selection stops the
  // caret from jumping to position + 1.
  return Edit(position, 1, std::move(ink), EditKind::kOther, &keep);
}

EditResult NoteDocument::ApplyFormat(unsigned mask, const CharFormat& format) {
  if (read_only_) return {};
  if (selection_.IsEmpty()) {
    // With an empty selection only the next typed text is affected; no undo step is made and
    // changed stays false.
    insert_format_ = Merged(insert_format_, format, mask);
    return {};
  }
  const std::size_t start = selection_.Start();
  const std::size_t length = selection_.End() - start;
  const RichText current = content_.Slice(start, length);
  RichText formatted = current.WithFormat(mask, format);
  // Formatting that changes nothing makes no undo step.
  if (formatted == current) return {};
  const Selection keep = selection_;
  return Edit(start, length, std::move(formatted), EditKind::kOther, &keep);
}

bool NoteDocument::Copy() const {
  if (selection_.IsEmpty()) return false;
  Clipboard::Get().SetRich(content_.Slice(selection_.Start(), selection_.End() - selection_.Start()));
  return true;
}

EditResult NoteDocument::Cut() {
  if (read_only_ || selection_.IsEmpty()) return {};
  // The selection is known to be non-empty here, so Copy's result does not need checking.
  Copy();
  return Edit(selection_.Start(), selection_.End() - selection_.Start(), {}, EditKind::kOther);
}

EditResult NoteDocument::Paste() {
  if (!CanPaste()) return {};
  const Clipboard& clipboard = Clipboard::Get();
  std::optional<RichText> rich = clipboard.Rich();
  // Rich content is preferred; plain text takes the insert format.
  RichText content = rich ? std::move(*rich) : FromPlainText(clipboard.PlainText(), insert_format_);
  return ReplaceSelection(content);
}

bool NoteDocument::CanPaste() const { return !read_only_ && !Clipboard::Get().IsEmpty(); }

bool NoteDocument::Undo() {
  if (!CanUndo()) return false;
  // false replays the step backward; CanUndo guarantees that NextUndo is not null.
  ApplyStep(*history_.NextUndo(), false);
  history_.UndoDone();
  return true;
}

bool NoteDocument::Redo() {
  if (!CanRedo()) return false;
  ApplyStep(*history_.NextRedo(), true);
  history_.RedoDone();
  return true;
}

void NoteDocument::ApplyStep(const UndoStep& step, bool forward) {
  // Redo erases the length of what the step removed and reinserts what it inserted; undo does the
  // reverse at the same position.
  const RichText& out = forward ? step.removed : step.inserted;
  const RichText& in = forward ? step.inserted : step.removed;
  content_.Erase(step.position, out.Length());
  content_.Insert(step.position, in);
  // Restores the selection the step recorded for that side of the edit.
  selection_ = forward ? step.after : step.before;
  insert_format_ = content_.FormatBefore(selection_.Start());
  modified_ = true;
}

EditResult NoteDocument::Edit(std::size_t start, std::size_t removed, RichText inserted, EditKind kind,
                              const Selection* after) {
  if (read_only_) return {};
  bool cut = false;
  // FitLimit may shorten the insert and set cut.
  inserted = FitLimit(std::move(inserted), removed, &cut);
  // Nothing happens, but cut is still reported so that an insert refused by the limit raises the
  // limit notification.
  if (removed == 0 && inserted.IsEmpty()) return EditResult{false, cut};

  // Decide before the content changes whether this edit continues the open step.
  UndoStep* open = history_.OpenStep(kind);
  if (open != nullptr) {
    switch (kind) {
      case EditKind::kTyping:
        // Example: an open step at 10 that inserted "ab" takes only a pure insert at 12 that does
        // not start a new word.
        if (removed != 0 || start != open->position + open->inserted.Length() || StartsNewWord(open->inserted, inserted))
          open = nullptr;
        break;
      case EditKind::kDeleteBackward:
        // Backspace must end where the open step begins: with the step at 10, deleting [9, 10)
        // continues it.
        if (start + removed != open->position) open = nullptr;
        break;
      case EditKind::kDeleteForward:
        // Forward delete leaves the caret in place, so each press starts at the same position.
        if (start != open->position) open = nullptr;
        break;
      case EditKind::kOther:
        open = nullptr;
        break;
    }
  }

  // Taken before erasing so the step can restore the removed content.
  RichText removed_content = content_.Slice(start, removed);
  const Selection before = selection_;
  content_.Erase(start, removed);
  content_.Insert(start, inserted);
  // Without an explicit selection, the caret goes right after the insert.
  selection_ = after != nullptr ? *after : Selection::Caret(start + inserted.Length());

  if (open != nullptr) {
    if (kind == EditKind::kTyping) {
      open->inserted.Append(inserted);
    } else if (kind == EditKind::kDeleteBackward) {
      // Backspace removes text to the left, so it is put in front and the step's position moves
      // back.
      open->removed.Insert(0, removed_content);
      open->position = start;
    } else {
      open->removed.Append(removed_content);
    }
    // Undoing or redoing the merged step restores the selection after the latest press.
    open->after = selection_;
  } else {
    history_.Record(UndoStep{kind, start, std::move(removed_content), std::move(inserted), before, selection_});
  }
  modified_ = true;
  // Typing keeps insert_format_, so a format chosen with an empty selection carries on to the next
  // keystrokes.
  if (kind != EditKind::kTyping) insert_format_ = content_.FormatBefore(selection_.Start());
  return EditResult{true, cut};
}

RichText NoteDocument::FitLimit(RichText text, std::size_t removed, bool* cut) const {
  // An edit that does not grow the note is never cut, even past a lowered limit.
  if (text.Length() <= removed) return text;
  const std::size_t remaining = Length() - removed;
  // Example: limit 10, length 8, removing 2 leaves 6, so there is room for 4. The room is 0 when
  // the rest already reaches the limit.
  std::size_t room = text_limit_ > remaining ? text_limit_ - remaining : 0;
  if (text.Length() <= room) return text;
  *cut = true;
  // Keeps a cut from ending on a high surrogate: with room 4 and a high surrogate at index 3, only
  // 3 units are kept.
  if (room > 0 && IsHighSurrogate(text.CharAt(room - 1))) --room;
  return text.Slice(0, room);
}

std::size_t NoteDocument::SnapPosition(std::size_t pos) const {
  if (pos >= Length()) return Length();
  // A position between a high and a low surrogate moves back to the start of the pair.
  if (pos > 0 && IsLowSurrogate(content_.CharAt(pos)) && IsHighSurrogate(content_.CharAt(pos - 1))) return pos - 1;
  return pos;
}

std::size_t NoteDocument::CharLengthBefore(std::size_t pos) const {
  if (pos >= 2 && IsLowSurrogate(content_.CharAt(pos - 1)) && IsHighSurrogate(content_.CharAt(pos - 2))) return 2;
  return 1;
}

std::size_t NoteDocument::CharLengthAfter(std::size_t pos) const {
  // CharAt gives 0 past the end, so a high surrogate in the last position counts as one unit.
  if (IsHighSurrogate(content_.CharAt(pos)) && IsLowSurrogate(content_.CharAt(pos + 1))) return 2;
  return 1;
}

}  // namespace ink
