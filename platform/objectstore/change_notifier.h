// How the store tells other handles' notification windows that a record
// changed.
//
// After every committed write or delete the store delivers one message to
// each notification window of the other handles open on the database (one
// per distinct window, never to the window of the handle that made the
// change): wParam is the record's identifier, lParam the database's.
// Handles of processes that have died are forgotten, not notified.
//
// Delivery goes through the installed ChangeNotifier. The window system
// installs one that posts across processes; until then the default one
// hands notifications for windows of this process to the local handler and
// drops the others.
#pragma once

#include <functional>

#include "platform/base/win_types.h"

inline constexpr UINT DB_CEOID_CREATED = 0x0401;
inline constexpr UINT DB_CEOID_RECORD_DELETED = 0x0403;
inline constexpr UINT DB_CEOID_CHANGED = 0x0406;

namespace objectstore {

using ProcessId = int;

class ChangeNotifier {
 public:
  virtual ~ChangeNotifier() = default;
  // Called without any store lock held, after the change has committed, on
  // the thread that made the change. The store may be called again from here.
  virtual void Deliver(ProcessId pid, HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
};

// Installs the notifier (not owned; it must outlive its installation).
// nullptr restores the default. Returns the previous one (nullptr for the
// default).
ChangeNotifier* SetChangeNotifier(ChangeNotifier* notifier);

// The default notifier's handler for windows of this process. Returns the
// previous handler; an empty function drops local notifications.
using LocalNotificationHandler = std::function<void(HWND window, UINT message, WPARAM wparam, LPARAM lparam)>;
LocalNotificationHandler SetLocalNotificationHandler(LocalNotificationHandler handler);

}  // namespace objectstore
