/*
 * Implements the window-less edit text model. Every text change goes through SetText, Replace or
 * Undo, and each sets lines_dirty_ so that Lines lays the text out again on its next call. Replace
 * and Undo share a single saved copy of the text and selection. The typing_ flag decides whether
 * Replace saves that copy: Select, Undo, EmptyUndo and EndTyping clear it, so the next typed
 * character starts a new undo step.
 */
#include "platform/gui/controls/edit_buffer.h"

#include <algorithm>

#include "platform/base/wide_text.h"

namespace gui_internal {
namespace {

// Only blanks, tabs and line breaks end a word; punctuation counts as part of a word.
bool IsWordChar(char16_t c) { return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n'; }

}  // namespace

void EditBuffer::SetText(std::u16string text) {
  text_ = std::move(text);
  anchor_ = caret_ = 0;
  modified_ = false;
  can_undo_ = false;
  typing_ = false;
  lines_dirty_ = true;
}

void EditBuffer::Select(size_t anchor, size_t caret) {
  anchor_ = std::min(anchor, text_.size());
  caret_ = std::min(caret, text_.size());
  typing_ = false;
}

EditBuffer::ReplaceResult EditBuffer::Replace(std::u16string insert, bool typing) {
  ReplaceResult result;
  const size_t start = SelectionStart();
  const size_t end = SelectionEnd();
  const size_t kept = text_.size() - (end - start);
  // Example: a 10-character text, selection 2..5 and limit 12 give kept 7, so an 8-character
  // insert is cut to 5.
  if (kept + insert.size() > limit_) {
    insert.resize(limit_ > kept ? limit_ - kept : 0);
    result.truncated = true;
  }
  // Returning here, before SaveUndo, keeps the existing undo step when nothing would change.
  if (insert.empty() && start == end) return result;
  // The copy is saved only at the start of a run of typing, so one undo removes the whole run.
  if (!(typing && typing_)) SaveUndo();
  typing_ = typing;
  if (capitalize_first_ && start == 0 && !insert.empty()) insert[0] = CharUpperOne(insert[0]);
  text_.replace(start, end - start, insert);
  caret_ = anchor_ = start + insert.size();
  modified_ = true;
  lines_dirty_ = true;
  result.changed = true;
  return result;
}

bool EditBuffer::SelectCharBefore() {
  if (HasSelection()) return true;
  if (caret_ == 0) return false;
  // Backspace example: in a multi-line "a\r\n" with the caret at 3, the anchor goes to 1, so the
  // CR LF pair is selected as one character.
  anchor_ = PositionBefore(caret_);
  return true;
}

bool EditBuffer::SelectCharAfter() {
  if (HasSelection()) return true;
  if (caret_ >= text_.size()) return false;
  anchor_ = PositionAfter(caret_);
  return true;
}

bool EditBuffer::CrLfAt(size_t i) const { return i + 1 < text_.size() && text_[i] == u'\r' && text_[i + 1] == u'\n'; }

size_t EditBuffer::PositionBefore(size_t at) const {
  const size_t step = multiline_ && at >= 2 && CrLfAt(at - 2) ? 2 : 1;
  return at - std::min(at, step);
}

size_t EditBuffer::PositionAfter(size_t at) const {
  if (at >= text_.size()) return at;
  return at + (multiline_ && CrLfAt(at) ? 2 : 1);
}

std::pair<size_t, size_t> EditBuffer::WordAt(size_t at) const {
  size_t start = std::min(at, text_.size());
  size_t end = start;
  while (start > 0 && IsWordChar(text_[start - 1])) --start;
  while (end < text_.size() && IsWordChar(text_[end])) ++end;
  return {start, end};
}

bool EditBuffer::Undo() {
  if (!can_undo_) return false;
  // The swap keeps the replaced state as the undo copy and leaves can_undo_ set.
  std::swap(text_, undo_text_);
  std::swap(anchor_, undo_anchor_);
  std::swap(caret_, undo_caret_);
  anchor_ = std::min(anchor_, text_.size());
  caret_ = std::min(caret_, text_.size());
  typing_ = false;
  modified_ = true;
  lines_dirty_ = true;
  return true;
}

void EditBuffer::EmptyUndo() {
  can_undo_ = false;
  typing_ = false;
}

void EditBuffer::SaveUndo() {
  can_undo_ = true;
  undo_text_ = text_;
  undo_anchor_ = anchor_;
  undo_caret_ = caret_;
}

const std::vector<EditLine>& EditBuffer::Lines(int width, const MeasureExtents& measure) {
  if (lines_dirty_ || width != lines_width_) {
    lines_ = LayoutEditLines(text_, width, measure);
    lines_dirty_ = false;
    lines_width_ = width;
  }
  return lines_;
}

}  // namespace gui_internal
