#include "platform/ink/rtf_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/vector_mask.h"
#include "platform/base/wide_text.h"
#include "platform/ink/ink_codec.h"
#include "platform/ink/plain_text.h"
#include "platform/ink/plain_text_internal.h"
#include "platform/ink/rtf_lexer_internal.h"

namespace ink {
namespace {

using rtf::Lexer;
using rtf::Token;

constexpr std::size_t kMaxGroupDepth = 128;
constexpr UINT kStreamCodePage = 1252;
constexpr int kMaxUnicodeSkip = 255;
constexpr char16_t kSoftHyphen = 0x00AD;

// Where the text of a group goes.
enum class Dest {
  kBody,         // the document's text
  kSkip,         // nothing: tables, pictures, fields' codes, unknown ignorable groups
  kColourTable,  // \colortbl entries
  kInk,          // hex digits of one of our ink objects
};

struct Group {
  Dest dest = Dest::kBody;
  Dest upr_dest = Dest::kSkip;  // where a \ud group inside \upr sends its text
  CharFormat format;
  bool hidden = false;
  int unicode_skip = 1;     // \ucN: fallback characters after each \uN
  bool ignorable = false;   // \* seen; the next control word names the destination
  bool starts_ink = false;  // this group is an ink object
};

enum class Action {
  kSkipDest,
  kChar,
  kParagraph,
  kLineBreak,
  kTab,
  kBold,
  kItalic,
  kUnderline,
  kUnderlineNone,
  kFontSize,
  kColour,
  kPlain,
  kHidden,
  kUnicode,
  kUnicodeSkip,
  kAnsiCodePage,
  kColourTable,
  kRed,
  kGreen,
  kBlue,
  kInk,
  kUpr,
  kUd,
};

struct WordAction {
  Action action;
  char16_t ch = 0;
};

// The control words the reader knows, in open addressing: a note names a
// few dozen words, each looked up with one hash of a few letters and
// usually one comparison.
class WordTable {
 public:
  WordTable(std::initializer_list<std::pair<std::string_view, WordAction>> words) {
    for (const auto& [word, action] : words) {
      std::size_t slot = Hash(word);
      while (!slots_[slot].word.empty()) slot = (slot + 1) % kSlots;
      slots_[slot] = Slot{word, action};
    }
  }

  // The word's action; null for a word the reader does not know.
  const WordAction* Find(std::string_view word) const {
    if (word.empty()) return nullptr;
    for (std::size_t slot = Hash(word);; slot = (slot + 1) % kSlots) {
      const Slot& entry = slots_[slot];
      if (entry.word.empty()) return nullptr;
      if (entry.word == word) return &entry.action;
    }
  }

 private:
  static constexpr std::size_t kSlots = 512;  // a power of two, well over the number of words

  // FNV-1a: control words are short.
  static std::size_t Hash(std::string_view word) {
    std::uint32_t hash = 2166136261u;
    for (const char c : word) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return hash % kSlots;
  }

