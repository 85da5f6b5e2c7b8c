/*
 * Turns filter text into clauses bound to one kind's schema and tests item values against them.
 * Parse converts each term's value to its field's form once, so Matches only compares, and every
 * clause must hold. IndexedEquality offers the first equality clause on a sort field for a
 * database seek.
 */
#include "platform/pim/filter.h"

#include "platform/base/wide_text.h"
#include "platform/pim/pim_dates.h"

namespace pim::internal {
namespace {

// Accepts only "1", "0", or "true"/"false" in any letter case; *flag is left as it was on failure.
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
      // An impossible date such as 30 February fails here, which makes Parse return E_INVALIDARG.
      if (!ParseDateTimeText(text, &time) || !SystemTimeToFileTime(&time, &ft)) return false;
      value->ticks = FileTimeToTicks(ft);
      return true;
    }
    case ValueKind::kFlag: return ParseFlag(text, &value->flag);
  }
  return false;
}

// order is the result of comparing the item's value with the clause's value; each operator tests
// only its sign, so kLessEqual holds for -1 and 0.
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
  std::vector<automation::FilterTerm> terms;
  if (FAILED(automation::ParseFilterText(text, &terms))) return E_INVALIDARG;
  // Built in a local, so a failing clause leaves *out as it was.
  Filter filter;
  filter.schema_ = &schema;
  for (const automation::FilterTerm& term : terms) {
    FilterClause clause;
    clause.field = schema.FindField(term.property);
    if (clause.field < 0) return E_INVALIDARG;
    clause.op = term.op;
    if (!ConvertValue(schema.fields[clause.field], term.value, &clause.value)) return E_INVALIDARG;
    filter.clauses_.push_back(std::move(clause));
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

std::u16string QuoteFilterValue(std::u16string_view text) { return automation::QuoteFilterValue(text); }

}  // namespace pim
