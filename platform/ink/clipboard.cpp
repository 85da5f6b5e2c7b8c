/*
 * A process-wide clipboard guarded by one mutex. Every setter and Clear increments the sequence,
 * so readers can detect changes without comparing content.
 */
#include "platform/ink/clipboard.h"

#include "platform/ink/plain_text.h"

namespace ink {

Clipboard& Clipboard::Get() {
  static Clipboard clipboard;
  return clipboard;
}

void Clipboard::SetRich(const RichText& content) {
  // The plain text is converted before the lock is taken, so the conversion never holds the mutex.
  std::u16string plain = ToPlainText(content);
  std::lock_guard lock(mutex_);
  rich_ = content;
  plain_ = std::move(plain);
  ++sequence_;
}

void Clipboard::SetPlainText(std::u16string text) {
  std::lock_guard lock(mutex_);
  rich_.reset();
  plain_ = std::move(text);
  ++sequence_;
}

void Clipboard::Clear() {
  std::lock_guard lock(mutex_);
  rich_.reset();
  plain_.clear();
  ++sequence_;
}

std::optional<RichText> Clipboard::Rich() const {
  std::lock_guard lock(mutex_);
  return rich_;
}

std::u16string Clipboard::PlainText() const {
  std::lock_guard lock(mutex_);
  return plain_;
}

bool Clipboard::IsEmpty() const {
  std::lock_guard lock(mutex_);
  // Counts as empty only when there is no non-empty rich content and the plain text is empty too.
  return (!rich_ || rich_->IsEmpty()) && plain_.empty();
}

std::uint64_t Clipboard::Sequence() const {
  std::lock_guard lock(mutex_);
  return sequence_;
}

}  // namespace ink
