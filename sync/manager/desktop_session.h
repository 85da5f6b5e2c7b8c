// One use of a desktop store by the manager: the store initialized with the
// manager's notify, checked to reach its data, and the desktop side over it.
// A store that cannot reach its data (the desktop PIM missing) is refused
// here, before a run could take its empty folder for deleted items.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/com/com_ptr.h"
#include "sync/manager/manager_notify.h"
#include "sync/manager/repl_store_side.h"

namespace sync_manager {

class DesktopSession {
 public:
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;
  ~DesktopSession();

  // Initializes `store` (a new store, not yet initialized). Null on failure,
  // with a sentence for the user in *error. Status texts of the store go to
  // on_status.
  static std::unique_ptr<DesktopSession> Start(desktop::IReplStore* store, const std::string& object_type,
                                               std::function<void(const std::string&)> on_status,
                                               std::string* error);

  ReplStoreSide& side() { return *side_; }
  ManagerNotify& notify() { return notify_; }
  const std::string& store_id() const { return store_id_; }

 private:
  explicit DesktopSession(std::function<void(const std::string&)> on_status) : notify_(std::move(on_status)) {}

  ManagerNotify notify_;  // outlives the side, which hands the store its release
  std::unique_ptr<ReplStoreSide> side_;
  std::string store_id_;
};

}  // namespace sync_manager
