/*
 * RichText is a list of pieces with a total length. Each piece is either a text run in one
 * normalized format or an ink object, which holds one object-mark character and a shared pointer.
 * Positions count UTF-16 units, and each ink object counts as one. Normalize and JoinAround drop
 * empty pieces and join neighbouring text pieces of equal format; operator== compares piece by
 * piece and relies on that form. Insert and Erase first try to change a single run. Otherwise they
 * cut at the boundaries with SplitAt, splice the pieces and re-join only around the change.
 */
#include "platform/ink/rich_text.h"

#include <algorithm>

namespace ink {

std::u16string CleanText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  // Runs of ordinary characters are copied whole.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // Ordinary means at least 0x20 and not an object mark. Every other unit is handled below or
    // dropped, so object marks in text never enter a piece; only AppendInk adds them.
    if (c >= 0x20 && c != kObjectMark) continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    if (c == u'\r') {
      out.push_back(kParagraphMark);
      // CR LF gives one paragraph mark: "a\r\nb" becomes a, mark, b.
      if (i + 1 < text.size() && text[i + 1] == u'\n') {
        ++i;
        run = i + 1;
      }
    } else if (c == u'\n') {
      out.push_back(kParagraphMark);
    } else if (c == kTab || c == kLineBreak) {
      out.push_back(c);
    }
  }
  out.append(text.data() + run, text.size() - run);
  return out;
}

void RichText::AppendText(std::u16string_view text, const CharFormat& format) {
  std::u16string clean = CleanText(text);
  if (clean.empty()) return;
  // Normalizing makes equal formats compare equal, so runs can merge.
  const CharFormat normal = Normalized(format);
  length_ += clean.size();
  // Merges into the last run when it is text in the same format.
  if (!pieces_.empty() && !pieces_.back().IsInk() && pieces_.back().format == normal) {
    pieces_.back().text += clean;
  } else {
    pieces_.push_back(Piece{normal, std::move(clean), nullptr});
  }
}

bool RichText::AppendInk(InkObject object) {
  if (!IsValidInk(object)) return false;
  return AppendInk(std::make_shared<const InkObject>(std::move(object)));
}

bool RichText::AppendInk(std::shared_ptr<const InkObject> object) {
  if (object == nullptr || !IsValidInk(*object)) return false;
  // Ink pieces use the default format and the object mark as their one-unit text.
  pieces_.push_back(Piece{CharFormat{}, std::u16string(1, kObjectMark), std::move(object)});
  ++length_;
  return true;
}

void RichText::Append(const RichText& other) {
  for (const Piece& piece : other.pieces_) pieces_.push_back(piece);
  length_ += other.length_;
  // Normalize joins the seam between the two lists.
  Normalize();
}

bool RichText::HasInk() const {
  return std::any_of(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.IsInk(); });
}

std::u16string RichText::Text() const {
  std::u16string out;
  out.reserve(length_);
  for (const Piece& piece : pieces_) out += piece.text;
  return out;
}

char16_t RichText::CharAt(std::size_t pos) const {
  for (const Piece& piece : pieces_) {
    if (pos < piece.Length()) return piece.text[pos];
    pos -= piece.Length();
  }
  // Past the end, 0 is returned, which is neither a paragraph mark nor a surrogate.
  return 0;
}

const InkObject* RichText::InkAt(std::size_t pos) const {
  for (const Piece& piece : pieces_) {
    // Gives null for a position inside a text piece.
    if (pos < piece.Length()) return piece.ink.get();
    pos -= piece.Length();
  }
  return nullptr;
}

// Takes the last text piece starting before pos, else the first text piece at or after it, else
// the default; ink is skipped. Example: bold "ab", ink, plain "cd", pos 3 gives bold.
CharFormat RichText::FormatBefore(std::size_t pos) const {
  const Piece* before = nullptr;
  const Piece* after = nullptr;
  std::size_t start = 0;
  for (const Piece& piece : pieces_) {
    if (!piece.IsInk()) {
      if (start < pos) {
        before = &piece;
      } else if (after == nullptr) {
        after = &piece;
      }
    }
    start += piece.Length();
  }
  if (before != nullptr) return before->format;
  if (after != nullptr) return after->format;
  return CharFormat{};
}

RichText RichText::Slice(std::size_t pos, std::size_t length) const {
  RichText out;
  // Out-of-range arguments are clamped, so a slice past the end is empty.
  pos = std::min(pos, length_);
  length = std::min(length, length_ - pos);
  std::size_t start = 0;
  for (const Piece& piece : pieces_) {
    if (start >= pos + length) break;
    const std::size_t end = start + piece.Length();
    if (end > pos && start < pos + length) {
      const std::size_t from = std::max(pos, start) - start;
      const std::size_t to = std::min(pos + length, end) - start;
      // Ink pieces copy the shared pointer; the slice shares the object.
      out.pieces_.push_back(Piece{piece.format, piece.text.substr(from, to - from), piece.ink});
      out.length_ += to - from;
    }
    start = end;
  }
  out.Normalize();
  return out;
}

std::size_t RichText::SplitAt(std::size_t pos) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    // pos is already a boundary; returns the index of the piece that starts there.
    if (start == pos) return i;
    const std::size_t end = start + pieces_[i].Length();
    if (pos < end) {
      // Ink pieces are one position long, so only text pieces split.
      Piece tail{pieces_[i].format, pieces_[i].text.substr(pos - start), nullptr};
      pieces_[i].text.resize(pos - start);
      pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
    start = end;
  }
  // pos at or past the end returns size, the append position.
  return pieces_.size();
}