  struct Slot {
    std::string_view word;  // empty: a free slot
    WordAction action{Action::kSkipDest};
  };
  std::array<Slot, kSlots> slots_{};
};

const WordTable& Words() {
  static const auto* words = new WordTable{
      // Destinations whose text is not the document's text.
      {"fonttbl", {Action::kSkipDest}}, {"filetbl", {Action::kSkipDest}}, {"stylesheet", {Action::kSkipDest}},
      {"listtable", {Action::kSkipDest}}, {"listoverridetable", {Action::kSkipDest}},
      {"revtbl", {Action::kSkipDest}}, {"rsidtbl", {Action::kSkipDest}}, {"info", {Action::kSkipDest}},
      {"pict", {Action::kSkipDest}}, {"object", {Action::kSkipDest}}, {"objdata", {Action::kSkipDest}},
      {"header", {Action::kSkipDest}}, {"headerl", {Action::kSkipDest}}, {"headerr", {Action::kSkipDest}},
      {"headerf", {Action::kSkipDest}}, {"footer", {Action::kSkipDest}}, {"footerl", {Action::kSkipDest}},
      {"footerr", {Action::kSkipDest}}, {"footerf", {Action::kSkipDest}}, {"footnote", {Action::kSkipDest}},
      {"annotation", {Action::kSkipDest}}, {"atnid", {Action::kSkipDest}}, {"atnauthor", {Action::kSkipDest}},
      {"fldinst", {Action::kSkipDest}}, {"xe", {Action::kSkipDest}}, {"tc", {Action::kSkipDest}},
      {"txe", {Action::kSkipDest}}, {"rxe", {Action::kSkipDest}}, {"bkmkstart", {Action::kSkipDest}},
      {"bkmkend", {Action::kSkipDest}}, {"pn", {Action::kSkipDest}}, {"pntxta", {Action::kSkipDest}},
      {"pntxtb", {Action::kSkipDest}}, {"shp", {Action::kSkipDest}}, {"shpinst", {Action::kSkipDest}},
      {"shppict", {Action::kSkipDest}}, {"nonshppict", {Action::kSkipDest}}, {"template", {Action::kSkipDest}},
      {"docvar", {Action::kSkipDest}}, {"generator", {Action::kSkipDest}}, {"themedata", {Action::kSkipDest}},
      {"colorschememapping", {Action::kSkipDest}}, {"latentstyles", {Action::kSkipDest}},
      {"datastore", {Action::kSkipDest}}, {"xmlnstbl", {Action::kSkipDest}}, {"mmathPr", {Action::kSkipDest}},
      {"private", {Action::kSkipDest}}, {"ftnsep", {Action::kSkipDest}}, {"ftnsepc", {Action::kSkipDest}},
      {"ftncn", {Action::kSkipDest}}, {"aftnsep", {Action::kSkipDest}}, {"aftnsepc", {Action::kSkipDest}},
      {"aftncn", {Action::kSkipDest}}, {"background", {Action::kSkipDest}}, {"pgdsctbl", {Action::kSkipDest}},
      // Special characters.
      {"emdash", {Action::kChar, 0x2014}}, {"endash", {Action::kChar, 0x2013}},
      {"emspace", {Action::kChar, 0x2003}}, {"enspace", {Action::kChar, 0x2002}},
      {"qmspace", {Action::kChar, 0x2005}}, {"bullet", {Action::kChar, 0x2022}},
      {"lquote", {Action::kChar, 0x2018}}, {"rquote", {Action::kChar, 0x2019}},
      {"ldblquote", {Action::kChar, 0x201C}}, {"rdblquote", {Action::kChar, 0x201D}},
      {"zwj", {Action::kChar, 0x200D}}, {"zwnj", {Action::kChar, 0x200C}},
      {"ltrmark", {Action::kChar, 0x200E}}, {"rtlmark", {Action::kChar, 0x200F}},
      // Breaks. Table cells read as tabs, rows and sections as paragraphs.
      {"par", {Action::kParagraph}}, {"sect", {Action::kParagraph}}, {"page", {Action::kParagraph}},
      {"row", {Action::kParagraph}}, {"nestrow", {Action::kParagraph}}, {"line", {Action::kLineBreak}},
      {"tab", {Action::kTab}}, {"cell", {Action::kTab}}, {"nestcell", {Action::kTab}},
      // Character formatting the note keeps.
      {"b", {Action::kBold}}, {"i", {Action::kItalic}}, {"ul", {Action::kUnderline}},
      {"uld", {Action::kUnderline}}, {"uldash", {Action::kUnderline}}, {"uldashd", {Action::kUnderline}},
      {"uldashdd", {Action::kUnderline}}, {"uldb", {Action::kUnderline}}, {"ulth", {Action::kUnderline}},
      {"ulw", {Action::kUnderline}}, {"ulwave", {Action::kUnderline}}, {"ulhwave", {Action::kUnderline}},
      {"ululdbwave", {Action::kUnderline}}, {"ulldash", {Action::kUnderline}}, {"ulthd", {Action::kUnderline}},
      {"ulthdash", {Action::kUnderline}}, {"ulnone", {Action::kUnderlineNone}}, {"fs", {Action::kFontSize}},
      {"cf", {Action::kColour}}, {"plain", {Action::kPlain}}, {"v", {Action::kHidden}},
      // Encoding.
      {"u", {Action::kUnicode}}, {"uc", {Action::kUnicodeSkip}}, {"ansicpg", {Action::kAnsiCodePage}},
      {"upr", {Action::kUpr}}, {"ud", {Action::kUd}},
      // Tables the reader uses, and our ink.
      {"colortbl", {Action::kColourTable}}, {"red", {Action::kRed}}, {"green", {Action::kGreen}},
      {"blue", {Action::kBlue}}, {"orvanink", {Action::kInk}},
  };
  return *words;
}

bool IsSupportedCodePage(std::int32_t code_page) {
  if (code_page <= 0) return false;  // 0 would mean the machine's code page
  WCHAR out = 0;
  return MultiByteToWideChar(static_cast<UINT>(code_page), 0, "A", 1, &out, 1) == 1;
}

// The character of each byte in a code page of one character per byte,
// kept for the last code page asked for on this thread.
const std::array<char16_t, 256>& ByteTable(UINT code_page) {
  thread_local UINT filled_for = 0;
  thread_local std::array<char16_t, 256> table{};
  if (filled_for != code_page) {
    for (int byte = 0; byte < 256; ++byte) {
      const char in = static_cast<char>(byte);
      WCHAR out = 0;
      table[static_cast<std::size_t>(byte)] = MultiByteToWideChar(code_page, 0, &in, 1, &out, 1) == 1 ? out : 0xFFFD;
    }
    filled_for = code_page;
  }
  return table;
}

int HexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

static_assert(std::endian::native == std::endian::little, "the block scans read hits from the low end");

// The position of the first byte below 0x20 from `from` on; text.size()
// when there is none. Sixteen bytes are tested at a time.
std::size_t NextControlByte(std::string_view text, std::size_t from) {
  using Bytes = std::uint8_t __attribute__((vector_size(16)));
  std::size_t pos = from;
  for (; pos + sizeof(Bytes) <= text.size(); pos += sizeof(Bytes)) {
    Bytes block;
    std::memcpy(&block, text.data() + pos, sizeof block);
    const Bytes hits = block < 0x20;
    std::uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    // A hit is a byte of all ones; the lowest one is the first (little-endian halves).
    if (halves[0] != 0) return pos + static_cast<std::size_t>(__builtin_ctzll(halves[0])) / 8;
    if (halves[1] != 0) return pos + 8 + static_cast<std::size_t>(__builtin_ctzll(halves[1])) / 8;
  }
  while (pos < text.size() && static_cast<std::uint8_t>(text[pos]) >= 0x20) ++pos;
  return pos;
}

constexpr std::size_t kTextBlock = 16;
using TextBytes = std::uint8_t __attribute__((vector_size(kTextBlock)));
using TextUnits = std::uint16_t __attribute__((vector_size(2 * kTextBlock)));

// Printable ASCII that stands for itself in the stream, up to 'z': the
// braces and the few bytes beside them ('|', '~', DEL) are left out, so
// that one range and the backslash tell the rest apart.
bool IsPlainAscii(std::uint8_t byte) { return byte >= 0x20 && byte <= 'z' && byte != '\\'; }

// How many of the kTextBlock bytes from `in` on are plain ASCII (as
// IsPlainAscii) before the first that is not.
std::size_t PlainAsciiInBlock(const std::uint8_t* in) {
  TextBytes block;
  std::memcpy(&block, in, sizeof block);
  // Outside 0x20..'z': the unsigned difference from 0x20 is 'z' - 0x1F or more.
  const TextBytes hits = (static_cast<TextBytes>(block - 0x20) >= 'z' - 0x1F) | (block == '\\');
  const unsigned bits = VectorMaskBits(static_cast<ByteVector>(hits));
  return bits == 0 ? kTextBlock : static_cast<std::size_t>(__builtin_ctz(bits));
}

// Writes kTextBlock ASCII bytes from `in` on to `out` as UTF-16,
// upper-cased when `upper`.
void WidenBlock(const std::uint8_t* in, bool upper, char16_t* out) {
  TextBytes bytes;
  std::memcpy(&bytes, in, sizeof bytes);
  if (upper) {
    // Lower-case letters are the bytes whose difference from 'a' is below 26.
    const TextBytes lower = static_cast<TextBytes>(bytes - 'a') < 26;
    bytes -= lower & 0x20;
  }
  const TextUnits units = __builtin_convertvector(bytes, TextUnits);
  std::memcpy(out, &units, sizeof units);
}

bool LooksLikeRtf(std::string_view bytes) {
  const std::size_t start = bytes.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos && bytes.substr(start, 5) == "{\\rtf";
}

}  // namespace

// The working buffers of a read, kept by PlainTextReader from one note to
// the next so that reading many notes does not allocate for each.
struct PlainTextReader::Buffers {
  std::vector<Group> groups;
  std::string pending_bytes;
  std::u16string pending_text;
  std::vector<COLORREF> colours;
  std::vector<std::uint8_t> ink_bytes;
  std::u16string plain;
  // The character of each byte in a code page of one character per byte,
  // as it is and upper-cased; 0: not filled yet.
  UINT table_page = 0;
  std::array<char16_t, 256> table{};
  UINT upper_table_page = 0;
  std::array<char16_t, 256> upper_table{};
};

namespace {

class Reader {
 public:
  Reader(std::string_view bytes, PlainTextReader::Buffers& buffers)
      : lexer_(bytes),
        groups_(buffers.groups),
        pending_bytes_(buffers.pending_bytes),
        pending_text_(buffers.pending_text),
        colours_(buffers.colours),
        ink_bytes_(buffers.ink_bytes),
        buffers_(buffers) {
    groups_.clear();
    pending_bytes_.clear();
    pending_text_.clear();
    colours_.clear();
    ink_bytes_.clear();
  }
  // Reads the plain text only: it goes to *plain as ToPlainText would give
  // it (each unit upper-cased by CharUpperOne when `upper`), and Run
  // returns empty content.
  Reader(std::string_view bytes, PlainTextReader::Buffers& buffers, std::u16string* plain, bool upper)
      : Reader(bytes, buffers) {
    plain_ = plain;
    upper_ = upper;
    // Room for the whole text at once: a note's text is not longer than its
    // stream. What *plain holds now is written over.
    plain_->resize(bytes.size() + kTextBlock);
  }

