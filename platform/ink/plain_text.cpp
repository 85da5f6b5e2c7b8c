#include "platform/ink/plain_text.h"

namespace ink {

namespace {
constexpr char16_t kSoftHyphen = 0x00AD;
}

std::u16string ToPlainText(const RichText& content) {
  std::u16string out;
  out.reserve(content.Length() + content.Length() / 16);
  for (const Piece& piece : content.Pieces()) {
    if (piece.IsInk()) continue;
    for (const char16_t c : piece.text) {
      if (c == kParagraphMark || c == kLineBreak) {
        out += u"\r\n";
      } else if (c != kSoftHyphen) {
        out.push_back(c);
      }
    }
  }
  return out;
}

RichText FromPlainText(std::u16string_view text, const CharFormat& format) {
  RichText out;
  out.AppendText(text, format);
  return out;
}

}  // namespace ink
