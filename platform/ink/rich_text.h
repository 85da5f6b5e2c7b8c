// The note's content: runs of formatted text and ink objects, addressed by
// position. A position counts UTF-16 units; a paragraph mark, a line break and
// an ink object each take one position.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ink/char_format.h"
#include "platform/ink/ink_object.h"

namespace ink {

inline constexpr char16_t kParagraphMark = u'\r';
inline constexpr char16_t kLineBreak = u'\v';
inline constexpr char16_t kTab = u'\t';
inline constexpr char16_t kObjectMark = 0xFFFC;  // stands for an ink object in Text()

// One run: text in one format, or one ink object (text is then a single
// kObjectMark and format the default). Ink objects are shared between copies
// of a RichText (undo steps, the clipboard) and never change once made.
struct Piece {
  CharFormat format;
  std::u16string text;
  std::shared_ptr<const InkObject> ink;

  bool IsInk() const { return ink != nullptr; }
  std::size_t Length() const { return text.size(); }
};

// A run as the control draws it; text points into the RichText and stays
// valid until the RichText changes.
struct RunView {
  std::size_t position = 0;
  CharFormat format;
  std::u16string_view text;  // without the paragraph mark
  const InkObject* ink = nullptr;
};

// A paragraph from `start` to `end` (end excluded); `has_mark` tells whether
// a paragraph mark at `end` closes it (the last paragraph has none).
struct ParagraphView {
  std::size_t start = 0;
  std::size_t end = 0;
  bool has_mark = false;
  std::vector<RunView> runs;
};

class RichText {
 public:
  // Appends text in `format`. Text is kept clean: CR LF, a lone CR and a lone
  // LF become one paragraph mark; C0 controls other than tab and line break
  // (U+000B), and U+FFFC (which stands for ink), are dropped.
  void AppendText(std::u16string_view text, const CharFormat& format);
  // Appends an ink object. Returns false (and appends nothing) when
  // IsValidInk refuses it.
  bool AppendInk(InkObject object);
  bool AppendInk(std::shared_ptr<const InkObject> object);
  void Append(const RichText& other);

  std::size_t Length() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  const std::vector<Piece>& Pieces() const { return pieces_; }
  bool HasInk() const;

  // The text with each ink object as kObjectMark, one unit per position.
  std::u16string Text() const;
  // The unit at `pos` (kObjectMark for ink); 0 past the end.
  char16_t CharAt(std::size_t pos) const;
  // The ink object at `pos`, or null when there is none.
  const InkObject* InkAt(std::size_t pos) const;
  // The format of the nearest text at or before `pos - 1` (the format typing
  // at `pos` continues), else of the first text after it, else the default.
  CharFormat FormatBefore(std::size_t pos) const;

  // Positions are clamped to the content.
  RichText Slice(std::size_t pos, std::size_t length) const;
  void Insert(std::size_t pos, const RichText& other);
  void Erase(std::size_t pos, std::size_t length);
  // A copy with the members named by `mask` of every text run set from `format`.
  RichText WithFormat(unsigned mask, const CharFormat& format) const;

  std::vector<ParagraphView> Paragraphs() const;

  friend bool operator==(const RichText& a, const RichText& b);

 private:
  // Makes a piece boundary at `pos` and returns the index of the piece that
  // starts there (pieces_.size() at the end).
  std::size_t SplitAt(std::size_t pos);
  // Joins neighbouring text pieces of one format and drops empty pieces:
  // everywhere, or only among pieces [first, last) and their neighbours.
  void Normalize();
  void JoinAround(std::size_t first, std::size_t last);

  std::vector<Piece> pieces_;
  std::size_t length_ = 0;
};

// A run of text as it would be stored: the cleaning AppendText does.
std::u16string CleanText(std::u16string_view text);

}  // namespace ink