  RichText Run(RtfReadInfo& info);

 private:
  Group& Top() { return groups_.back(); }
  bool InText() { return overflow_ == 0 && Top().dest == Dest::kBody && !Top().hidden; }

  void PushGroup();
  void PopGroup();
  void OnWord(const Token& token);
  void OnSymbol(char symbol);
  void OnByte(std::uint8_t byte, bool from_hex);
  // A run of plain bytes: as OnByte for each, collected in one go.
  void OnText(std::string_view run);
  void EmitChar(char16_t c);
  void FlushBytes();
  void FlushText();
  bool OneBytePerCharacter() const { return code_page_ != CP_UTF8; }
  const std::array<char16_t, 256>& Table();
  const std::array<char16_t, 256>& UpperTable();
  // The plain text read straight: each decoded unit goes to *plain_ as
  // AppendPlainText would write it, without collecting the text first.
  bool CanReadTextStraight() {
    return plain_ != nullptr && !groups_.empty() && overflow_ == 0 && fallback_left_ == 0 && !Top().ignorable &&
           InText() && OneBytePerCharacter();
  }
  std::size_t ReadTextStraight(std::string_view bytes);
  void PlainUnit(char16_t c) {
    if (!upper_ || (c < 0x80 && (c < u'a' || c > u'z'))) {
      PlainUnitShown(c, c);
    } else {
      PlainUnitShown(c, c < 0x80 ? static_cast<char16_t>(c - 0x20) : CharUpperOne(c));
    }
  }
  void PlainByte(std::uint8_t byte) {
    if (plain_table_page_ != code_page_) {
      plain_table_ = &Table();
      shown_table_ = upper_ ? &UpperTable() : plain_table_;
      plain_table_page_ = code_page_;
    }
    PlainUnitShown((*plain_table_)[byte], (*shown_table_)[byte]);
  }
  void PlainUnitShown(char16_t c, char16_t shown);
  // Room for `units` more units of plain text at plain_used_.
  char16_t* PlainRoom(std::size_t units) {
    if (plain_->size() - plain_used_ < units) plain_->resize(2 * plain_->size() + units);
    return plain_->data() + plain_used_;
  }
  void StartInk();
  void FinishInk();
  COLORREF ColourAt(std::int32_t index) const;

