// The state of one synchronization run, kept by the library from the
// opening InitObjType to the closing one: the partner being served, the
// categories database and the PIM's contacts (to resolve received contacts).
#pragma once

#include <memory>

#include "platform/base/win_types.h"
#include "platform/pim/pim_object_model.h"
#include "store/db_categories.h"

namespace devsync {

class SyncRun {
 public:
  SyncRun() = default;
  SyncRun(const SyncRun&) = delete;
  SyncRun& operator=(const SyncRun&) = delete;
  ~SyncRun();

  // Opens the categories database sorted by name and logs on to the PIM's
  // contacts. Returns false (and holds nothing) when either is unavailable.
  bool Start(UINT partner_bit);
  void End();

  UINT PartnerBit() const { return partner_bit_; }
  DbCategories* Categories() { return categories_.get(); }
  // The contacts collection; null outside a run.
  IPOutlookItemCollection* Contacts() { return contacts_; }

 private:
  UINT partner_bit_ = 0;
  std::unique_ptr<DbCategories> categories_;
  IPOutlookApp* app_ = nullptr;
  IFolder* folder_ = nullptr;
  IPOutlookItemCollection* contacts_ = nullptr;
  bool logged_on_ = false;
};

// The library's one run.
SyncRun& CurrentRun();

// The partner's bit in the change flags: 1 for partner 1, 2 for partner 2.
inline WORD PartnerMask(UINT partner_bit) { return partner_bit == 2 ? 2 : 1; }

}  // namespace devsync
