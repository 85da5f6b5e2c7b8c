// An in-memory desktop journal behind the provider's JournalAccess, so the
// store and the object handler can be driven without the desktop PIM. Items
// live in insertion order under their EntryIDs; every save moves the item's
// modification time on. A failure can be armed for the next calls.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hostsync/journal_access.h"

namespace hostsync_test {

inline constexpr char kFolderId[] = "00000000AAAA0001";
inline constexpr char kStoreId[] = "0000000038A1BB1005E5101AA1BB08002B2A56C2";

struct FakeItem {
  hostsync::JournalItemFields fields;
  std::vector<std::string> linked_contacts;  // EntryIDs
};

class FakeJournalAccess final : public hostsync::JournalAccess {
 public:
  // The state tests look at and arrange; it outlives the store that owns
  // the access.
  struct State {
    bool pim_present = true;
    std::vector<std::string> order;  // EntryIDs in folder order
    std::map<std::string, FakeItem> items;
    std::vector<hostsync::JournalItemFields> writes;  // every WriteItem, in order
    std::vector<std::string> deleted;
    std::function<void()> watcher;
    bool watching = false;
    ULONGLONG clock = 0x01D0000000000000ULL;
    // Armed failure: the code and whether it counts as an automation error.
    std::optional<HRESULT> fail_with;
    bool fail_as_automation = true;
    std::string status_text;

    std::string Add(FakeItem item);
  };

  explicit FakeJournalAccess(State& state) : state_(state) {}

  HRESULT Attach(desktop::IReplNotify* notify) override;
  bool MessageStoreOpen() const override { return attached_; }
  std::string JournalStoreId() const override { return attached_ ? kStoreId : ""; }
  HRESULT JournalFolderId(std::string* entry_id) override;
  HRESULT CountItems(const std::string& folder_id, DWORD* count) override;
  HRESULT ItemAt(const std::string& folder_id, DWORD position, hostsync::ItemStamp* item) override;
  HRESULT OpenItem(const std::string& folder_id, const std::string& entry_id, hostsync::ItemStamp* item) override;
  HRESULT ReadItem(const std::string& folder_id, const std::string& entry_id,
                   hostsync::JournalItemFields* fields) override;
  HRESULT ReadFilterFacts(const std::string& folder_id, const std::string& entry_id,
                          hostsync::FilterFacts* facts) override;
  HRESULT PrepareContacts() override { return Fails(); }
  HRESULT WriteItem(const std::string& folder_id, const std::string& entry_id,
                    const hostsync::JournalItemFields& fields, hostsync::ItemStamp* written) override;
  HRESULT DeleteItem(const std::string& folder_id, const std::string& entry_id) override;
  HRESULT WatchFolder(std::function<void()> modified, DWORD* connection) override;
  void Unwatch(DWORD connection) override;
  const hostsync::AccessFailure& LastFailure() const override { return failure_; }

 private:
  HRESULT Fails();
  FakeItem* Find(const std::string& folder_id, const std::string& entry_id);

  State& state_;
  bool attached_ = false;
  hostsync::AccessFailure failure_;
};

}  // namespace hostsync_test
