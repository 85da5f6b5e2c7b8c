// The manager's IReplNotify: what a store calls back during a run. Status
// texts go to a callback (the program prints them); the store is told that
// a device is connected; dialogs are owned by the window set here.
//
// The object lives as long as the manager that made it, whatever its count:
// a store releases the notify it was given when told the manager is done
// (status 6) without having added a reference, so the manager adds one for
// it before Initialize (GiveToStore).
#pragma once

#include <functional>
#include <string>

#include "platform/sync/repl_desktop.h"

namespace sync_manager {

class ManagerNotify final : public desktop::IReplNotify {
 public:
  explicit ManagerNotify(std::function<void(const std::string&)> on_status) : on_status_(std::move(on_status)) {}
  ManagerNotify(const ManagerNotify&) = delete;
  ManagerNotify& operator=(const ManagerNotify&) = delete;

  // Adds the reference the store will release; returns this.
  desktop::IReplNotify* GiveToStore() {
    AddRef();
    return this;
  }
  void set_window(HWND window) { window_ = window; }
  // How often the store reported its folder modified.
  int folder_notes() const { return folder_notes_; }

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return refs_ > 0 ? --refs_ : 0; }
  HRESULT SetStatusText(LPCSTR text) override;
  HRESULT GetWindow(UINT flags, HWND* window) override;
  HRESULT OnItemNotify(UINT code, LPCSTR prog_id, LPCSTR object_type, desktop::HREPLITEM item, ULONG flags) override;
  HRESULT QueryDevice(UINT code, void** result) override;

 private:
  std::function<void(const std::string&)> on_status_;
  ULONG refs_ = 1;
  HWND window_ = 0;
  int folder_notes_ = 0;
};

}  // namespace sync_manager
