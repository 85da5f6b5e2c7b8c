/*
 * Keeps two stacks of edit steps. Record pushes onto the undo stack and empties redo. UndoDone and
 * RedoDone move the top step across once the caller has applied it. OpenStep hands back the last
 * recorded step for extending only while the open flag is set; undo, redo, clearing and limit
 * changes reset that flag.
 */
#include "platform/ink/undo_history.h"

#include <utility>

namespace ink {

void UndoHistory::Record(UndoStep step) {
  redo_.clear();
  if (limit_ == 0) {
    open_ = false;
    return;
  }
  undo_.push_back(std::move(step));
  // Drops from the front: with limit 100 and 101 steps, only the oldest step is erased.
  if (undo_.size() > limit_) undo_.erase(undo_.begin(), undo_.begin() + static_cast<std::ptrdiff_t>(undo_.size() - limit_));
  open_ = true;
}

UndoStep* UndoHistory::OpenStep(EditKind kind) {
  if (!open_ || undo_.empty() || kind == EditKind::kOther || undo_.back().kind != kind) return nullptr;
  return &undo_.back();
}

void UndoHistory::UndoDone() {
  if (undo_.empty()) return;
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  open_ = false;
}

void UndoHistory::RedoDone() {
  if (redo_.empty()) return;
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  open_ = false;
}

void UndoHistory::Clear() {
  undo_.clear();
  redo_.clear();
  open_ = false;
}

void UndoHistory::SetLimit(std::size_t limit) {
  limit_ = limit;
  if (undo_.size() > limit_) undo_.erase(undo_.begin(), undo_.begin() + static_cast<std::ptrdiff_t>(undo_.size() - limit_));
  if (limit_ == 0) redo_.clear();
  open_ = false;
}

}  // namespace ink
