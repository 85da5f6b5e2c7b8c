/*
 * Checks IsReplicatedBy, which decides from the sync options, an item's FilterFacts and the
 * current time whether the item goes to the device. It also checks the helpers that split and join
 * Categories text. Period modes admit items whose start is no older than the chosen period.
 * Category modes match whole names, contact modes match exact EntryIDs, and any other mode admits
 * everything.
 */
#include "hostsync/item_filter.h"

#include <gtest/gtest.h>

#include "platform/base/filetime.h"

namespace hostsync_test {
namespace {

using hostsync::FilterFacts;
using hostsync::IsReplicatedBy;
using hostsync::SyncOptions;

// A fixed clock, so no result depends on the real time.
constexpr ULONGLONG kNow = 0x01D3A1B2C3D4E5F6ULL;

// Only the start is set; categories and contacts stay empty.
FilterFacts StartingAt(ULONGLONG start) { return FilterFacts{start, "", {}}; }

TEST(ItemFilterTest, PeriodBoundaryIsInclusive) {
  SyncOptions options;
  options.mode = hostsync::kSyncLastPeriod;
  options.period_index = 0;  // 1 Week
  const ULONGLONG week = 7 * kTicksPerDay;
  // An item exactly one week old is still in, while one second older is out.
  EXPECT_TRUE(IsReplicatedBy(options, StartingAt(kNow - week), kNow));
  EXPECT_FALSE(IsReplicatedBy(options, StartingAt(kNow - week - kTicksPerSecond), kNow));
  EXPECT_TRUE(IsReplicatedBy(options, StartingAt(kNow + kTicksPerDay), kNow));  // the future is in

  options.period_index = 6;  // 1 Year
  // Index 6 spans 365 days, so a 366-day-old item falls outside.
  EXPECT_TRUE(IsReplicatedBy(options, StartingAt(kNow - 365 * kTicksPerDay), kNow));
  EXPECT_FALSE(IsReplicatedBy(options, StartingAt(kNow - 366 * kTicksPerDay), kNow));
}

TEST(ItemFilterTest, AnIndexPastThePeriodListCountsAsOneMonth) {
  SyncOptions options;
  options.mode = hostsync::kSyncLastPeriod;
  options.period_index = 9;
  // Index 9 lies past the list and behaves as a 30-day period.
  EXPECT_TRUE(IsReplicatedBy(options, StartingAt(kNow - 30 * kTicksPerDay), kNow));
  EXPECT_FALSE(IsReplicatedBy(options, StartingAt(kNow - 31 * kTicksPerDay), kNow));
}

TEST(ItemFilterTest, APeriodLongerThanTheClockAdmitsEverything) {
  SyncOptions options;
  options.mode = hostsync::kSyncLastPeriod;
  options.period_index = 6;
  // The clock stands at only 10 days, shorter than the period, and an item starting at 0 is still
  // admitted.
  EXPECT_TRUE(IsReplicatedBy(options, StartingAt(0), 10 * kTicksPerDay));
}

TEST(ItemFilterTest, CategoriesMatchWholeNames) {
  struct Case {
    const char* item;
    std::vector<std::string> selected;
    bool admitted;
  };
  const Case cases[] = {
      {"Business, Ideas", {"Ideas"}, true},          // the second name
      {"Business, Ideas", {"Business"}, true},
      {"Business, Ideas", {"Ide"}, false},           // a prefix is not the name
      {"Business, Ideas", {"Ideas "}, false},
      {"Business,Ideas", {"Ideas"}, true},           // a bare comma keeps the next name whole
      {"Business,Ideas", {"deas"}, false},
      {"Business, Ideas,Phone", {"Phone"}, true},
      {"", {"<No Category>"}, true},
      {"", {"Business"}, false},
      {"Business", {"<No Category>"}, false},
      {", ,", {"<No Category>"}, true},               // separators alone name nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    SyncOptions options;
    options.mode = hostsync::kSyncByCategories;
    options.categories = c.selected;
    // The item's start of 0 plays no part in category mode.
    EXPECT_EQ(IsReplicatedBy(options, FilterFacts{0, c.item, {}}, kNow), c.admitted);
  }
}

TEST(ItemFilterTest, ContactsMatchByEntryId) {
  SyncOptions options;
  options.mode = hostsync::kSyncByContacts;
  options.contacts = {{"00AA01", "Smith, Ann", "Acme"}, {"00AA02", "Bob", ""}};
  EXPECT_TRUE(IsReplicatedBy(options, FilterFacts{0, "", {"00FF", "00AA02"}}, kNow));
  // EntryIDs match case-sensitively: "00aa02" is not "00AA02".
  EXPECT_FALSE(IsReplicatedBy(options, FilterFacts{0, "", {"00aa02"}}, kNow));  // exact bytes
  EXPECT_FALSE(IsReplicatedBy(options, FilterFacts{0, "", {}}, kNow));
}

TEST(ItemFilterTest, AllAndUnknownModesAdmitEverything) {
  SyncOptions options;
  options.categories = {"Nothing matches"};
  // Mode 17 is not a known mode and admits everything, like kSyncAll, even with a category
  // selection that matches nothing.
  for (DWORD mode : {DWORD{hostsync::kSyncAll}, DWORD{17}}) {
    options.mode = mode;
    EXPECT_TRUE(IsReplicatedBy(options, FilterFacts{0, "Business", {}}, kNow));
  }
}

TEST(CategoryListTest, SplitSkipsBlanksAfterCommasAndJoinUsesCommaBlank) {
  // Empty names are dropped, blanks after a comma are skipped, and blanks before a comma stay part
  // of the name.
  EXPECT_EQ(hostsync::SplitCategoryList("A, B,C,,  D"), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(hostsync::SplitCategoryList("Trailing blank , x"), (std::vector<std::string>{"Trailing blank ", "x"}));
  EXPECT_TRUE(hostsync::SplitCategoryList("").empty());
  EXPECT_EQ(hostsync::JoinCategoryList({"A", "B"}), "A, B");
}

}  // namespace
}  // namespace hostsync_test
