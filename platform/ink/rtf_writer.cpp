#include "platform/ink/rtf_writer.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/ink/ink_codec.h"

namespace ink {
namespace {

constexpr UINT kStreamCodePage = 1252;
constexpr std::size_t kInkHexLine = 64;  // bytes of ink data per line

// The 1252 byte of each character above 0x7F that has one, 0 otherwise.
const std::unordered_map<char16_t, std::uint8_t>& AnsiBytes() {
  static const auto* table = [] {
    auto* map = new std::unordered_map<char16_t, std::uint8_t>;
    for (int b = 0x80; b <= 0xFF; ++b) {
      const char byte = static_cast<char>(b);
      WCHAR c = 0;
      // emplace keeps the first byte when two bytes give the same character.
      if (MultiByteToWideChar(kStreamCodePage, 0, &byte, 1, &c, 1) == 1) map->emplace(c, static_cast<std::uint8_t>(b));
    }
    return map;
  }();
  return *table;
}

class Writer {
 public:
  std::string Run(const RichText& content);

 private:
  void Word(const char* word);
  void WordWithParam(const char* word, long param);
  void Literal(char c);
  void Char(char16_t c);
  void Format(const CharFormat& format);
  void Ink(const InkObject& object);
  int ColourIndex(COLORREF colour) const;

  std::string out_;
  bool need_delimiter_ = false;  // a control word was written last
  CharFormat state_;             // what the reader's format is at this point
  // The colour table entries after the automatic one, in order of first use; filled completely
  // before any output is written.
  std::vector<COLORREF> colours_;
};

std::string Writer::Run(const RichText& content) {
  for (const Piece& piece : content.Pieces()) {
    // Index 0 of the colour table is the automatic colour, so only explicit colours of text pieces
    // are collected here, each once.
    if (piece.IsInk() || piece.format.colour == kAutoColour) continue;
    bool known = false;
    for (COLORREF c : colours_) known = known || c == piece.format.colour;
    if (!known) colours_.push_back(piece.format.colour);
  }

  out_ = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 Tahoma;}}{\\colortbl ;";
  for (COLORREF c : colours_) {
    char entry[48];
    std::snprintf(entry, sizeof entry, "\\red%d\\green%d\\blue%d;", GetRValue(c), GetGValue(c), GetBValue(c));
    out_ += entry;
  }
  out_ += "}\r\n";
  Word("pard");
  Word("plain");
  Word("f0");
  // \plain has just reset character formatting, so the copy starts from the default format and
  // Format writes only what differs from it.
  state_ = CharFormat{};

  for (const Piece& piece : content.Pieces()) {
    if (piece.IsInk()) {
      Ink(*piece.ink);
      continue;
    }
    Format(piece.format);
    for (const char16_t c : piece.text) Char(c);
  }
  // The mark that closes the last paragraph; the reader drops it again.
  if (!content.IsEmpty()) Word("par");
  out_ += "}";
  return std::move(out_);
}

void Writer::Word(const char* word) {
  out_ += '\\';
  out_ += word;
  // A letter or digit written next would merge into the word, so Literal puts a space before it.
  need_delimiter_ = true;
}

void Writer::WordWithParam(const char* word, long param) {
  Word(word);
  // The number is appended directly: WordWithParam("fs", 24) gives \fs24, and a delimiter is still
  // pending.
  out_ += std::to_string(param);
}

void Writer::Literal(char c) {
  // The reader consumes this space as the end of the control word; it does not become text.
  if (need_delimiter_) out_ += ' ';
  need_delimiter_ = false;
  out_ += c;
}

void Writer::Char(char16_t c) {
  switch (c) {
    case kParagraphMark:
      Word("par");
      out_ += "\r\n";
      // The CRLF already ends the control word, so the next literal needs no space.
      need_delimiter_ = false;
      return;
    case kLineBreak:
      // \line and \tab leave the delimiter pending, because a following letter would extend the
      // word.
      Word("line");
      return;
    case kTab:
      Word("tab");
      return;
    case u'\\':
    case u'{':
    case u'}':
      // A backslash and one non-letter form a control symbol that ends by itself, so no delimiter
      // is pending afterwards.
      out_ += '\\';
      out_ += static_cast<char>(c);
      need_delimiter_ = false;
      return;
    case 0x00A0:
      out_ += "\\~";
      need_delimiter_ = false;
      return;
    case 0x00AD:
      out_ += "\\-";
      need_delimiter_ = false;
      return;
    case 0x2011:
      out_ += "\\_";
      need_delimiter_ = false;
      return;
    default:
      break;
  }
  if (c >= 0x20 && c < 0x7F) {
    Literal(static_cast<char>(c));
    return;
  }
  const auto& ansi = AnsiBytes();
  // \'hh has a fixed length, so no delimiter follows. For example, é is written as \'e9.
  if (const auto found = ansi.find(c); found != ansi.end()) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\'%02x", found->second);
    out_ += hex;
    need_delimiter_ = false;
    return;
  }
  // \uN takes a signed 16-bit number; one '?' follows for readers without Unicode.
  WordWithParam("u", c > 0x7FFF ? static_cast<long>(c) - 0x10000 : static_cast<long>(c));
  out_ += '?';
  need_delimiter_ = false;
}

void Writer::Format(const CharFormat& format) {
  // Only properties that differ from the copy are written, so consecutive pieces with equal format
  // produce no control words.
  if (format.bold != state_.bold) Word(format.bold ? "b" : "b0");
  if (format.italic != state_.italic) Word(format.italic ? "i" : "i0");
  if (format.underline != state_.underline) Word(format.underline ? "ul" : "ulnone");
  if (format.size != state_.size) WordWithParam("fs", format.size);
  // kAutoColour is never collected, so ColourIndex gives 0 for it.
  if (format.colour != state_.colour) WordWithParam("cf", ColourIndex(format.colour));
  state_ = format;
}

void Writer::Ink(const InkObject& object) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const std::vector<std::uint8_t> bytes = EncodeInk(object);
  out_ += "{\\*\\orvanink ";
  // Each byte becomes two lowercase hex digits. A CRLF comes before every 64th byte after the
  // first, so each line holds 128 digits.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % kInkHexLine == 0) out_ += "\r\n";
    out_ += kDigits[bytes[i] >> 4];
    out_ += kDigits[bytes[i] & 0xF];
  }
  out_ += '}';
  // The closing brace ends any word, so no delimiter is pending.
  need_delimiter_ = false;
}

int Writer::ColourIndex(COLORREF colour) const {
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    // Table entry 0 is the automatic colour, so the colour at position i is number i + 1.
    if (colours_[i] == colour) return static_cast<int>(i) + 1;
  }
  return 0;  // the automatic colour
}

}  // namespace

// A fresh Writer is made for each call, because Run moves its output buffer out.
std::string WriteRtf(const RichText& content) { return Writer().Run(content); }

}  // namespace ink