  Lexer lexer_;
  RtfReadInfo* info_ = nullptr;
  std::vector<Group>& groups_;
  std::size_t overflow_ = 0;  // groups opened past kMaxGroupDepth; their content is skipped
  int fallback_left_ = 0;     // characters still to skip after a \uN
  UINT code_page_ = kStreamCodePage;

  std::string& pending_bytes_;  // text bytes not yet decoded (several may form one character)
  std::u16string& pending_text_;
  CharFormat pending_format_;
  RichText out_;
  // The plain text is written into *plain_, sized ahead: its first
  // plain_used_ units are the text so far.
  std::u16string* plain_ = nullptr;
  std::size_t plain_used_ = 0;
  bool upper_ = false;
  // The byte tables of plain_table_page_, as read and as written.
  UINT plain_table_page_ = 0;
  const std::array<char16_t, 256>* plain_table_ = nullptr;
  const std::array<char16_t, 256>* shown_table_ = nullptr;
  bool plain_ends_with_paragraph_ = false;
  // The last unit of plain text was a CR, in plain_cr_format_: a LF right
  // after it in the same format is the same paragraph mark.
  bool plain_after_cr_ = false;
  CharFormat plain_cr_format_;

  std::vector<COLORREF>& colours_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colour_set_ = false;

  std::vector<std::uint8_t>& ink_bytes_;
  int ink_high_nibble_ = -1;
  bool ink_valid_ = false;

