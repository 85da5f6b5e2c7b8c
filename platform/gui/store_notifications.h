// Database change notifications over the window bus.
//
// The object store tells the notification windows of other handles that a
// record was created, changed or deleted. With this connected, those
// notifications are posted messages: straight into the queue of a window of
// this process, and over the window bus to a window of another process on
// the same device root (see BUS_FORMAT.md). The message is the store's
// (DB_CEOID_CREATED, DB_CEOID_CHANGED, DB_CEOID_RECORD_DELETED) with the
// record's identifier in wParam and the database's in lParam.
//
// Lives in its own library (orvan_gui_store) so that the window system
// does not depend on the object store.
#pragma once

namespace gui {

// Installs the bus as the object store's notifier for this process. Call
// once at start-up in every process that opens databases; calling again
// does nothing.
void ConnectStoreNotifications();

}  // namespace gui
