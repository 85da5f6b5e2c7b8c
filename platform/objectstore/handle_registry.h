// The store's table of open handles, shared by every process: which
// process holds which database open, and which window it wants told of
// changes. It lives in a small memory-mapped file beside the store
// ("<store>-handles", see FORMAT.md), so that opening and closing a handle
// writes nothing to the store file. Rows of processes that have died are
// forgotten when found. Internal to the object store.
//
// Every use of the table happens under its lock, an open-file-description
// lock on the file: the kernel drops it when its holder dies, so a process
// killed at any point never leaves the table locked. Closing a handle is
// the exception: it clears its own row's flag alone. Opening a handle holds
// the lock while it reads the database and adds its row; a sort change or a
// database deletion holds it from counting the handles until its
// transaction has committed. An open thus comes either before the count or
// after the commit, never in between.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/objectstore/cedb_types.h"

namespace objectstore::internal {

struct NotifyTarget {
  int pid = 0;
  HWND window = 0;
};

class HandleRegistry {
 public:
  HandleRegistry() = default;
  ~HandleRegistry();
  HandleRegistry(const HandleRegistry&) = delete;
  HandleRegistry& operator=(const HandleRegistry&) = delete;

  // Maps the table file, creating it when missing; rows left from before
  // the machine started are dropped. pid and start time name this process.
  bool Open(const std::filesystem::path& file, int pid, std::int64_t start_time);
  void Close();
  bool IsOpen() const { return header_ != nullptr; }

  // Holds the table's lock while it lives. Guards nest: the lock is taken
  // by the outermost and let go by it.
  class Lock {
   public:
    explicit Lock(HandleRegistry& registry);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool Held() const { return held_; }

   private:
    HandleRegistry& registry_;
    bool held_ = false;
  };

  // Each but Remove takes the lock for its own duration when the caller
  // does not hold it already.
  // Adds a row for a handle of this process; *id receives its identifier.
  DWORD Add(CEOID database, HWND window, std::int64_t* id);
  // Removes the row (without the lock). Rows already gone are not an error.
  DWORD Remove(std::int64_t id);
  // Removes every row of this process.
  DWORD RemoveProcess();
  // Forgets the rows of dead processes on the database, then returns how
  // many rows remain.
  DWORD CountLive(CEOID database, std::int64_t* count);
  // The distinct windows of live handles on the database other than handle
  // `except` and other than the window that handle notifies, in the order
  // their handles were opened.
  DWORD Targets(CEOID database, std::int64_t except, std::vector<NotifyTarget>* out);

 private:
  struct Header;
  struct Row;
  bool LockFile();
  void UnlockFile();
  Row* RowOf(std::int64_t id);
  // Clears the rows of dead processes among those on the database (0: on
  // every database).
  void ForgetDead(CEOID database);
  // Lowers the count of rows in use from the start past free rows at its end.
  void TrimHighWater();

  int fd_ = -1;
  Header* header_ = nullptr;
  Row* rows_ = nullptr;
  int depth_ = 0;
  int pid_ = 0;
  std::int64_t start_time_ = 0;
};

// The kernel's start time of a process (clock ticks after boot), -1 when it
// cannot be read. Together with the pid it names one process for good.
std::int64_t ProcessStartTime(int pid);
// Whether the process with that pid and start time is still running.
bool ProcessAlive(int pid, std::int64_t start_time);

}  // namespace objectstore::internal