  PlainTextReader::Buffers& buffers_;
};

RichText Reader::Run(RtfReadInfo& info) {
  info_ = &info;
  info.was_rtf = true;
  for (;;) {
    if (CanReadTextStraight()) lexer_.Skip(ReadTextStraight(lexer_.Rest()));
    const Token token = lexer_.Next();
    if (token.kind != Token::Kind::kText && token.kind != Token::Kind::kHexByte) FlushBytes();
    if (token.kind == Token::Kind::kEnd) break;
    if (token.kind == Token::Kind::kGroupStart) {
      fallback_left_ = 0;
      PushGroup();
      continue;
    }
    if (token.kind == Token::Kind::kGroupEnd) {
      fallback_left_ = 0;
      PopGroup();
      if (groups_.empty()) {
        info.complete = true;
        break;
      }
      continue;
    }
    if (groups_.empty() || overflow_ > 0) continue;
    std::string_view run = token.text;
    if (fallback_left_ > 0) {
      // Each byte of a run counts as one fallback character.
      if (token.kind != Token::Kind::kText) {
        --fallback_left_;
        continue;
      }
      const std::size_t dropped = std::min<std::size_t>(static_cast<std::size_t>(fallback_left_), run.size());
      run.remove_prefix(dropped);
      fallback_left_ -= static_cast<int>(dropped);
      if (run.empty()) continue;
    }
    if (Top().ignorable && token.kind != Token::Kind::kControlWord) {
      Top().ignorable = false;
      Top().dest = Dest::kSkip;
    }
    switch (token.kind) {
      case Token::Kind::kControlWord:
        OnWord(token);
        break;
      case Token::Kind::kControlSymbol:
        OnSymbol(token.symbol);
        break;
      case Token::Kind::kText:
        OnText(run);
        break;
      case Token::Kind::kHexByte:
        OnByte(token.byte, true);
        break;
      default:  // \bin data: only pictures and objects carry it
        if (Top().dest == Dest::kInk) ink_valid_ = false;
        break;
    }
  }
  // Input cut short: close what is open, keeping what was read.
  overflow_ = 0;
  while (!groups_.empty()) PopGroup();
  FlushText();
  if (plain_ != nullptr) {
    plain_->resize(plain_used_ - (plain_ends_with_paragraph_ ? 2 : 0));
    return {};
  }
  if (out_.Length() > 0 && out_.CharAt(out_.Length() - 1) == kParagraphMark) out_.Erase(out_.Length() - 1, 1);
  return std::move(out_);
}

void Reader::PushGroup() {
  if (groups_.empty()) {
    groups_.push_back(Group{});
    return;
  }
  if (overflow_ > 0 || groups_.size() >= kMaxGroupDepth) {
    ++overflow_;
    return;
  }
  Group child = Top();
  child.ignorable = false;
  child.starts_ink = false;
  if (child.dest == Dest::kInk) {  // ink data holds no groups
    ink_valid_ = false;
    child.dest = Dest::kSkip;
  }
  groups_.push_back(child);
}

void Reader::PopGroup() {
  if (overflow_ > 0) {
    --overflow_;
    return;
  }
  if (groups_.empty()) return;
  const bool ink = Top().starts_ink;
  groups_.pop_back();
  if (ink) FinishInk();
}

void Reader::OnWord(const Token& token) {
  Group& group = Top();
  if (group.dest == Dest::kInk) {
    ink_valid_ = false;
    return;
  }
  const WordAction* found = Words().Find(token.word);
  if (group.ignorable) {
    group.ignorable = false;
    if (found != nullptr && found->action == Action::kInk) {
      StartInk();
    } else if (found != nullptr && found->action == Action::kUd) {
      group.dest = group.upr_dest;
    } else {
      group.dest = Dest::kSkip;
    }
    return;
  }
  if (found == nullptr) return;  // unknown words change nothing
  const bool on = !token.has_param || token.param != 0;
  switch (found->action) {
    case Action::kSkipDest:
      group.dest = Dest::kSkip;
      break;
    case Action::kChar:
      EmitChar(found->ch);
      break;
    case Action::kParagraph:
      EmitChar(kParagraphMark);
      break;
    case Action::kLineBreak:
      EmitChar(kLineBreak);
      break;
    case Action::kTab:
      EmitChar(kTab);
      break;
    case Action::kBold:
      group.format.bold = on;
      break;
    case Action::kItalic:
      group.format.italic = on;
      break;
    case Action::kUnderline:
      group.format.underline = on;
      break;
    case Action::kUnderlineNone:
      group.format.underline = false;
      break;
    case Action::kFontSize:
      group.format.size = ClampFontSize(token.has_param ? token.param : 0);
      break;
    case Action::kColour:
      group.format.colour = ColourAt(token.has_param ? token.param : 0);
      break;
    case Action::kPlain:
      group.format = CharFormat{};
      group.hidden = false;
      break;
    case Action::kHidden:
      group.hidden = on;
      break;
    case Action::kUnicode:
      if (token.has_param) {
        std::int64_t value = token.param;
        if (value < 0) value += 0x10000;
        if (value >= 0 && value <= 0xFFFF) EmitChar(static_cast<char16_t>(value));
        fallback_left_ = group.unicode_skip;
      }
      break;
    case Action::kUnicodeSkip:
      if (token.has_param) group.unicode_skip = std::clamp<int>(token.param, 0, kMaxUnicodeSkip);
      break;
    case Action::kAnsiCodePage:
      if (token.has_param && IsSupportedCodePage(token.param)) code_page_ = static_cast<UINT>(token.param);
      break;
    case Action::kColourTable:
      group.dest = Dest::kColourTable;
      colours_.clear();
      red_ = green_ = blue_ = 0;
      colour_set_ = false;
      break;
    case Action::kRed:
    case Action::kGreen:
    case Action::kBlue:
      if (group.dest == Dest::kColourTable) {
        const int value = std::clamp<int>(token.has_param ? token.param : 0, 0, 255);
        (found->action == Action::kRed ? red_ : found->action == Action::kGreen ? green_ : blue_) =
            value;
        colour_set_ = true;
      }
      break;
    case Action::kInk:
      StartInk();
      break;
    case Action::kUpr:
      group.upr_dest = group.dest;
      group.dest = Dest::kSkip;
      break;
    case Action::kUd:
      group.dest = group.upr_dest;
      break;
  }
}

void Reader::OnSymbol(char symbol) {
  Group& group = Top();
  if (group.dest == Dest::kInk) {
    ink_valid_ = false;
    return;
  }
  switch (symbol) {
    case '*':
      group.ignorable = true;
      break;
    case '\\':
    case '{':
    case '}':
      EmitChar(static_cast<char16_t>(symbol));
      break;
    case '~':
      EmitChar(0x00A0);
      break;
    case '-':
      EmitChar(0x00AD);
      break;
    case '_':
      EmitChar(0x2011);
      break;
    case '\t':
      EmitChar(kTab);
      break;
    case '\r':
    case '\n':
      EmitChar(kParagraphMark);
      break;
    default:  // formula, index and other symbols carry no text
      break;
  }
}

void Reader::OnByte(std::uint8_t byte, bool from_hex) {
  switch (Top().dest) {
    case Dest::kBody:
      if (!InText()) return;
      if (!from_hex && byte < 0x20) {
        if (byte == '\t') EmitChar(kTab);
        return;
      }
      if (plain_ != nullptr && OneBytePerCharacter()) {
        PlainByte(byte);
      } else {
        pending_bytes_.push_back(static_cast<char>(byte));
      }
      break;
    case Dest::kColourTable:
      if (!from_hex && byte == ';') {
        colours_.push_back(colour_set_ ? RGB(static_cast<BYTE>(red_), static_cast<BYTE>(green_),
                                             static_cast<BYTE>(blue_))
                                       : kAutoColour);
        red_ = green_ = blue_ = 0;
        colour_set_ = false;
      }
      break;
    case Dest::kInk: {
      const int digit = from_hex ? -1 : HexDigit(byte);
      if (digit < 0) {
        if (from_hex || (byte != ' ' && byte != '\t')) ink_valid_ = false;
      } else if (ink_high_nibble_ < 0) {
        ink_high_nibble_ = digit;
      } else {
        ink_bytes_.push_back(static_cast<std::uint8_t>(ink_high_nibble_ * 16 + digit));
        ink_high_nibble_ = -1;
      }
      break;
    }
    case Dest::kSkip:
      break;
  }
}

void Reader::OnText(std::string_view run) {
  if (Top().dest != Dest::kBody) {
    for (const char c : run) OnByte(static_cast<std::uint8_t>(c), false);
    return;
  }
  if (!InText()) return;
  if (plain_ != nullptr && OneBytePerCharacter()) {
    ReadTextStraight(run);  // a run holds no brace or backslash: all of it is read
    return;
  }
  // Control bytes are dropped, a tab is a character of its own.
  std::size_t start = 0;
  for (std::size_t i = NextControlByte(run, 0); i < run.size(); i = NextControlByte(run, i + 1)) {
    const auto byte = static_cast<std::uint8_t>(run[i]);
    pending_bytes_.append(run.data() + start, i - start);
    if (byte == '\t') EmitChar(kTab);
    start = i + 1;
  }
  pending_bytes_.append(run.data() + start, run.size() - start);
}

void Reader::EmitChar(char16_t c) {
  FlushBytes();
  if (!InText()) return;
  if (plain_ != nullptr) {
    PlainUnit(c);
    return;
  }
  if (!pending_text_.empty() && pending_format_ != Top().format) FlushText();
  pending_format_ = Top().format;
  pending_text_.push_back(c);
}

// Decodes the bytes collected since the last control word in the document's
// code page; they were all read in the current group and format.
void Reader::FlushBytes() {
  if (pending_bytes_.empty()) return;
  if (groups_.empty()) {
    pending_bytes_.clear();
    return;
  }
  if (plain_ != nullptr) {  // only bytes of a code page of several bytes per character wait here
    for (const char16_t c : AnsiToWide(pending_bytes_, code_page_)) PlainUnit(c);
    pending_bytes_.clear();
    return;
  }
  if (!pending_text_.empty() && pending_format_ != Top().format) FlushText();
  pending_format_ = Top().format;
  if (!OneBytePerCharacter()) {
    pending_text_ += AnsiToWide(pending_bytes_, code_page_);
  } else {
    const std::array<char16_t, 256>& table = Table();
    const std::size_t start = pending_text_.size();
    pending_text_.resize(start + pending_bytes_.size());
    char16_t* out = pending_text_.data() + start;
    const auto* in = reinterpret_cast<const std::uint8_t*>(pending_bytes_.data());
    const std::size_t count = pending_bytes_.size();
    // Blocks of ASCII, the same in each of these code pages, are widened
    // without the table.
    constexpr std::size_t kBlock = 16;
    std::size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
      std::uint64_t halves[2];
      std::memcpy(halves, in + i, sizeof halves);
      if (((halves[0] | halves[1]) & 0x8080808080808080ull) == 0) {
        using Bytes = std::uint8_t __attribute__((vector_size(kBlock)));
        using Units = std::uint16_t __attribute__((vector_size(2 * kBlock)));
        Bytes bytes;
        std::memcpy(&bytes, in + i, sizeof bytes);
        const Units units = __builtin_convertvector(bytes, Units);
        std::memcpy(out + i, &units, sizeof units);
      } else {
        for (std::size_t k = 0; k < kBlock; ++k) out[i + k] = table[in[i + k]];
      }
    }
    for (; i < count; ++i) out[i] = table[in[i]];
  }
  pending_bytes_.clear();
}

void Reader::FlushText() {
  if (pending_text_.empty()) return;
  out_.AppendText(pending_text_, pending_format_);
  pending_text_.clear();
}

const std::array<char16_t, 256>& Reader::Table() {
  if (buffers_.table_page != code_page_) {
    buffers_.table = ByteTable(code_page_);
    buffers_.table_page = code_page_;
  }
  return buffers_.table;
}

const std::array<char16_t, 256>& Reader::UpperTable() {
  if (buffers_.upper_table_page != code_page_) {
    const std::array<char16_t, 256>& table = Table();
    for (std::size_t byte = 0; byte < table.size(); ++byte) buffers_.upper_table[byte] = CharUpperOne(table[byte]);
    buffers_.upper_table_page = code_page_;
  }
  return buffers_.upper_table;
}

// Reads the document's text from the start of `bytes` as the tokens would
// give it, for a code page of one character per byte: plain bytes, \'hh
// escapes, line ends (which mean nothing) and control bytes (dropped, but
// a tab). Printable ASCII, most of a note, goes sixteen bytes at a time.
// Stops before a brace, any other escape or the end; returns the number of
// bytes read.
std::size_t Reader::ReadTextStraight(std::string_view bytes) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t size = bytes.size();
  PlainRoom(size + kTextBlock);  // at most one unit for each byte read here, and a block's slack
  std::size_t i = 0;
  while (i < size) {
    // Plain ASCII, kept in locals while it lasts.
    char16_t* out = plain_->data();
    std::size_t used = plain_used_;
    const std::size_t start = i;
    for (;;) {
      std::size_t ascii = 0;
      if (size - i >= kTextBlock) {
        ascii = PlainAsciiInBlock(in + i);
        WidenBlock(in + i, upper_, out + used);  // units past the plain ones are not kept
      } else {
        for (; ascii < kTextBlock && i + ascii < size && IsPlainAscii(in[i + ascii]); ++ascii) {
          const std::uint8_t byte = in[i + ascii];
          out[used + ascii] = static_cast<char16_t>(upper_ && byte >= 'a' && byte <= 'z' ? byte - 0x20 : byte);
        }
      }
      i += ascii;
      used += ascii;
      if (ascii < kTextBlock || i == size) break;
    }
    if (i > start) {
      plain_used_ = used;
      plain_ends_with_paragraph_ = false;
      plain_after_cr_ = false;
    }
    if (i == size) break;
    // A byte that is not plain ASCII.
    const std::uint8_t byte = in[i];
    if (byte == '\\') {
      if (size - i < 4 || in[i + 1] != '\'' || HexDigit(in[i + 2]) < 0 || HexDigit(in[i + 3]) < 0) break;
      PlainByte(static_cast<std::uint8_t>(HexDigit(in[i + 2]) * 16 + HexDigit(in[i + 3])));
      i += 4;
    } else if (byte == '{' || byte == '}') {
      break;
    } else if (byte < 0x20) {
      if (byte == '\t') PlainUnit(kTab);
      ++i;
    } else {
      PlainByte(byte);
      ++i;
    }
  }
  return i;
}