void RichText::Insert(std::size_t pos, const RichText& other) {
  if (other.IsEmpty()) return;
  pos = std::min(pos, length_);
  // Typing: text in the format of the run it lands in (or ends) goes into that run.
  if (other.pieces_.size() == 1 && !other.pieces_[0].IsInk()) {
    std::size_t start = 0;
    for (Piece& piece : pieces_) {
      const std::size_t end = start + piece.Length();
      if (pos <= end && !piece.IsInk() && piece.format == other.pieces_[0].format) {
        piece.text.insert(pos - start, other.pieces_[0].text);
        length_ += other.length_;
        return;
      }
      // Once a run extends past pos, no later run can hold it.
      if (end > pos) break;
      start = end;
    }
  }
  const std::size_t at = SplitAt(pos);
  pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(at), other.pieces_.begin(), other.pieces_.end());
  length_ += other.length_;
  // Joins the inserted pieces with their new neighbours and drops any empty piece.
  JoinAround(at, at + other.pieces_.size());
}

void RichText::Erase(std::size_t pos, std::size_t length) {
  pos = std::min(pos, length_);
  length = std::min(length, length_ - pos);
  if (length == 0) return;
  // Deleting inside one run that keeps some of its text changes only that run.
  std::size_t start = 0;
  for (Piece& piece : pieces_) {
    const std::size_t end = start + piece.Length();
    if (pos < end) {
      // Only when the whole range lies in one text run that keeps at least one unit.
      if (!piece.IsInk() && pos + length <= end && length < piece.Length()) {
        piece.text.erase(pos - start, length);
        length_ -= length;
        return;
      }
      break;
    }
    start = end;
  }
  const std::size_t first = SplitAt(pos);
  // The second split happens after the first, so its index already counts the piece the first
  // split added.
  const std::size_t last = SplitAt(pos + length);
  pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                pieces_.begin() + static_cast<std::ptrdiff_t>(last));
  length_ -= length;
  // Lets the two pieces that are now adjacent join when their formats match.
  JoinAround(first, first);
}

RichText RichText::WithFormat(unsigned mask, const CharFormat& format) const {
  RichText out = *this;
  for (Piece& piece : out.pieces_) {
    // Ink pieces keep their default format.
    if (!piece.IsInk()) piece.format = Merged(piece.format, format, mask);
  }
  out.Normalize();
  return out;
}

std::vector<ParagraphView> RichText::Paragraphs() const {
  // Always returns at least one paragraph, even for empty content.
  std::vector<ParagraphView> out(1);
  std::size_t start = 0;
  for (const Piece& piece : pieces_) {
    if (piece.IsInk()) {
      out.back().runs.push_back(RunView{start, piece.format, std::u16string_view(piece.text), piece.ink.get()});
      ++start;
      out.back().end = start;
      continue;
    }
    std::u16string_view rest(piece.text);
    std::size_t pos = start;
    while (!rest.empty()) {
      const std::size_t mark = rest.find(kParagraphMark);
      const std::u16string_view part = rest.substr(0, mark);
      if (!part.empty()) out.back().runs.push_back(RunView{pos, piece.format, part, nullptr});
      pos += part.size();
      out.back().end = pos;
      if (mark == std::u16string_view::npos) break;
      // The mark takes one position that no run covers; end stops before it and the next paragraph
      // starts after it.
      out.back().has_mark = true;
      ++pos;
      out.push_back(ParagraphView{pos, pos, false, {}});
      rest.remove_prefix(mark + 1);
    }
    start += piece.Length();
  }
  return out;
}

void RichText::JoinAround(std::size_t first, std::size_t last) {
  // Only the changed pieces and their two neighbours can be empty or joinable.
  const std::size_t begin = first > 0 ? first - 1 : 0;
  const std::size_t end = std::min(last + 1, pieces_.size());
  std::size_t out = begin;
  for (std::size_t i = begin; i < end; ++i) {
    Piece& piece = pieces_[i];
    if (piece.text.empty()) continue;
    // Joins into the last kept piece when both are text in the same format.
    if (out > begin && !piece.IsInk() && !pieces_[out - 1].IsInk() && pieces_[out - 1].format == piece.format) {
      pieces_[out - 1].text += piece.text;
      continue;
    }
    if (out != i) pieces_[out] = std::move(piece);
    ++out;
  }
  // Removes the slots freed by skipping and joining.
  pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(out), pieces_.begin() + static_cast<std::ptrdiff_t>(end));
}

void RichText::Normalize() {
  std::vector<Piece> joined;
  joined.reserve(pieces_.size());
  for (Piece& piece : pieces_) {
    if (piece.text.empty()) continue;
    if (!piece.IsInk() && !joined.empty() && !joined.back().IsInk() && joined.back().format == piece.format) {
      joined.back().text += piece.text;
    } else {
      joined.push_back(std::move(piece));
    }
  }
  pieces_ = std::move(joined);
}

bool operator==(const RichText& a, const RichText& b) {
  if (a.length_ != b.length_ || a.pieces_.size() != b.pieces_.size()) return false;
  for (std::size_t i = 0; i < a.pieces_.size(); ++i) {
    const Piece& x = a.pieces_[i];
    const Piece& y = b.pieces_[i];
    if (x.IsInk() != y.IsInk() || x.text != y.text) return false;
    // Ink pieces are compared by object value and their format is ignored; text pieces are
    // compared by format.
    if (x.IsInk() ? !(*x.ink == *y.ink) : !(x.format == y.format)) return false;
  }
  return true;
}

}  // namespace ink
