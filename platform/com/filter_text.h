// Filter texts of the automation object models: clauses
// `[Property] op "value"` joined by AND (any letter case), op one of
// = <> < > <= >=, a doubled quote inside a value standing for one quote.
// The parser only splits the text; each object model checks the property
// names and compares the values in its own code, so nothing of a filter
// ever becomes part of a query.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/hresult.h"

namespace automation {

enum class FilterOp { kEqual, kNotEqual, kLess, kGreater, kLessEqual, kGreaterEqual };

struct FilterTerm {
  std::u16string property;  // the name between the brackets, trimmed
  FilterOp op = FilterOp::kEqual;
  std::u16string value;  // unquoted
};

// S_OK with the clauses in order, or E_INVALIDARG (terms unchanged) for a
// text that is not such a filter (an empty text included).
HRESULT ParseFilterText(std::u16string_view text, std::vector<FilterTerm>* terms);

// The quoted form of a text for a filter: "..." with every quote doubled.
// Build filters with it, never by pasting a text between quotes.
std::u16string QuoteFilterValue(std::u16string_view text);

}  // namespace automation
