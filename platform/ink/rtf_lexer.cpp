#include "platform/ink/rtf_lexer_internal.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace ink::rtf {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes that end a run of text.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  for (const char c : {'\\', '{', '}', '\r', '\n'}) special[static_cast<unsigned char>(c)] = true;
  return special;
}();
bool IsSpecial(char c) { return kSpecial[static_cast<unsigned char>(c)]; }

static_assert(std::endian::native == std::endian::little, "the block scans read hits from the low end");

// The number of bytes from `from` before the first one that ends a run of
// text. Sixteen bytes are tested at a time: notes are mostly plain text.
std::size_t PlainRunLength(std::string_view input, std::size_t from) {
  using Bytes = unsigned char __attribute__((vector_size(16)));
  std::size_t pos = from;
  for (; pos + sizeof(Bytes) <= input.size(); pos += sizeof(Bytes)) {
    Bytes block;
    std::memcpy(&block, input.data() + pos, sizeof block);
    const Bytes hits = (block == '\\') | (block == '{') | (block == '}') | (block == '\r') | (block == '\n');
    std::uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    // A hit is a byte of all ones; the lowest one is the first (little-endian halves).
    if (halves[0] != 0) return pos + static_cast<std::size_t>(__builtin_ctzll(halves[0])) / 8 - from;
    if (halves[1] != 0) return pos + 8 + static_cast<std::size_t>(__builtin_ctzll(halves[1])) / 8 - from;
  }
  while (pos < input.size() && !IsSpecial(input[pos])) ++pos;
  return pos - from;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Token Lexer::Next() {
  while (pos_ < input_.size()) {
    const char c = input_[pos_];
    if (c == '\r' || c == '\n') {
      ++pos_;
      continue;
    }
    if (c == '{') {
      ++pos_;
      return Token{Token::Kind::kGroupStart};
    }
    if (c == '}') {
      ++pos_;
      return Token{Token::Kind::kGroupEnd};
    }
    if (c == '\\') {
      Token token = ReadControl();
      if (token.kind == Token::Kind::kEnd && pos_ < input_.size()) continue;  // dropped escape
      return token;
    }
    const std::size_t length = PlainRunLength(input_, pos_);
    Token token{Token::Kind::kText};
    token.text = input_.substr(pos_, length);
    pos_ += length;
    return token;
  }
  return Token{Token::Kind::kEnd};
}

// Reads what follows a backslash at pos_. Returns kEnd for an escape that
// carries nothing (a bad hex escape, a backslash at the very end).
Token Lexer::ReadControl() {
  ++pos_;  // the backslash
  if (pos_ >= input_.size()) return Token{Token::Kind::kEnd};
  const char c = input_[pos_];
  if (!IsLetter(c)) {
    ++pos_;
    if (c == '\'') {
      // Up to two hex digits; an escape with fewer is dropped with its digit.
      int value = 0;
      int digits = 0;
      while (digits < 2 && pos_ < input_.size() && HexValue(input_[pos_]) >= 0) {
        value = value * 16 + HexValue(input_[pos_]);
        ++pos_;
        ++digits;
      }
      if (digits < 2) return Token{Token::Kind::kEnd};
      Token token{Token::Kind::kHexByte};
      token.byte = static_cast<std::uint8_t>(value);
      return token;
    }
    Token token{Token::Kind::kControlSymbol};
    token.symbol = c;
    return token;
  }

  Token token{Token::Kind::kControlWord};
  const std::size_t start = pos_;
  while (pos_ < input_.size() && IsLetter(input_[pos_])) ++pos_;
  if (pos_ - start <= kMaxWordLength) token.word = input_.substr(start, pos_ - start);

  bool negative = false;
  if (pos_ + 1 < input_.size() && input_[pos_] == '-' && IsDigit(input_[pos_ + 1])) {
    negative = true;
    ++pos_;
  }
  if (pos_ < input_.size() && IsDigit(input_[pos_])) {
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    while (pos_ < input_.size() && IsDigit(input_[pos_])) {
      if (value <= kLimit) value = value * 10 + (input_[pos_] - '0');
      ++pos_;
    }
    if (value > kLimit) value = kLimit;
    token.has_param = true;
    token.param = static_cast<std::int32_t>(negative ? -value : value);
  }
  if (pos_ < input_.size() && input_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word

  if (token.word == "bin" && token.has_param) {
    const std::size_t wanted = token.param > 0 ? static_cast<std::size_t>(token.param) : 0;
    const std::size_t take = wanted < input_.size() - pos_ ? wanted : input_.size() - pos_;
    pos_ += take;
    Token binary{Token::Kind::kBinary};
    return binary;
  }
  return token;
}

}  // namespace ink::rtf
