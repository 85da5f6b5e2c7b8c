// Splits RTF bytes into tokens. Never reads past the end of its input and
// always moves forward, so a caller that loops until kEnd terminates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ink::rtf {

inline constexpr std::size_t kMaxWordLength = 32;

struct Token {
  enum class Kind { kEnd, kGroupStart, kGroupEnd, kControlWord, kControlSymbol, kHexByte, kText, kBinary };

  Kind kind = Kind::kEnd;
  std::string_view word;  // kControlWord: letters only; empty when longer than kMaxWordLength
  bool has_param = false;
  std::int32_t param = 0;  // saturates at the int32 range
  char symbol = 0;         // kControlSymbol
  std::uint8_t byte = 0;   // kHexByte
  std::string_view text;   // kText: a run of plain bytes, never empty
};

class Lexer {
 public:
  explicit Lexer(std::string_view input) : input_(input) {}

  // The next token. CR and LF between tokens are skipped (they carry no
  // meaning in RTF). Plain bytes come as one kText token for the whole run
  // up to the next brace, backslash, CR or LF. A hex escape without two hex digits is dropped; the data
  // of \binN (at most what is left) is skipped and reported as one kBinary token.
  Token Next();

  bool AtEnd() const { return pos_ >= input_.size(); }
  // The input not read yet, for a caller that reads some of it itself and
  // then skips what it read (at most Rest().size() bytes).
  std::string_view Rest() const { return input_.substr(pos_); }
  void Skip(std::size_t bytes) { pos_ += bytes < input_.size() - pos_ ? bytes : input_.size() - pos_; }

 private:
  Token ReadControl();

  std::string_view input_;
  std::size_t pos_ = 0;
};

}  // namespace ink::rtf
