#include "platform/ink/plain_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/ink/plain_text_internal.h"

namespace ink {

namespace {

constexpr char16_t kSoftHyphen = 0x00AD;

static_assert(std::endian::native == std::endian::little, "the block scans read hits from the low end");

// The position of the first character from `from` on that AppendPlainText
// does not copy as it is; text.size() when there is none. Eight characters
// are tested at a time.
std::size_t NextSpecial(std::u16string_view text, std::size_t from) {
  using Units = std::uint16_t __attribute__((vector_size(16)));
  std::size_t pos = from;
  for (; pos + 8 <= text.size(); pos += 8) {
    Units block;
    std::memcpy(&block, text.data() + pos, sizeof block);
    // The marks are compared as plain unsigned units: a char16_t operand
    // against the vector crashes clang 14.
    const Units hits = (block < 0x20) | (block == static_cast<std::uint16_t>(kObjectMark)) |
                       (block == static_cast<std::uint16_t>(kSoftHyphen));
    std::uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    // A hit is a unit of all ones; the lowest one is the first (little-endian halves).
    if (halves[0] != 0) return pos + static_cast<std::size_t>(__builtin_ctzll(halves[0])) / 16;
    if (halves[1] != 0) return pos + 4 + static_cast<std::size_t>(__builtin_ctzll(halves[1])) / 16;
  }
  for (; pos < text.size(); ++pos) {
    const char16_t c = text[pos];
    if (c < 0x20 || c == kObjectMark || c == kSoftHyphen) break;
  }
  return pos;
}

}  // namespace

std::u16string ToPlainText(const RichText& content) {
  std::u16string out;
  out.reserve(content.Length() + content.Length() / 16);
  for (const Piece& piece : content.Pieces()) {
    if (piece.IsInk()) continue;
    // Runs of characters that stay as they are are copied whole.
    const std::u16string& text = piece.text;
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (c != kParagraphMark && c != kLineBreak && c != kSoftHyphen) continue;
      out.append(text, run, i - run);
      if (c != kSoftHyphen) out += u"\r\n";
      run = i + 1;
    }
    out.append(text, run, text.size() - run);
  }
  return out;
}

void AppendPlainText(std::u16string_view text, std::u16string* out, bool* ends_with_paragraph) {
  // Runs of characters that stay as they are are copied whole.
  std::size_t run = 0;
  for (std::size_t i = NextSpecial(text, 0); i < text.size(); i = NextSpecial(text, i + 1)) {
    const char16_t c = text[i];
    out->append(text.data() + run, i - run);
    if (i > run) *ends_with_paragraph = false;
    run = i + 1;
    if (c == u'\r' || c == u'\n') {  // CR LF, CR and LF: one paragraph mark
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
        ++i;
        run = i + 1;
      }
      *out += u"\r\n";
      *ends_with_paragraph = true;
    } else if (c == kLineBreak) {
      *out += u"\r\n";
      *ends_with_paragraph = false;
    } else if (c == kTab) {
      out->push_back(c);
      *ends_with_paragraph = false;
    } else if (c == kSoftHyphen) {
      *ends_with_paragraph = false;  // shows nothing, but is the content's last character
    }
  }
  if (run < text.size()) {
    out->append(text.data() + run, text.size() - run);
    *ends_with_paragraph = false;
  }
}

RichText FromPlainText(std::u16string_view text, const CharFormat& format) {
  RichText out;
  out.AppendText(text, format);
  return out;
}

}  // namespace ink
