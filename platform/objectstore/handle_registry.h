// The store's table of open handles (os_handles), shared by every process:
// which process holds which database open, and which window it wants told
// of changes. Rows of processes that have died are forgotten when found.
// Internal to the object store.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/objectstore/store.h"

namespace objectstore::internal {

struct NotifyTarget {
  int pid = 0;
  HWND window = 0;
};

// In a write transaction: adds a row for a handle of this process; *id
// receives its row id.
DWORD RegisterHandle(Store& store, CEOID database, HWND window, std::int64_t* id);
// Removes the row (own transaction). Missing rows are not an error.
DWORD UnregisterHandle(Store& store, std::int64_t id);
// Removes every row of this process (when the process lets go of the file).
DWORD UnregisterProcess(Store& store);

// In a write transaction: forgets the rows of dead processes on the
// database, then returns how many rows remain.
DWORD CountLiveHandles(Store& store, CEOID database, std::int64_t* count);
// In a write transaction: the distinct windows of live handles on the
// database other than handle `except` and other than the window that
// handle notifies.
DWORD NotifyTargets(Store& store, CEOID database, std::int64_t except, std::vector<NotifyTarget>* out);

// The kernel's start time of a process (clock ticks after boot), -1 when it
// cannot be read. Together with the pid it names one process for good.
std::int64_t ProcessStartTime(int pid);
// Whether the process with that pid and start time is still running.
bool ProcessAlive(int pid, std::int64_t start_time);

}  // namespace objectstore::internal
