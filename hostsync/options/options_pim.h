// What the options dialog reads from the desktop PIM: the contacts in
// FileAs order (for the contacts list) and the categories of the journal
// items (for the categories list). Kept behind an interface so that the
// dialog and its contacts cache run over a fake in tests.
#pragma once

#include <string>
#include <vector>

#include "hostsync/journal_access.h"
#include "hostsync/sync_options.h"
#include "platform/base/win_types.h"

namespace hostsync {

// The contacts the list shows, by position.
class ContactSource {
 public:
  virtual ~ContactSource() = default;
  // How many contacts there are. A failure leaves *count at 0.
  virtual HRESULT ContactCount(DWORD* count) = 0;
  // The contact at 1-based `position` in FileAs order: its EntryID, FileAs
  // and CompanyName. A failure leaves *contact empty.
  virtual HRESULT ContactAt(DWORD position, ContactRef* contact) = 0;
  // What the last failing call reported (for showing it).
  virtual const AccessFailure& LastFailure() const = 0;
};

// Shows a failure of the source's last call when the PIM's automation
// raised it (a missing PIM was shown once, when the source was opened).
inline void ReportSourceFailure(HRESULT code, const ContactSource& source) {
  if (source.LastFailure().automation) ShowAccessFailure(code, source.LastFailure());
}

class OptionsPim : public ContactSource {
 public:
  // The Categories text of every journal item, one entry per item (an
  // item without categories gives an empty text). On a failure *texts
  // holds the items read before it.
  virtual HRESULT JournalCategoryTexts(std::vector<std::string>* texts) = 0;
};

}  // namespace hostsync
