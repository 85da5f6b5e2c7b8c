/*
 * Routes store change notifications either to one installed ChangeNotifier or, by default, to a
 * local handler for windows of this process. Both are kept in a process-wide state guarded by a
 * mutex. Delivery copies what it needs under the lock and makes the call after releasing it.
 */
#include "platform/objectstore/change_notifier.h"

#include <unistd.h>

#include <mutex>

namespace objectstore {
namespace {

struct NotifierState {
  std::mutex mutex;
  ChangeNotifier* installed = nullptr;
  LocalNotificationHandler local;
};

NotifierState& State() {
  // The state is never deleted, so it is not destroyed during static destruction at exit.
  static NotifierState* state = new NotifierState();  // used until exit
  return *state;
}

}  // namespace

ChangeNotifier* SetChangeNotifier(ChangeNotifier* notifier) {
  NotifierState& s = State();
  std::lock_guard lock(s.mutex);
  ChangeNotifier* previous = s.installed;
  s.installed = notifier;
  return previous;
}

LocalNotificationHandler SetLocalNotificationHandler(LocalNotificationHandler handler) {
  NotifierState& s = State();
  std::lock_guard lock(s.mutex);
  LocalNotificationHandler previous = std::move(s.local);
  s.local = std::move(handler);
  return previous;
}

namespace internal {

// Hands one notification to the installed notifier, or to the local
// handler when the window belongs to this process.
void DeliverNotification(ProcessId pid, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  NotifierState& s = State();
  ChangeNotifier* notifier = nullptr;
  LocalNotificationHandler local;
  {
    std::lock_guard lock(s.mutex);
    notifier = s.installed;
    // The local handler is consulted only when no notifier is installed.
    if (notifier == nullptr) local = s.local;
  }
  if (notifier != nullptr) {
    notifier->Deliver(pid, window, message, wparam, lparam);
    return;
  }
  // The default path drops notifications for windows of other processes, and also drops them when
  // the local handler is empty.
  if (pid == static_cast<ProcessId>(::getpid()) && local) local(window, message, wparam, lparam);
}

}  // namespace internal
}  // namespace objectstore
