/*
 * Builds the list of category names, each kept once; kNoCategory is added as soon as any text is
 * seen, even an empty one.
 */
#include "hostsync/options/category_names.h"

#include <algorithm>

#include "hostsync/sync_options.h"

namespace hostsync {
namespace {

void AddOnce(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace

std::vector<std::string> CategoryNamesInUse(const std::vector<std::string>& texts) {
  std::vector<std::string> names;
  for (const std::string& text : texts) {
    // kNoCategory is added before each item's names, so the texts "Ideas" and "Phone,Ideas" give
    // kNoCategory, Ideas, Phone.
    AddOnce(names, kNoCategory);
    for (const std::string& name : SplitCategoryList(text)) AddOnce(names, name);
  }
  return names;
}

}  // namespace hostsync
