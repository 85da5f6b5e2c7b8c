// The category names the options dialog offers: every name used by a
// journal item, once each, plus "<No Category>" as soon as there is any
// item at all.
#pragma once

#include <string>
#include <vector>

namespace hostsync {

// `texts` holds the Categories text of each journal item. Names are
// compared exactly and kept in the order first seen; no items give no
// names. Texts are split by SplitCategoryList, so "Ideas,Phone" gives
// "Ideas" and "Phone" whole.
std::vector<std::string> CategoryNamesInUse(const std::vector<std::string>& texts);

}  // namespace hostsync
