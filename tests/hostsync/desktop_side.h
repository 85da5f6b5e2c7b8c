// The desktop of a test: a fresh desktop root with the desktop PIM's server
// registered in its registry, the provider registered by its own
// DllRegisterServer and its store created by ProgID through
// CoCreateInstance, as the sync manager creates it. Also a direct view of
// the root's pim.db for arranging and checking items, and the transfers
// through the desktop's object handler.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/outlook/store/pim_store.h"
#include "platform/sync/repl_desktop.h"
#include "tests/hostsync/store_fixture.h"
#include "tests/support/temp_root.h"

namespace hostsync_test {

class DesktopSide {
 public:
  DesktopSide() = default;
  DesktopSide(const DesktopSide&) = delete;
  DesktopSide& operator=(const DesktopSide&) = delete;
  ~DesktopSide();

  // Binds the root's registry and registers the provider; the PIM's server
  // too unless `with_pim` is false. Fails the test when a step fails.
  void Prepare(bool with_pim = true);
  // Creates the store by its ProgID and initializes it; the result of
  // Initialize. With S_OK the journal folder handle and the handler are
  // taken from GetFolderInfo.
  HRESULT Start();
  // Another store, created the same way and not initialized; the caller
  // releases it.
  desktop::IReplStore* NewStore();
  // Lets the device's registry be the process's again (the PIM stays
  // attached; only creating objects needs the desktop's).
  void ReleaseRegistry();

  // The root's pim.db, opened on first use.
  outlook::PimStore& pim();
  std::string JournalId();
  // A contact saved straight into pim.db; its EntryID.
  std::string AddContact(const std::u16string& file_as, const std::u16string& company,
                         const std::u16string& full_name = u"");
  // A journal item saved straight into pim.db; its EntryID. `rtf`, when
  // given, becomes its rich body.
  std::string AddItem(outlook::JournalItem item, const std::string& rtf = "");
  outlook::JournalItem Item(const std::string& entry_id);
  // The item's rich body as RTF text; empty when it has none.
  std::string RtfOf(const std::string& entry_id);

  // An item handle for the EntryID, with the time the item has now; freed
  // with the side.
  desktop::HREPLITEM Handle(const std::string& entry_id);
  desktop::HREPLITEM Keep(desktop::HREPLITEM item);

  // Reads the item through the handler: every piece, cut at r.
  std::vector<std::vector<BYTE>> ReadPieces(desktop::HREPLITEM item, DWORD r, HRESULT* setup_result = nullptr);
  // Writes pieces through the handler into *item (null: a new item, whose
  // handle comes back there). The last SetPacket result.
  HRESULT WritePieces(const std::vector<std::vector<BYTE>>& pieces, desktop::HREPLITEM* item);

  testing_support::TempRoot root;
  RecordingNotify notify;
  desktop::IReplStore* store = nullptr;
  desktop::IReplObjHandler* handler = nullptr;
  desktop::HREPLFLD folder = nullptr;

 private:
  void* library_ = nullptr;
  std::unique_ptr<outlook::PimStore> pim_;
  std::vector<desktop::HREPLITEM> handles_;
  bool registry_bound_ = false;
};

}  // namespace hostsync_test
