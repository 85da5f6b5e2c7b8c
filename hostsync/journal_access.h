// JournalAccess: everything the provider asks of the desktop PIM, behind
// one interface so that the PIM's object model and mail API plug in here.
//
// Every call returns S_OK or a failure code. After a failure LastFailure()
// tells whether it came from the PIM's automation (shown to the user, with
// its description) or from the mail API (passed on as a result).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hostsync/journal_item.h"
#include "platform/sync/repl_desktop.h"

namespace hostsync {

struct AccessFailure {
  bool automation = false;  // raised by the PIM's automation objects
  std::string description;  // the PIM's text for it, when it gave one
};

class JournalAccess {
 public:
  virtual ~JournalAccess() = default;

  // Attaches to the PIM (status texts go through notify): S_OK, or
  // E_NOINTERFACE when the PIM is not there or its automation failed (an
  // automation failure has been shown to the user by then).
  virtual HRESULT Attach(desktop::IReplNotify* notify) = 0;
  // True once the PIM's default message store is open.
  virtual bool MessageStoreOpen() const = 0;
  // The StoreID of the store that holds the journal folder; empty before
  // a successful Attach.
  virtual std::string JournalStoreId() const = 0;
  // The EntryID of the PIM's default journal folder.
  virtual HRESULT JournalFolderId(std::string* entry_id) = 0;
  // The folder's item count; a folder other than the journal folder fails.
  virtual HRESULT CountItems(const std::string& folder_id, DWORD* count) = 0;
  // The item at 1-based `position` of the folder.
  virtual HRESULT ItemAt(const std::string& folder_id, DWORD position, ItemStamp* item) = 0;
  // Opens the item (it must still be in the folder) and reports its stamp.
  virtual HRESULT OpenItem(const std::string& folder_id, const std::string& entry_id, ItemStamp* item) = 0;
  virtual HRESULT ReadItem(const std::string& folder_id, const std::string& entry_id, JournalItemFields* fields) = 0;
  virtual HRESULT ReadFilterFacts(const std::string& folder_id, const std::string& entry_id, FilterFacts* facts) = 0;
  // Makes the sorted contacts list that WriteItem resolves contacts against.
  virtual HRESULT PrepareContacts() = 0;
  // Writes the fields into the item (an empty entry_id makes a new item)
  // and saves it; *written gets the item's stamp after the save. When a
  // step after the item's first save fails, written->entry_id still names
  // the item, so that a new item is not lost to its handle.
  virtual HRESULT WriteItem(const std::string& folder_id, const std::string& entry_id,
                            const JournalItemFields& fields, ItemStamp* written) = 0;
  virtual HRESULT DeleteItem(const std::string& folder_id, const std::string& entry_id) = 0;
  // Calls `modified` whenever the journal folder's contents change, until
  // Unwatch with the connection number it gave.
  virtual HRESULT WatchFolder(std::function<void()> modified, DWORD* connection) = 0;
  virtual void Unwatch(DWORD connection) = 0;

  virtual const AccessFailure& LastFailure() const = 0;
};

// The access over the desktop PIM found through the registry (its ProgID)
// of the process's desktop root.
std::unique_ptr<JournalAccess> MakeJournalAccess();

// Shows an automation failure to the user in a message box: the PIM's
// description of it, else the system's text for the code. The codes not
// found 0x8004010F and 0x80010005 are dropped silently.
void ShowAccessFailure(HRESULT code, const AccessFailure& failure);

}  // namespace hostsync
