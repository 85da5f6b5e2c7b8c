// The category names the options dialog lists, from the journal items'
// Categories texts.
#include <gtest/gtest.h>

#include "hostsync/options/category_names.h"

namespace hostsync_test {
namespace {

using Names = std::vector<std::string>;

// Each text is split at commas, leading blanks are trimmed and empty pieces are dropped. Names
// keep first-seen order and compare case-sensitively. "<No Category>" leads the list whenever
// there is at least one item, even if all items have categories.
TEST(CategoryNamesTest, EveryNameInUseOnceWithNoCategoryForAnyItems) {
  struct Case {
    const char* what;
    Names texts;  // one per journal item
    Names names;
  };
  // No items at all give an empty list, without even "<No Category>".
  const Case cases[] = {
      {"no items", {}, {}},
      {"one item without categories", {""}, {"<No Category>"}},
      {"items with categories still offer <No Category>", {"Business, Ideas"}, {"<No Category>", "Business", "Ideas"}},
      {"a bare comma keeps the next name whole", {"Business,Ideas,Phone"},
       {"<No Category>", "Business", "Ideas", "Phone"}},
      {"several blanks after a comma", {"Business,   Ideas"}, {"<No Category>", "Business", "Ideas"}},
      {"names used by several items once, in first-seen order", {"Phone, Business", "Business", "Ideas, Phone"},
       {"<No Category>", "Phone", "Business", "Ideas"}},
      {"names compare exactly", {"Ideas", "ideas"}, {"<No Category>", "Ideas", "ideas"}},
      {"empty pieces are dropped", {",Business,, Ideas,"}, {"<No Category>", "Business", "Ideas"}},
  };
  for (const Case& c : cases) EXPECT_EQ(hostsync::CategoryNamesInUse(c.texts), c.names) << c.what;
}

}  // namespace
}  // namespace hostsync_test
