// JournalStore: the desktop store of the object type "Journal". The sync
// manager creates it through the provider's class factory and drives it
// through IReplStore: it presents the desktop PIM's journal folder as one
// folder, hands out item handles, filters items, detects changes and keeps
// its handles (and the sync options) as bytes between runs. Everything that
// touches the PIM goes through JournalAccess.
//
// Aggregation: the store's own IUnknown (Inner()) controls its life. When
// an outer object aggregates the store, the IReplStore interface delegates
// QueryInterface, AddRef and Release to the outer object, and the outer
// object destroys the store by releasing the inner IUnknown it was given.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "hostsync/journal_access.h"
#include "hostsync/repl_handles.h"
#include "hostsync/sync_options.h"
#include "platform/sync/repl_desktop.h"

namespace hostsync {

class JournalObjectHandler;

// Bit of the store flags set when the PIM's message store is open; the PIM
// counts as usable exactly when it is set.
inline constexpr UINT kMessageStoreOpenFlag = 0x80000000u;
// How often the manager should look for changes.
inline constexpr UINT kTimerResolutionMs = 5000;

class JournalStore final : public desktop::IReplStore {
 public:
  // Starts with one reference on the inner IUnknown and counts itself among
  // the module's live objects.
  JournalStore(IUnknown* outer, std::unique_ptr<JournalAccess> access);
  JournalStore(const JournalStore&) = delete;
  JournalStore& operator=(const JournalStore&) = delete;

  // The controlling IUnknown: answers IUnknown (itself) and IReplStore; its
  // last Release destroys the store.
  IUnknown* Inner() { return &inner_; }

  // IUnknown (delegates to the outer object when aggregated).
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IReplStore
  HRESULT Initialize(desktop::IReplNotify* notify, UINT flags) override;
  HRESULT GetStoreInfo(desktop::STOREINFO* info) override;
  HRESULT ReportStatus(desktop::HREPLFLD folder, desktop::HREPLITEM item, UINT status, UINT param) override;
  int CompareStoreIDs(LPBYTE id1, UINT size1, LPBYTE id2, UINT size2) override;
  int CompareItem(desktop::HREPLITEM item1, desktop::HREPLITEM item2) override;
  BOOL IsItemChanged(desktop::HREPLFLD folder, desktop::HREPLITEM item, desktop::HREPLITEM compare) override;
  BOOL IsItemReplicated(desktop::HREPLFLD folder, desktop::HREPLITEM item) override;
  void UpdateItem(desktop::HREPLFLD folder, desktop::HREPLITEM destination, desktop::HREPLITEM source) override;
  HRESULT GetFolderInfo(LPCSTR object_type, desktop::HREPLFLD* folder, IUnknown** handler) override;
  HRESULT IsFolderChanged(desktop::HREPLFLD folder, BOOL* changed) override;
  HRESULT FindFirstItem(desktop::HREPLFLD folder, desktop::HREPLITEM* item, BOOL* exists) override;
  HRESULT FindNextItem(desktop::HREPLFLD folder, desktop::HREPLITEM* item, BOOL* exists) override;
  HRESULT FindItemClose(desktop::HREPLFLD folder) override;
  UINT ObjectToBytes(desktop::HREPLOBJ object, LPBYTE buffer) override;
  desktop::HREPLOBJ BytesToObject(LPBYTE bytes, UINT size) override;
  void FreeObject(desktop::HREPLOBJ object) override;
  BOOL CopyObject(desktop::HREPLOBJ source, desktop::HREPLOBJ destination) override;
  HRESULT IsValidObject(desktop::HREPLFLD folder, desktop::HREPLITEM item, UINT flags) override;
  // Runs the options dialog over this store's options, owned by the
  // manager's window (the notify interface's GetWindow(0)); the arguments
  // are not used. S_OK after OK or Apply, RERR_CANCEL after Cancel.
  HRESULT ActivateDialog(UINT dialog, HWND parent, desktop::HREPLFLD folder, IUnknown* enumerator) override;
  // Fills the names and the provider's icons (32 and 16 pixels), which the
  // caller destroys with DestroyIcon.
  HRESULT GetObjTypeUIData(desktop::HREPLFLD folder, desktop::OBJUIDATA* data) override;
  HRESULT GetConflictInfo(desktop::CONFINFO* info) override;
  HRESULT RemoveDuplicates(LPCSTR object_type, UINT flags) override;

  // What the object handler and the folder handle use.
  JournalAccess& access() { return *access_; }
  bool PimUsable() const { return (flags_ & kMessageStoreOpenFlag) != 0; }
  desktop::IReplNotify* notify() const { return notify_; }
  SyncOptions& options() { return options_; }
  // Set while the store itself saves an item into the PIM, so that the
  // folder change it causes is not taken for a change by the user.
  bool writing_guard() const { return writing_guard_; }
  void set_writing_guard(bool on) { writing_guard_ = on; }
  // Shows a failure of the last access call when it came from automation.
  void ReportFailure(HRESULT code) const;

 private:
  class InnerUnknown final : public IUnknown {
   public:
    explicit InnerUnknown(JournalStore& store) : store_(store) {}
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

   private:
    JournalStore& store_;
  };

  ~JournalStore();
  // Reads the item at the folder's cursor into a new handle (null when
  // there is none or it cannot be read).
  ItemHandle* ReadAtCursor(FolderHandle& folder);

  InnerUnknown inner_{*this};
  std::atomic<ULONG> refs_{1};
  IUnknown* outer_ = nullptr;
  std::unique_ptr<JournalAccess> access_;
  std::unique_ptr<JournalObjectHandler> handler_;
  desktop::IReplNotify* notify_ = nullptr;
  UINT flags_ = 0;
  SyncOptions options_;
  // What the options dialog last ended with (S_OK after OK or Apply,
  // RERR_CANCEL after Cancel).
  HRESULT dialog_result_ = S_OK;
  std::string journal_store_id_;
  bool writing_guard_ = false;
};

}  // namespace hostsync
