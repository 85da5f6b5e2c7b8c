/*
 * Turns vCard text into contacts. SplitLines cuts the text into numbered physical lines, and
 * CardReader joins folded and soft-broken lines into logical ones. Each logical line is parsed
 * into a Property and routed by HandleLine, which builds one Contact between BEGIN:VCARD and
 * END:VCARD; only the kept properties have their values decoded to UTF-16. The first fault marks
 * the card bad, so everything up to its END is ignored and no contact is produced. FinishCard
 * derives the filing and full names and drops a card that has neither a name nor a company.
 */
#include "tools/common/vcard.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/base/codepage.h"
#include "tools/common/utf8_check.h"

namespace vcard {
namespace {

// The cast to unsigned char keeps bytes above 127 out of toupper's negative range.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Only spaces and tabs are removed; line-break characters are never present here.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

struct PhysicalLine {
  std::string_view text;
  int number = 0;
};

std::vector<PhysicalLine> SplitLines(std::string_view text) {
  std::vector<PhysicalLine> lines;
  std::size_t start = 0;
  int number = 1;
  while (start < text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    lines.push_back({text.substr(start, end - start), number++});
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

// The position of the first `c` outside double quotes; npos when none.
std::size_t FindUnquoted(std::string_view text, char c) {
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Quotes only toggle and have no escape, so after an unmatched quote no later c is found.
    if (text[i] == '"') quoted = !quoted;
    else if (text[i] == c && !quoted) return i;
  }
  return std::string_view::npos;
}

// Always returns at least one part: "a;;b" gives "a", "", "b", and "a;" gives "a", "".
std::vector<std::string_view> SplitUnquoted(std::string_view text, char c) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = FindUnquoted(text, c);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

// One property line: NAME;params:value.
struct Property {
  std::string name;                // upper case, group prefix removed
  std::vector<std::string> types;  // TYPE values and bare parameters, upper case
  std::string encoding;            // upper case; empty for none
  std::string charset;             // upper case; empty for none
  // A view into the logical line given to ParseProperty, valid only while that string lives; it is
  // not trimmed.
  std::string_view value;
};

// Bare parameter words that name an encoding rather than a type.
bool IsEncodingWord(const std::string& word) {
  return word == "QUOTED-PRINTABLE" || word == "BASE64" || word == "B" || word == "8BIT" || word == "7BIT";
}

// Fails when there is no unquoted colon or the name is empty, and leaves *out untouched in that
// case. A bare word becomes the encoding or a type, TYPE lists are split at commas, and any other
// keyed parameter is dropped.
bool ParseProperty(std::string_view line, Property* out) {
  const std::size_t colon = FindUnquoted(line, ':');
  if (colon == std::string_view::npos) return false;
  const std::vector<std::string_view> head = SplitUnquoted(line.substr(0, colon), ';');
  std::string_view name = Trim(head[0]);
  // The group prefix ends at the last dot, so "item1.TEL" becomes TEL.
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  if (name.empty()) return false;
  Property p;
  p.name = Upper(name);
  for (std::size_t i = 1; i < head.size(); ++i) {
    const std::string_view param = Trim(head[i]);
    const std::size_t eq = param.find('=');
    if (eq == std::string_view::npos) {
      const std::string word = Upper(param);
      if (IsEncodingWord(word)) p.encoding = word;
      else if (!word.empty()) p.types.push_back(word);
      continue;
    }
    const std::string key = Upper(Trim(param.substr(0, eq)));
    std::string_view value = Trim(param.substr(eq + 1));
    // Surrounding quotes are removed only when both are present.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (key == "TYPE") {
      for (std::string_view t : SplitUnquoted(value, ','))
        if (!Trim(t).empty()) p.types.push_back(Upper(Trim(t)));
    } else if (key == "ENCODING") {
      p.encoding = Upper(value);
    } else if (key == "CHARSET") {
      p.charset = Upper(value);
    }
  }
  p.value = line.substr(colon + 1);
  *out = std::move(p);
  return true;
}

bool HasType(const Property& p, std::string_view type) {
  return std::find(p.types.begin(), p.types.end(), type) != p.types.end();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Quoted-printable: =XX escapes; a lone '=' at the end is a soft line break.
bool DecodeQuotedPrintable(std::string_view in, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '=') {
      out->push_back(in[i]);
      continue;
    }
    if (i + 1 == in.size()) break;  // soft break at the very end
    // An '=' followed by only one character cannot be a full escape.
    if (i + 2 >= in.size()) return false;
    const int hi = HexDigit(in[i + 1]);
    const int lo = HexDigit(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

// The error text, or nullopt when the bytes became *text.
std::optional<std::string> DecodeText(const Property& p, bool lenient_charset, std::u16string* text) {
  std::string bytes;
  // Only quoted-printable is decoded; BASE64 and B fall through to the unsupported-encoding error.
  if (p.encoding == "QUOTED-PRINTABLE") {
    if (!DecodeQuotedPrintable(p.value, &bytes)) return "bad quoted-printable escape in " + p.name;
  } else if (p.encoding.empty() || p.encoding == "8BIT" || p.encoding == "7BIT") {
    bytes.assign(p.value);
  } else {
    return "unsupported encoding " + p.encoding + " in " + p.name;
  }
  // With no charset on a lenient (version 2.1) card, bytes that are not UTF-8 fall back to code
  // page 1252. An explicit UTF-8 charset never falls back.
  if (p.charset.empty() || p.charset == "UTF-8") {
    if (IsValidUtf8(bytes)) {
      *text = Utf8ToWide(bytes);
      return std::nullopt;
    }
    // Version 2.1 cards without a charset were written in the machine's
    // code page.
    if (!lenient_charset || !p.charset.empty()) return "text of " + p.name + " is not valid UTF-8";
    *text = AnsiToWide(bytes, 1252);
    return std::nullopt;
  }
  UINT code_page = 0;
  // Charset names map to Windows code page identifiers, and any name outside these six is
  // rejected.
  if (p.charset == "ISO-8859-1" || p.charset == "LATIN1") code_page = 28591;
  else if (p.charset == "WINDOWS-1252" || p.charset == "CP1252") code_page = 1252;
  else if (p.charset == "US-ASCII" || p.charset == "ASCII") code_page = 20127;
  else return "unsupported character set " + p.charset + " in " + p.name;
  *text = AnsiToWide(bytes, code_page);
  return std::nullopt;
}

// Splits a structured value at ';' and undoes the backslash escapes
// (\\ \, \; \n \N) in each part.
std::vector<std::u16string> Components(const std::u16string& value) {
  // The list starts with one empty part, so an empty value still yields a part 0 for callers to
  // index. For example, "Doe;Jane;;;" gives "Doe", "Jane", "", "", "".
  std::vector<std::u16string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char16_t c = value[i];
    // An escaped ";" never splits, any other escaped character stands for itself, and a trailing
    // lone backslash is kept.
    if (c == u'\\' && i + 1 < value.size()) {
      const char16_t next = value[++i];
      parts.back().push_back(next == u'n' || next == u'N' ? u'\n' : next);
    } else if (c == u';') {
      parts.emplace_back();
    } else {
      parts.back().push_back(c);
    }
  }
  // Only spaces are trimmed, not tabs.
  for (auto& part : parts) {
    while (!part.empty() && part.front() == u' ') part.erase(part.begin());
    while (!part.empty() && part.back() == u' ') part.pop_back();
  }
  return parts;
}

// Uses the same escape rules as Components but does not split, so "a\,b;c" becomes "a,b;c".
std::u16string Unescaped(const std::u16string& value) {
  // A plain value keeps its semicolons.
  std::u16string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == u'\\' && i + 1 < value.size()) {
      const char16_t next = value[++i];
      out.push_back(next == u'n' || next == u'N' ? u'\n' : next);
    } else {
      out.push_back(value[i]);
    }
  }
  while (!out.empty() && out.front() == u' ') out.erase(out.begin());
  while (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

// A state machine over logical lines. Parse uses a fresh instance for each text because Read moves
// result_ out.
class CardReader {
 public:
  // A logical line is handled only when the next non-continuation line or the end of the text
  // arrives. Its number is that of its first physical line, so problems point at where the
  // property starts.
  ParseResult Read(std::string_view text) {
    const std::vector<PhysicalLine> lines = SplitLines(text);
    std::string logical;
    int logical_line = 0;
    bool have_logical = false;
    for (const PhysicalLine& line : lines) {
      // The have_logical check means the very first line can never be a continuation, even if it
      // starts with a blank.
      if (have_logical && ContinuesLogical(logical, line.text)) {
        AppendContinuation(&logical, line.text);
        continue;
      }
      if (have_logical) HandleLine(logical, logical_line);
      logical.assign(line.text);
      logical_line = line.number;
      have_logical = true;
    }
    if (have_logical) HandleLine(logical, logical_line);
    // A card still open at the end of the text is reported against its BEGIN line.
    if (in_card_ && !card_bad_) Skip(card_line_, "card has no END:VCARD");
    return std::move(result_);
  }

 private:
  // A quoted-printable value ending in '=' goes on on the next line;
  // otherwise a line starting with a blank continues the one before.
  bool ContinuesLogical(const std::string& logical, std::string_view next) const {
    // The soft break is checked first, so a quoted-printable value ending in '=' takes in the next
    // line even when that line is not indented.
    if (EndsInSoftBreak(logical)) return true;
    return !next.empty() && (next.front() == ' ' || next.front() == '\t');
  }

  // QUOTED-PRINTABLE may appear anywhere before the first unquoted colon, either as
  // ENCODING=QUOTED-PRINTABLE or as the bare word.
  static bool EndsInSoftBreak(const std::string& logical) {
    if (logical.empty() || logical.back() != '=') return false;
    const std::size_t colon = FindUnquoted(logical, ':');
    return colon != std::string::npos && Upper(std::string_view(logical).substr(0, colon)).find("QUOTED-PRINTABLE") !=
                                             std::string::npos;
  }

  // Folding uses version_21_ as set by an already-handled VERSION line, so before that line a card
  // is folded the 3.0 way. For example, "FN:John" followed by " Smith" gives "FN:JohnSmith" under
  // 3.0 and "FN:John Smith" under 2.1.
  void AppendContinuation(std::string* logical, std::string_view next) const {
    if (EndsInSoftBreak(*logical)) {
      logical->pop_back();  // the '=' of the soft break
      logical->append(next);
      return;
    }
    // Version 3.0 folding removes the line break and one blank; 2.1 folding
    // only the line break.
    logical->append(version_21_ ? next : next.substr(1));
  }

  // Closes the card without emitting its contact and counts it as skipped.
  void Skip(int line, std::string message) {
    result_.problems.push_back(Problem{line, std::move(message), true});
    in_card_ = false;
    card_bad_ = false;
  }

  void HandleLine(const std::string& line, int number) {
    if (Trim(line).empty()) return;
    Property p;
    const bool parsed = ParseProperty(line, &p);
    // The upper-cased, trimmed value is needed only for the BEGIN and END checks.
    const std::string value = parsed ? Upper(Trim(p.value)) : std::string();
    if (parsed && p.name == "BEGIN" && value == "VCARD") {
      // A new BEGIN inside an open card drops that card; a card already marked bad is not reported
      // again.
      if (in_card_ && !card_bad_)
        Skip(number, "card starting at line " + std::to_string(card_line_) + " has no END:VCARD");
      in_card_ = true;
      card_bad_ = false;
      card_line_ = number;
      version_21_ = false;
      // Every piece of per-card state is reset here, so nothing leaks from the previous card.
      contact_ = Contact{};
      contact_.line = number;
      full_name_.clear();
      email_is_pref_ = false;
      return;
    }
    if (parsed && p.name == "END" && value == "VCARD") {
      // A stray END is reported, but with card_skipped false because no card is lost.
      if (!in_card_) {
        result_.problems.push_back(Problem{number, "END:VCARD without BEGIN:VCARD", false});
        return;
      }
      // A bad card closes silently because its fault was already reported.
      const bool bad = card_bad_;
      in_card_ = false;
      card_bad_ = false;
      if (!bad) FinishCard(number);
      return;
    }
    if (!in_card_) {
      result_.problems.push_back(Problem{number, "text outside a card ignored", false});
      return;
    }
    // Lines of a bad card are ignored until its END or a new BEGIN.
    if (card_bad_) return;
    if (!parsed) return MarkBad(number, "line is not a property (no ':')");
    if (const auto error = TakeProperty(p); error.has_value()) MarkBad(number, *error);
  }

  // Only a card's first fault is recorded, since HandleLine returns early once card_bad_ is set.
  void MarkBad(int line, std::string message) {
    result_.problems.push_back(Problem{line, std::move(message), true});
    card_bad_ = true;  // the rest of the card is read up to its END and dropped
  }

  std::optional<std::string> TakeProperty(const Property& p) {
    if (p.name == "VERSION") {
      const std::string v(Trim(p.value));
      // The value is compared after trimming, so "2.10" and any other version are rejected.
      if (v != "2.1" && v != "3.0" && v != "4.0") return "unsupported vCard version " + v;
      version_21_ = v == "2.1";
      return std::nullopt;
    }
    // Other properties are skipped before decoding, so an unsupported encoding in them, such as
    // BASE64, does not spoil the card.
    static const char* const kKept[] = {"FN", "N", "ORG", "TITLE", "EMAIL", "TEL"};
    if (std::find_if(std::begin(kKept), std::end(kKept), [&](const char* k) { return p.name == k; }) ==
        std::end(kKept))
      return std::nullopt;
    std::u16string text;
    if (auto error = DecodeText(p, version_21_, &text); error.has_value()) return error;
    if (p.name == "FN") {
      full_name_ = Unescaped(text);
    } else if (p.name == "N") {
      const auto parts = Components(text);
      // Components always returns part 0, which holds the last name; when N appears more than
      // once, the last one wins.
      contact_.last_name = parts[0];
      contact_.first_name = parts.size() > 1 ? parts[1] : u"";
    } else if (p.name == "ORG") {
      // Only the first component, the organization name, is kept.
      contact_.company = Components(text)[0];
    } else if (p.name == "TITLE") {
      contact_.job_title = Unescaped(text);
    } else if (p.name == "EMAIL") {
      const bool pref = HasType(p, "PREF");
      // The first EMAIL is kept and is replaced once by the first one marked PREF. For example, a,
      // then PREF b, then PREF c leaves b.
      if (contact_.email.empty() || (pref && !email_is_pref_)) {
        contact_.email = Unescaped(text);
        email_is_pref_ = pref;
      }
    } else if (p.name == "TEL") {
      TakePhone(p, Unescaped(text));
    }
    return std::nullopt;
  }

  // CELL beats WORK, and WORK beats HOME, so TEL;TYPE=WORK,CELL goes to mobile. A typed number
  // whose field is already filled is dropped rather than placed elsewhere. Types such as VOICE are
  // treated like no type, and an untyped number is dropped when all three fields are filled.
  void TakePhone(const Property& p, const std::u16string& number) {
    if (number.empty() || HasType(p, "FAX") || HasType(p, "PAGER")) return;
    auto fill = [&](std::u16string& field) {
      if (field.empty()) field = number;
    };
    if (HasType(p, "CELL")) return fill(contact_.mobile_phone);
    if (HasType(p, "WORK")) return fill(contact_.business_phone);
    if (HasType(p, "HOME")) return fill(contact_.home_phone);
    for (std::u16string* field : {&contact_.mobile_phone, &contact_.home_phone, &contact_.business_phone}) {
      if (field->empty()) {
        *field = number;
        return;
      }
    }
  }

  // For example, N:Doe;Jane with no FN gives "Doe, Jane" and "Jane Doe", while a card with only an
  // ORG gets the company as file_as and an empty full_name.
  void FinishCard(int end_line) {
    Contact& c = contact_;
    if (!c.last_name.empty() && !c.first_name.empty()) c.file_as = c.last_name + u", " + c.first_name;
    else if (!c.last_name.empty()) c.file_as = c.last_name;
    else if (!c.first_name.empty()) c.file_as = c.first_name;
    else if (!full_name_.empty()) c.file_as = full_name_;
    else c.file_as = c.company;
    if (!full_name_.empty()) c.full_name = full_name_;
    else if (!c.first_name.empty() && !c.last_name.empty()) c.full_name = c.first_name + u" " + c.last_name;
    else c.full_name = c.first_name + c.last_name;
    // The card is reported at its BEGIN line, and the message names the line of its END.
    if (c.file_as.empty()) {
      result_.problems.push_back(Problem{card_line_, "card ending at line " + std::to_string(end_line) +
                                                         " has no name (FN, N or ORG)",
                                         true});
      return;
    }
    // contact_ is left moved-from; the next BEGIN resets it.
    result_.contacts.push_back(std::move(c));
  }

  ParseResult result_;
  // True from BEGIN:VCARD until its END, or until a new BEGIN or Skip closes the card.
  bool in_card_ = false;
  // Meaningful only while in_card_ is true.
  bool card_bad_ = false;
  // The BEGIN line of the open card, used in the problems reported about it.
  int card_line_ = 0;
  // Changes both how folds are joined and whether a missing charset may fall back to code page
  // 1252.
  bool version_21_ = false;
  Contact contact_;
  // Kept apart from contact_ because FinishCard uses FN for both file_as and full_name.
  std::u16string full_name_;
  // Whether the kept EMAIL came from a PREF line, so that only one PREF address replaces an
  // earlier address.
  bool email_is_pref_ = false;
};

}  // namespace

ParseResult Parse(std::string_view text) { return CardReader().Read(text); }

}  // namespace vcard
