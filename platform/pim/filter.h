// Restriction filters: `[Property] op "value"` clauses joined by AND,
// parsed once and matched against items in code (pim_object_model.h has
// the syntax). Internal to the PIM.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/com/filter_text.h"
#include "platform/pim/schema.h"

namespace pim::internal {

using automation::FilterOp;

struct FilterClause {
  int field = -1;
  FilterOp op = FilterOp::kEqual;
  FieldValue value;  // the member of the field's kind
};

class Filter {
 public:
  // S_OK with *out set, or E_INVALIDARG (out unchanged) for a text that is
  // not a filter of this kind's properties.
  static HRESULT Parse(const KindSchema& schema, std::u16string_view text, Filter* out);

  bool Matches(const ItemValues& values) const;
  // An equality clause the database can seek to (its field is a sort
  // field), so that only the records it names need reading.
  std::optional<FilterClause> IndexedEquality() const;
  const std::vector<FilterClause>& clauses() const { return clauses_; }

 private:
  const KindSchema* schema_ = nullptr;
  std::vector<FilterClause> clauses_;
};

}  // namespace pim::internal
