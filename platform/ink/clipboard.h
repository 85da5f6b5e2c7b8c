// The clipboard shared by every note in the process. It holds rich content
// (so ink survives a copy and paste between notes) and its plain text; other
// parts of the process may put plain text alone.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ink/rich_text.h"

namespace ink {

class Clipboard {
 public:
  // The process's clipboard.
  static Clipboard& Get();

  Clipboard() = default;
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;

  // Replaces the content with rich content and its plain text.
  void SetRich(const RichText& content);
  // Replaces the content with plain text alone.
  void SetPlainText(std::u16string text);
  void Clear();

  // The rich content when the last Set was SetRich, else nullopt.
  std::optional<RichText> Rich() const;
  // The plain text of whatever the clipboard holds.
  std::u16string PlainText() const;
  bool IsEmpty() const;
  // Changes on every Set and Clear.
  std::uint64_t Sequence() const;

 private:
  mutable std::mutex mutex_;
  std::optional<RichText> rich_;
  std::u16string plain_;
  std::uint64_t sequence_ = 0;
};

}  // namespace ink