// One unit as AppendPlainText treats it: paragraph marks (CR, LF, CR LF)
// and line breaks become CR LF, tabs stay, optional hyphens, ink marks and
// other control characters show nothing.
void Reader::PlainUnitShown(char16_t c, char16_t shown) {
  char16_t* out = PlainRoom(2);
  if (c >= 0x20 && c != kObjectMark && c != kSoftHyphen) {
    *out = shown;
    ++plain_used_;
    plain_ends_with_paragraph_ = false;
    plain_after_cr_ = false;
    return;
  }
  const bool second_half = c == u'\n' && plain_after_cr_ && plain_cr_format_ == Top().format;
  plain_after_cr_ = false;
  if (second_half) return;
  switch (c) {
    case u'\r':
      plain_after_cr_ = true;
      plain_cr_format_ = Top().format;
      [[fallthrough]];
    case u'\n':
    case kLineBreak:
      out[0] = u'\r';
      out[1] = u'\n';
      plain_used_ += 2;
      plain_ends_with_paragraph_ = c != kLineBreak;
      break;
    case kTab:
      *out = kTab;
      ++plain_used_;
      plain_ends_with_paragraph_ = false;
      break;
    case kSoftHyphen:
      plain_ends_with_paragraph_ = false;  // shows nothing, but is the content's last character
      break;
    default:
      break;
  }
}

