/*
 * Decides whether a journal item passes the sync filter by branching on the options' mode. Each
 * branch compares one of the item's FilterFacts with the selection held in SyncOptions.
 */
#include "hostsync/item_filter.h"

#include <algorithm>

#include "platform/base/filetime.h"

namespace hostsync {
namespace {

// Names are compared exactly, with case, by std::string equality.
bool Selected(const std::vector<std::string>& selection, const std::string& name) {
  return std::find(selection.begin(), selection.end(), name) != selection.end();
}

}  // namespace

bool IsReplicatedBy(const SyncOptions& options, const FilterFacts& item, ULONGLONG now) {
  switch (options.mode) {
    case kSyncLastPeriod: {
      const ULONGLONG span = ULONGLONG(PeriodDays(options.period_index)) * kTicksPerDay;
      // Clamped at zero so that a span longer than now cannot wrap the unsigned subtraction; every
      // item then passes.
      const ULONGLONG threshold = now > span ? now - span : 0;
      return item.start >= threshold;
    }
    case kSyncByCategories: {
      const std::vector<std::string> names = SplitCategoryList(item.categories);
      if (names.empty()) return Selected(options.categories, kNoCategory);
      return std::any_of(names.begin(), names.end(),
                         [&](const std::string& name) { return Selected(options.categories, name); });
    }
    case kSyncByContacts:
      for (const std::string& linked : item.contact_entry_ids) {
        for (const ContactRef& contact : options.contacts) {
          if (contact.entry_id == linked) return true;
        }
      }
      return false;
    default:
      return true;
  }
}

}  // namespace hostsync
