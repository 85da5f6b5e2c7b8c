// Undo and redo steps of a note. A step replaces `removed` at `position` by
// `inserted`; undoing it does the reverse. Typing and runs of deletions grow
// one open step until the history is closed (a pause, a caret move, another
// kind of edit).
#pragma once

#include <cstddef>
#include <vector>

#include "platform/ink/rich_text.h"
#include "platform/ink/selection.h"

namespace ink {

enum class EditKind { kTyping, kDeleteBackward, kDeleteForward, kOther };

struct UndoStep {
  EditKind kind = EditKind::kOther;
  std::size_t position = 0;
  RichText removed;
  RichText inserted;
  Selection before;  // restored by undo
  Selection after;   // restored by redo
};

inline constexpr std::size_t kDefaultUndoLimit = 100;

class UndoHistory {
 public:
  // Adds a step, empties the redo list and drops the oldest step beyond the
  // limit. The new step stays open for edits of its kind.
  void Record(UndoStep step);
  // The last step when it is open and of `kind` (never for kOther), else null.
  // The pointer is valid until the history changes.
  UndoStep* OpenStep(EditKind kind);
  // The next edit starts a step of its own.
  void Close() { open_ = false; }

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // The step Undo would reverse / Redo would repeat; null when there is none.
  const UndoStep* NextUndo() const { return undo_.empty() ? nullptr : &undo_.back(); }
  const UndoStep* NextRedo() const { return redo_.empty() ? nullptr : &redo_.back(); }
  // Moves the next undo step to the redo list, and back.
  void UndoDone();
  void RedoDone();

  void Clear();
  // 0 keeps no steps at all.
  void SetLimit(std::size_t limit);
  std::size_t Limit() const { return limit_; }

 private:
  std::vector<UndoStep> undo_;
  std::vector<UndoStep> redo_;
  std::size_t limit_ = kDefaultUndoLimit;
  bool open_ = false;
};

}  // namespace ink
