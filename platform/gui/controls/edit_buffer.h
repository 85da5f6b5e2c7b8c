// The edit control's text model, without a window: the text, the
// selection (an anchor and a caret, both character positions 0..size),
// the modified flag, the length limit, one step of undo and the text's
// display lines at a given width (edit_layout.h).
//
// A multi-line buffer treats a CR LF pair as one character when the caret
// steps over it or deletes it. A capitalising buffer makes the first letter
// of the text a capital whenever text is put at its start.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/controls/edit_layout.h"

namespace gui_internal {

class EditBuffer {
 public:
  static constexpr size_t kDefaultLimit = 30000;

  EditBuffer(bool multiline, bool capitalize_first) : multiline_(multiline), capitalize_first_(capitalize_first) {}

  const std::u16string& Text() const { return text_; }
  size_t Size() const { return text_.size(); }
  size_t Anchor() const { return anchor_; }
  size_t Caret() const { return caret_; }
  size_t SelectionStart() const { return std::min(anchor_, caret_); }
  size_t SelectionEnd() const { return std::max(anchor_, caret_); }
  bool HasSelection() const { return anchor_ != caret_; }
  std::u16string SelectedText() const { return text_.substr(SelectionStart(), SelectionEnd() - SelectionStart()); }

  bool IsModified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  size_t Limit() const { return limit_; }
  void SetLimit(size_t limit) { limit_ = limit; }

  // A new text: the selection at its start, not modified, nothing to undo.
  void SetText(std::u16string text);
  // Selects from anchor to caret, each kept within the text. Ends a run of
  // typing (the next typed character is a new undo step).
  void Select(size_t anchor, size_t caret);

  struct ReplaceResult {
    bool changed = false;    // the text changed
    bool truncated = false;  // `insert` was cut to fit the limit
  };
  // Replaces the selection with `insert`, cut so that the text stays within
  // the limit; the caret goes after it and the text is modified. Nothing
  // changes when both the (cut) insert and the selection are empty.
  // `typing` joins consecutive typing into one undo step.
  ReplaceResult Replace(std::u16string insert, bool typing);

  // Backspace and Delete without a selection: selects the character before
  // (after) the caret. False when there is none and nothing is selected.
  bool SelectCharBefore();
  bool SelectCharAfter();

  // The caret position one character before / after `at` (at the ends of
  // the text: `at` itself).
  size_t PositionBefore(size_t at) const;
  size_t PositionAfter(size_t at) const;
  // The word around position `at`: the run of characters other than
  // blanks and line breaks that touches it, as [first, second).
  std::pair<size_t, size_t> WordAt(size_t at) const;

  // Undo swaps the text and selection with those before the last change,
  // so a second undo redoes it.
  bool CanUndo() const { return can_undo_; }
  // False (and nothing happens) when there is nothing to undo.
  bool Undo();
  void EmptyUndo();
  // The next typed character starts a new undo step.
  void EndTyping() { typing_ = false; }

  // The display lines at `width`, laid out again only when the text
  // changed, the width changed or InvalidateLines was called (the font
  // changed). The reference stays valid until the next call.
  const std::vector<EditLine>& Lines(int width, const MeasureExtents& measure);
  // The width the lines were last laid out for (-1: never).
  int LinesWidth() const { return lines_width_; }
  void InvalidateLines() { lines_dirty_ = true; }

 private:
  void SaveUndo();
  bool CrLfAt(size_t i) const;

  const bool multiline_;
  const bool capitalize_first_;
  std::u16string text_;
  size_t anchor_ = 0;
  size_t caret_ = 0;
  bool modified_ = false;
  size_t limit_ = kDefaultLimit;
  bool can_undo_ = false;
  std::u16string undo_text_;
  size_t undo_anchor_ = 0;
  size_t undo_caret_ = 0;
  bool typing_ = false;  // the last change was typing at the caret
  std::vector<EditLine> lines_;
  bool lines_dirty_ = true;
  int lines_width_ = -1;
};

}  // namespace gui_internal
