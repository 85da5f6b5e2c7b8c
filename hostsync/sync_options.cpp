/*
 * Maps period indexes to day counts and converts category lists between their text and their
 * names.
 */
#include "hostsync/sync_options.h"

namespace hostsync {

WORD PeriodDays(WORD index) {
  // Index 9, past the list, gives the default's 30 days.
  return index <= kLastPeriodIndex ? kPeriodDays[index] : kPeriodDays[kDefaultPeriodIndex];
}

std::vector<std::string> SplitCategoryList(std::string_view text) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) comma = text.size();
    if (comma > at) names.emplace_back(text.substr(at, comma - at));
    // ", ,A" yields just "A": empty names between commas are dropped, while blanks before a comma
    // stay part of the name.
    at = comma + 1;
  }
  return names;
}

std::string JoinCategoryList(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

}  // namespace hostsync
