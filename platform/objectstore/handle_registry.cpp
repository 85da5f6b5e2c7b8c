#include "platform/objectstore/handle_registry.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "platform/base/hresult.h"

namespace objectstore::internal {

namespace {

struct ProcessStat {
  char state = '?';
  std::int64_t start_time = -1;
};

// Fields 3 (state) and 22 (starttime) of /proc/<pid>/stat; false when the
// file cannot be read.
bool ReadProcessStat(int pid, ProcessStat* out) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  // The command name (field 2) is in parentheses and may hold blanks: count
  // fields from the last closing parenthesis.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream rest(line.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22; ++i) {
    if (!(rest >> field)) return false;
    if (i == 3) out->state = field.empty() ? '?' : field[0];
  }
  try {
    out->start_time = std::stoll(field);
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

std::int64_t ProcessStartTime(int pid) {
  ProcessStat stat;
  return ReadProcessStat(pid, &stat) ? stat.start_time : -1;
}

bool ProcessAlive(int pid, std::int64_t start_time) {
  if (pid <= 0) return false;
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  ProcessStat stat;
  // When /proc cannot tell, the process is taken to be alive. A process that
  // has ended but not been reaped yet is dead; so is a later process that
  // was given the same pid.
  if (!ReadProcessStat(pid, &stat)) return true;
  if (stat.state == 'Z' || stat.state == 'X') return false;
  return start_time < 0 || stat.start_time == start_time;
}

// The table file: a header, then kRows rows (see FORMAT.md). A row is in
// use while `in_use` is 1; a process fills a row before it sets the flag
// and clears the flag before anything else, so that a process killed
// half-way leaves either a whole row or a free one.
struct HandleRegistry::Header {
  std::uint64_t magic;
  char boot_id[48];           // the machine's boot the rows belong to
  std::uint64_t next_order;   // opening order of the next row
  std::uint32_t high_water;   // rows from here on are free
  std::uint32_t reserved;
};

struct HandleRegistry::Row {
  std::uint32_t in_use;
  std::int32_t pid;
  std::uint32_t database;
  HWND window;
  std::int64_t started;
  std::uint64_t order;
};

namespace {

constexpr std::uint64_t kMagic = 0x31534C444E41484FULL;  // "OHANDLS1"
constexpr std::uint32_t kRows = 8192;
constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kFileBytes = kHeaderBytes + kRows * 32;

std::string BootId() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  return id;
}

}  // namespace

HandleRegistry::~HandleRegistry() { Close(); }

bool HandleRegistry::Open(const std::filesystem::path& file, int pid, std::int64_t start_time) {
  static_assert(sizeof(Header) <= kHeaderBytes && sizeof(Row) * kRows == kFileBytes - kHeaderBytes);
  Close();
  pid_ = pid;
  start_time_ = start_time;
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  if (!LockFile()) {
    Close();
    return false;
  }
  struct stat st {};
  void* map = MAP_FAILED;
  if (::fstat(fd_, &st) == 0 && (st.st_size >= static_cast<off_t>(kFileBytes) || ::ftruncate(fd_, kFileBytes) == 0))
    map = ::mmap(nullptr, kFileBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (map == MAP_FAILED) {
    UnlockFile();
    Close();
    return false;
  }
  header_ = static_cast<Header*>(map);
  rows_ = reinterpret_cast<Row*>(static_cast<char*>(map) + kHeaderBytes);
  // Rows written before the machine last started name processes that are
  // all gone (and whose pids may be in use again).
  const std::string boot = BootId();
  if (header_->magic != kMagic || boot.compare(0, sizeof(header_->boot_id) - 1, header_->boot_id) != 0) {
    std::memset(map, 0, kFileBytes);
    std::strncpy(header_->boot_id, boot.c_str(), sizeof(header_->boot_id) - 1);
    header_->next_order = 1;
    header_->magic = kMagic;
  }
  UnlockFile();
  return true;
}

void HandleRegistry::Close() {
  if (header_ != nullptr) ::munmap(header_, kFileBytes);
  header_ = nullptr;
  rows_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  depth_ = 0;
}

namespace {

// The lock request on the file's first byte, which stands for the table.
struct flock FirstByte(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  return lock;
}

}  // namespace

bool HandleRegistry::LockFile() {
  struct flock lock = FirstByte(F_WRLCK);
  int rc;
  while ((rc = ::fcntl(fd_, F_OFD_SETLKW, &lock)) != 0 && errno == EINTR) {
  }
  return rc == 0;
}

void HandleRegistry::UnlockFile() {
  struct flock lock = FirstByte(F_UNLCK);
  ::fcntl(fd_, F_OFD_SETLK, &lock);
}

HandleRegistry::Lock::Lock(HandleRegistry& registry) : registry_(registry) {
  if (registry_.fd_ < 0) return;
  if (registry_.depth_ == 0 && !registry_.LockFile()) return;
  ++registry_.depth_;
  held_ = true;
}

HandleRegistry::Lock::~Lock() {
  if (held_ && --registry_.depth_ == 0) registry_.UnlockFile();
}

HandleRegistry::Row* HandleRegistry::RowOf(std::int64_t id) {
  if (id <= 0) return nullptr;
  const auto index = static_cast<std::uint64_t>(id) % kRows;
  Row& row = rows_[index];
  if (__atomic_load_n(&row.in_use, __ATOMIC_ACQUIRE) == 0 || row.order != static_cast<std::uint64_t>(id) / kRows)
    return nullptr;
  return &row;
}

void HandleRegistry::ForgetDead(CEOID database) {
  // Each other process is looked up once.
  std::vector<std::pair<std::pair<int, std::int64_t>, bool>> known;
  for (std::uint32_t i = 0; i < header_->high_water; ++i) {
    Row& row = rows_[i];
    if (row.in_use == 0 || (database != 0 && row.database != database)) continue;
    if (row.pid == pid_ && row.started == start_time_) continue;
    const std::pair<int, std::int64_t> process{row.pid, row.started};
    auto it = std::find_if(known.begin(), known.end(), [&](const auto& k) { return k.first == process; });
    if (it == known.end()) it = known.insert(known.end(), {process, ProcessAlive(row.pid, row.started)});
    if (!it->second) __atomic_store_n(&row.in_use, 0u, __ATOMIC_RELEASE);
  }
}

void HandleRegistry::TrimHighWater() {
  while (header_->high_water > 0 && rows_[header_->high_water - 1].in_use == 0) --header_->high_water;
}

DWORD HandleRegistry::Add(CEOID database, HWND window, std::int64_t* id) {
  Lock lock(*this);
  if (!lock.Held()) return ERROR_ACCESS_DENIED;
  auto free_row = [&]() -> std::int64_t {
    for (std::uint32_t i = 0; i < header_->high_water; ++i)
      if (rows_[i].in_use == 0) return i;
    if (header_->high_water < kRows) return header_->high_water++;
    return -1;
  };
  TrimHighWater();
  std::int64_t index = free_row();
  if (index < 0) {
    ForgetDead(0);
    index = free_row();
  }
  if (index < 0) return ERROR_NOT_ENOUGH_MEMORY;
  Row& row = rows_[index];
  row.pid = pid_;
  row.started = start_time_;
  row.database = database;
  row.window = window;
  row.order = header_->next_order++;
  __atomic_store_n(&row.in_use, 1u, __ATOMIC_RELEASE);
  *id = static_cast<std::int64_t>(row.order * kRows + static_cast<std::uint64_t>(index));
  return ERROR_SUCCESS;
}

DWORD HandleRegistry::Remove(std::int64_t id) {
  // Only this process writes its live rows, so clearing the flag of one
  // needs no lock: a process that holds it sees the row either in use or
  // free. The next Add trims the rows in use from the start.
  if (header_ == nullptr) return ERROR_ACCESS_DENIED;
  if (Row* row = RowOf(id); row != nullptr && row->pid == pid_ && row->started == start_time_)
    __atomic_store_n(&row->in_use, 0u, __ATOMIC_RELEASE);
  return ERROR_SUCCESS;
}

DWORD HandleRegistry::RemoveProcess() {
  Lock lock(*this);
  if (!lock.Held()) return ERROR_ACCESS_DENIED;
  for (std::uint32_t i = 0; i < header_->high_water; ++i)
    if (rows_[i].pid == pid_ && rows_[i].started == start_time_) __atomic_store_n(&rows_[i].in_use, 0u, __ATOMIC_RELEASE);
  TrimHighWater();
  return ERROR_SUCCESS;
}

DWORD HandleRegistry::CountLive(CEOID database, std::int64_t* count) {
  Lock lock(*this);
  if (!lock.Held()) return ERROR_ACCESS_DENIED;
  ForgetDead(database);
  *count = 0;
  for (std::uint32_t i = 0; i < header_->high_water; ++i)
    if (rows_[i].in_use != 0 && rows_[i].database == database) ++*count;
  return ERROR_SUCCESS;
}

DWORD HandleRegistry::Targets(CEOID database, std::int64_t except, std::vector<NotifyTarget>* out) {
  out->clear();
  Lock lock(*this);
  if (!lock.Held()) return ERROR_ACCESS_DENIED;
  ForgetDead(database);
  const Row* own = RowOf(except);
  std::vector<const Row*> found;
  for (std::uint32_t i = 0; i < header_->high_water; ++i) {
    const Row& row = rows_[i];
    if (row.in_use == 0 || row.database != database || row.window == 0 || &row == own) continue;
    if (own != nullptr && own->pid == row.pid && own->window == row.window) continue;
    found.push_back(&row);
  }
  std::sort(found.begin(), found.end(), [](const Row* a, const Row* b) { return a->order < b->order; });
  for (const Row* row : found) {
    const NotifyTarget target{row->pid, row->window};
    if (std::none_of(out->begin(), out->end(), [&](const NotifyTarget& t) { return t.pid == target.pid && t.window == target.window; }))
      out->push_back(target);
  }
  return ERROR_SUCCESS;
}

}  // namespace objectstore::internal
