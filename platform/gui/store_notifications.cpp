#include "platform/gui/store_notifications.h"

#include "platform/gui/core/messages.h"
#include "platform/objectstore/change_notifier.h"

namespace gui {
namespace {

// Posting finds the way itself: a local window's queue, or the bus to the
// process whose slot the handle carries. A window that is gone, or a
// process that died, simply gets nothing, as the store expects.
class BusNotifier : public objectstore::ChangeNotifier {
 public:
  void Deliver(objectstore::ProcessId /*pid*/, HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    PostMessageW(window, message, wparam, lparam);
  }
};

}  // namespace

void ConnectStoreNotifications() {
  static BusNotifier notifier;
  objectstore::SetChangeNotifier(&notifier);
}

}  // namespace gui
