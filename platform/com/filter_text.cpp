/*
 * Splits a filter text into FilterTerm clauses and builds the quoted form of a value for such
 * texts. ParseFilterText moves one Reader cursor through each clause in a fixed order: blanks, the
 * bracketed property, the operator, then the quoted value. After each clause it expects either the
 * end of the text or AND. Any Take* that fails ends the parse with E_INVALIDARG before *terms is
 * touched. QuoteFilterValue produces exactly the form that TakeQuoted reads back.
 */
#include "platform/com/filter_text.h"

#include "platform/base/wide_text.h"

namespace automation {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// A cursor over the filter text; every Take* call either consumes what it
// names or leaves the position where it was.
class Reader {
 public:
  explicit Reader(std::u16string_view text) : text_(text) {}

  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }
  bool AtEnd() const { return pos_ >= text_.size(); }

  bool TakeChar(char16_t c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // [Name]: the text between the brackets, trimmed.
  bool TakeProperty(std::u16string_view* name) {
    if (!TakeChar(u'[')) return false;
    // The first ] closes the name, so "[a]b]" gives the name "a" and leaves "b]" where the
    // operator must be, which fails.
    const std::size_t close = text_.find(u']', pos_);
    if (close == std::u16string_view::npos) return false;
    std::u16string_view inner = text_.substr(pos_, close - pos_);
    while (!inner.empty() && IsBlank(inner.front())) inner.remove_prefix(1);
    while (!inner.empty() && IsBlank(inner.back())) inner.remove_suffix(1);
    pos_ = close + 1;
    *name = inner;
    return true;
  }

  bool TakeOperator(FilterOp* op) {
    // Two-character operators are tried first; otherwise "<=" would match < and leave = in front
    // of the value, where TakeQuoted fails.
    if (TakeText(u"<>")) *op = FilterOp::kNotEqual;
    else if (TakeText(u"<=")) *op = FilterOp::kLessEqual;
    else if (TakeText(u">=")) *op = FilterOp::kGreaterEqual;
    else if (TakeChar(u'=')) *op = FilterOp::kEqual;
    else if (TakeChar(u'<')) *op = FilterOp::kLess;
    else if (TakeChar(u'>')) *op = FilterOp::kGreater;
    else return false;
    return true;
  }

  // "value" with "" standing for one quote.
  bool TakeQuoted(std::u16string* value) {
    if (!TakeChar(u'"')) return false;
    value->clear();
    while (pos_ < text_.size()) {
      const char16_t c = text_[pos_++];
      if (c != u'"') {
        value->push_back(c);
      } else if (pos_ < text_.size() && text_[pos_] == u'"') {
        value->push_back(u'"');
        ++pos_;
      } else {
        return true;
      }
    }
    return false;  // no closing quote
  }

  // The word AND (any case), followed by a blank or an opening bracket.
  bool TakeAnd() {
    if (text_.size() - pos_ < 3 || !EqualsNoCase(text_.substr(pos_, 3), u"AND")) return false;
    // A following blank or [ is required so that a word such as ANDY is not taken. A trailing AND
    // at the very end passes here and then fails at TakeProperty in the next round.
    if (pos_ + 3 < text_.size() && !IsBlank(text_[pos_ + 3]) && text_[pos_ + 3] != u'[') return false;
    pos_ += 3;
    return true;
  }

 private:
  bool TakeText(std::u16string_view what) {
    // substr clips at the end of the text, so a remainder shorter than `what` compares unequal
    // instead of reading past the end.
    if (text_.substr(pos_, what.size()) != what) return false;
    pos_ += what.size();
    return true;
  }

  std::u16string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

HRESULT ParseFilterText(std::u16string_view text, std::vector<FilterTerm>* terms) {
  std::vector<FilterTerm> parsed;
  Reader reader(text);
  for (;;) {
    reader.SkipBlanks();
    std::u16string_view name;
    // An empty or all-blank text fails here, because no [ is found.
    if (!reader.TakeProperty(&name)) return E_INVALIDARG;
    FilterTerm term;
    term.property = name;
    reader.SkipBlanks();
    if (!reader.TakeOperator(&term.op)) return E_INVALIDARG;
    reader.SkipBlanks();
    if (!reader.TakeQuoted(&term.value)) return E_INVALIDARG;
    parsed.push_back(std::move(term));
    reader.SkipBlanks();
    // Trailing blanks are allowed; anything else after a clause must start with AND.
    if (reader.AtEnd()) break;
    if (!reader.TakeAnd()) return E_INVALIDARG;
  }
  *terms = std::move(parsed);
  return S_OK;
}

std::u16string QuoteFilterValue(std::u16string_view text) {
  std::u16string quoted(1, u'"');
  for (char16_t c : text) {
    quoted.push_back(c);
    // For example, a"b becomes "a""b" with the outer quotes added.
    if (c == u'"') quoted.push_back(u'"');
  }
  quoted.push_back(u'"');
  return quoted;
}

}  // namespace automation