void Reader::StartInk() {
  Group& group = Top();
  if (group.dest != Dest::kBody || group.hidden) {
    group.dest = Dest::kSkip;
    return;
  }
  group.dest = Dest::kInk;
  group.starts_ink = true;
  ink_bytes_.clear();
  ink_high_nibble_ = -1;
  ink_valid_ = true;
}

void Reader::FinishInk() {
  std::optional<InkObject> object;
  if (ink_valid_ && ink_high_nibble_ < 0) object = DecodeInk(ink_bytes_);
  ink_bytes_.clear();
  if (!object) {
    ++info_->ink_rejected;
    return;
  }
  FlushText();
  if (plain_ != nullptr) {
    // The ink shows nothing in plain text, but ends the content and
    // parts a CR before it from a LF after it.
    plain_ends_with_paragraph_ = false;
    plain_after_cr_ = false;
  } else {
    out_.AppendInk(std::move(*object));
  }
  ++info_->ink_objects;
}

COLORREF Reader::ColourAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= colours_.size()) return kAutoColour;
  return colours_[static_cast<std::size_t>(index)];
}

}  // namespace

RichText ReadRtf(std::string_view bytes, RtfReadInfo* info) {
  RtfReadInfo local;
  RtfReadInfo& result = info != nullptr ? *info : local;
  result = RtfReadInfo{};
  if (!LooksLikeRtf(bytes)) {
    result.complete = true;
    return FromPlainText(AnsiToWide(bytes, kStreamCodePage));
  }
  PlainTextReader::Buffers buffers;
  return Reader(bytes.substr(bytes.find('{')), buffers).Run(result);
}

PlainTextReader::PlainTextReader() : buffers_(std::make_unique<Buffers>()) {}
PlainTextReader::~PlainTextReader() = default;

const std::u16string& PlainTextReader::Read(std::string_view bytes) { return Read(bytes, false); }

const std::u16string& PlainTextReader::ReadUpperCased(std::string_view bytes) { return Read(bytes, true); }

const std::u16string& PlainTextReader::Read(std::string_view bytes, bool upper) {
  std::u16string& plain = buffers_->plain;
  if (!LooksLikeRtf(bytes)) {
    plain.clear();
    bool ends_with_paragraph = false;
    AppendPlainText(AnsiToWide(bytes, kStreamCodePage), &plain, &ends_with_paragraph);
    if (upper) CharUpperInPlace(plain);
    return plain;
  }
  // The reader writes over the last note's text, which it sizes to this
  // note's: only what this one adds is filled first.
  RtfReadInfo info;
  Reader(bytes.substr(bytes.find('{')), *buffers_, &plain, upper).Run(info);
  return plain;
}

std::u16string ReadRtfPlainText(std::string_view bytes) { return PlainTextReader().Read(bytes); }

}  // namespace ink
