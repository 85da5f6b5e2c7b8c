#include "platform/pim/filter.h"

#include "platform/base/wide_text.h"
#include "platform/pim/pim_dates.h"

namespace pim::internal {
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
    if (pos_ + 3 < text_.size() && !IsBlank(text_[pos_ + 3]) && text_[pos_ + 3] != u'[') return false;
    pos_ += 3;
    return true;
  }

 private:
  bool TakeText(std::u16string_view what) {
    if (text_.substr(pos_, what.size()) != what) return false;
    pos_ += what.size();
    return true;
  }

  std::u16string_view text_;
  std::size_t pos_ = 0;
};

bool ParseFlag(std::u16string_view text, bool* flag) {
  if (text == u"1" || EqualsNoCase(text, u"true")) *flag = true;
  else if (text == u"0" || EqualsNoCase(text, u"false")) *flag = false;
  else return false;
  return true;
}

// The clause's value in its field's form.
bool ConvertValue(const FieldSpec& field, const std::u16string& text, FieldValue* value) {
  switch (field.kind) {
    case ValueKind::kText: value->text = text; return true;
    case ValueKind::kDate: {
      SYSTEMTIME time;
      FILETIME ft;
      if (!ParseDateTimeText(text, &time) || !SystemTimeToFileTime(&time, &ft)) return false;
      value->ticks = FileTimeToTicks(ft);
      return true;
    }
    case ValueKind::kFlag: return ParseFlag(text, &value->flag);
  }
  return false;
}

bool Holds(FilterOp op, int order) {
  switch (op) {
    case FilterOp::kEqual: return order == 0;
    case FilterOp::kNotEqual: return order != 0;
    case FilterOp::kLess: return order < 0;
    case FilterOp::kGreater: return order > 0;
    case FilterOp::kLessEqual: return order <= 0;
    case FilterOp::kGreaterEqual: return order >= 0;
  }
  return false;
}

}  // namespace

HRESULT Filter::Parse(const KindSchema& schema, std::u16string_view text, Filter* out) {
  Filter filter;
  filter.schema_ = &schema;
  Reader reader(text);
  for (;;) {
    reader.SkipBlanks();
    std::u16string_view name;
    if (!reader.TakeProperty(&name)) return E_INVALIDARG;
    FilterClause clause;
    clause.field = schema.FindField(name);
    if (clause.field < 0) return E_INVALIDARG;
    reader.SkipBlanks();
    if (!reader.TakeOperator(&clause.op)) return E_INVALIDARG;
    reader.SkipBlanks();
    std::u16string value;
    if (!reader.TakeQuoted(&value)) return E_INVALIDARG;
    if (!ConvertValue(schema.fields[clause.field], value, &clause.value)) return E_INVALIDARG;
    filter.clauses_.push_back(std::move(clause));
    reader.SkipBlanks();
    if (reader.AtEnd()) break;
    if (!reader.TakeAnd()) return E_INVALIDARG;
  }
  *out = std::move(filter);
  return S_OK;
}

bool Filter::Matches(const ItemValues& values) const {
  for (const FilterClause& clause : clauses_) {
    const FieldSpec& field = schema_->fields[clause.field];
    // An absent date is unequal to every date and neither before nor after.
    if (field.kind == ValueKind::kDate && !values.fields[clause.field].ticks.has_value()) {
      if (clause.op != FilterOp::kNotEqual) return false;
      continue;
    }
    if (!Holds(clause.op, CompareValues(field.kind, values.fields[clause.field], clause.value))) return false;
  }
  return true;
}

std::optional<FilterClause> Filter::IndexedEquality() const {
  for (const FilterClause& clause : clauses_)
    if (clause.op == FilterOp::kEqual && schema_->IsSortField(clause.field)) return clause;
  return std::nullopt;
}

}  // namespace pim::internal

namespace pim {

std::u16string QuoteFilterValue(std::u16string_view text) {
  std::u16string quoted(1, u'"');
  for (char16_t c : text) {
    quoted.push_back(c);
    if (c == u'"') quoted.push_back(u'"');
  }
  quoted.push_back(u'"');
  return quoted;
}

}  // namespace pim
