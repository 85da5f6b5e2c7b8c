// Feeds arbitrary UTF-16 text to the filter parser. What it accepts must
// survive being written back with quoted values and parsed again: a value
// can never end early and turn into more of the filter.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/com/filter_text.h"

namespace {

const char16_t* OpText(automation::FilterOp op) {
  switch (op) {
    case automation::FilterOp::kEqual: return u"=";
    case automation::FilterOp::kNotEqual: return u"<>";
    case automation::FilterOp::kLess: return u"<";
    case automation::FilterOp::kGreater: return u">";
    case automation::FilterOp::kLessEqual: return u"<=";
    case automation::FilterOp::kGreaterEqual: return u">=";
  }
  return u"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  std::vector<automation::FilterTerm> terms;
  if (FAILED(automation::ParseFilterText(text, &terms))) return 0;
  std::u16string written;
  for (const auto& term : terms) {
    if (!written.empty()) written += u" AND ";
    written += u"[" + term.property + u"] " + OpText(term.op) + u" " + automation::QuoteFilterValue(term.value);
  }
  std::vector<automation::FilterTerm> again;
  if (FAILED(automation::ParseFilterText(written, &again)) || again.size() != terms.size()) std::abort();
  for (size_t i = 0; i < terms.size(); ++i)
    if (again[i].property != terms[i].property || again[i].op != terms[i].op || again[i].value != terms[i].value)
      std::abort();
  return 0;
}
