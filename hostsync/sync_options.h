// SyncOptions: which journal items of the desktop take part in
// synchronization. The options dialog edits them, the store's filter applies
// them and the folder handle's bytes keep them between runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"

namespace hostsync {

enum SyncMode : DWORD {
  kSyncAll = 0,
  kSyncLastPeriod = 1,
  kSyncByCategories = 2,
  kSyncByContacts = 3,
};

// "1 Week", "2 Weeks", "1 Month", "2 Months", "3 Months", "6 Months", "1 Year".
inline constexpr WORD kPeriodDays[] = {7, 14, 30, 60, 90, 180, 365};
inline constexpr WORD kDefaultPeriodIndex = 2;
inline constexpr WORD kLastPeriodIndex = 6;
// The days of a period index; an index past the list counts as the default
// period, the same one a stored index past the list is read back as.
WORD PeriodDays(WORD index);

// The selection entry that admits items without any category.
inline constexpr char kNoCategory[] = "<No Category>";

// A selected contact; two refer to the same contact when their EntryIDs
// are equal byte for byte.
struct ContactRef {
  std::string entry_id;
  std::string file_as;
  std::string company;
};

struct SyncOptions {
  DWORD mode = kSyncAll;
  WORD period_index = kDefaultPeriodIndex;
  std::vector<std::string> categories;
  std::vector<ContactRef> contacts;
};

// A category text ("Business, Ideas,Phone") as its names: each runs up to
// the next comma; blanks after a comma are skipped and empty names dropped.
std::vector<std::string> SplitCategoryList(std::string_view text);
std::string JoinCategoryList(const std::vector<std::string>& names);

}  // namespace hostsync
