/*
 * Emulates the handheld's process calls on top of posix_spawn and waitpid. CreateProcessW resolves
 * a device path inside the device root, spawns it with that root passed on, and records the child
 * in one mutex-guarded table under a tagged handle. The wait, exit-code, terminate and close calls
 * look the handle up there and collect the child's end through Reap, which caches it because
 * waitpid can collect a child only once. Closing removes the entry, after which calls on that
 * handle fail with ERROR_INVALID_HANDLE.
 */
#include "platform/base/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/roots.h"

extern char** environ;

namespace {

struct Child {
  pid_t pid = 0;
  bool ended = false;
  // Stays STILL_ACTIVE until the child is reaped, unless TerminateProcess wrote its own code
  // first.
  DWORD exit_code = STILL_ACTIVE;
};

struct Table {
  std::mutex mutex;
  std::map<HANDLE, Child> children;
  // Source of the low 24 bits of new handles; starting at 1 makes the first handle 0x50000001.
  std::uint32_t next = 1;
};

Table& TheTable() {
  static Table* table = new Table;  // outlives every static destructor
  return *table;
}

// Collects the child's end when it has come; true when it has ended.
bool Reap(Child& child, bool block) {
  if (child.ended) return true;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(child.pid, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  // Zero comes only with WNOHANG while the child still runs; any other result, including an error
  // other than EINTR, marks the child ended.
  if (r == 0) return false;
  child.ended = true;
  // A normal exit keeps its status byte; death by a signal with no code set becomes 128 plus the
  // signal, so SIGKILL (9) gives 137.
  if (r == child.pid && WIFEXITED(status)) {
    child.exit_code = static_cast<DWORD>(WEXITSTATUS(status));
  } else if (r == child.pid && WIFSIGNALED(status)) {
    // A terminated process keeps the code TerminateProcess gave it.
    if (child.exit_code == STILL_ACTIVE) child.exit_code = 128u + static_cast<DWORD>(WTERMSIG(status));
  }
  return true;
}

// Splits at runs of spaces and tabs with no quoting, so a quoted argument containing a blank still
// becomes two words; "a  b " gives a and b.
std::vector<std::string> SplitAtBlanks(LPCWSTR text) {
  std::vector<std::string> words;
  if (text == nullptr) return words;
  const std::string line = WideToUtf8(text);
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

template <class T>
T Fail(DWORD code, T value) {
  SetLastError(code);
  return value;
}

}  // namespace

BOOL CreateProcessW(LPCWSTR image_name, LPCWSTR command_line, void*, void*, BOOL, DWORD, void*, LPCWSTR, void*,
                    PROCESS_INFORMATION* info) {
  if (info != nullptr) *info = PROCESS_INFORMATION{};
  if (image_name == nullptr) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  const std::filesystem::path& root = roots::DeviceRoot();
  const std::filesystem::path program = roots::ResolveDevicePath(root, image_name);
  std::error_code ec;
  if (program.empty() || !std::filesystem::exists(program, ec)) return Fail(ERROR_FILE_NOT_FOUND, FALSE);
  // Checked before spawning so that a file that cannot be run reports ERROR_ACCESS_DENIED rather
  // than a spawn error.
  if (access(program.c_str(), X_OK) != 0) return Fail(ERROR_ACCESS_DENIED, FALSE);

  // argv[0] is the resolved host path; the device root follows as an option so the child
  // configures the same root as its starter.
  std::vector<std::string> args = {program.string(), "--device-root", root.string()};
  for (std::string& word : SplitAtBlanks(command_line)) args.push_back(std::move(word));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // No handle is inherited: the program gets standard input, output and
  // error and nothing else of the starter (its store, its window bus).
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Closes every descriptor from 3 up in the child, leaving 0, 1 and 2 open.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return Fail(rc == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED, FALSE);

  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  // The tag in the top byte lets IsProcessHandle, and through it CloseHandle, tell these handles
  // from the object store's.
  const HANDLE handle = kProcessHandleTag | (table.next++ & 0x00FFFFFFu);
  table.children[handle] = Child{pid};
  if (info != nullptr) {
    info->hProcess = handle;
    info->dwProcessId = static_cast<DWORD>(pid);
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exit_code) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  const auto it = table.children.find(process);
  if (it == table.children.end()) return Fail(ERROR_INVALID_HANDLE, FALSE);
  Child& child = it->second;
  // A non-blocking reap first tells an already ended child apart, since that one cannot be
  // terminated.
  if (Reap(child, false)) return Fail(ERROR_ACCESS_DENIED, FALSE);  // it has already ended
  // Set before the kill so that Reap keeps this code instead of 128 plus the signal number.
  child.exit_code = exit_code;
  kill(child.pid, SIGKILL);
  // Waits for the killed child so the call returns only once its status is collected.
  Reap(child, true);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE process, DWORD milliseconds) {
  // Polls every 5 ms and drops the lock between checks so other calls on the table can run; a
  // timeout of 0 checks once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (true) {
    {
      Table& table = TheTable();
      std::lock_guard lock(table.mutex);
      const auto it = table.children.find(process);
      if (it == table.children.end()) return Fail(ERROR_INVALID_HANDLE, WAIT_FAILED);
      if (Reap(it->second, false)) return WAIT_OBJECT_0;
    }
    // INFINITE never reaches the deadline test, so the loop ends only when the child ends or the
    // handle disappears from the table.
    if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exit_code) {
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  const auto it = table.children.find(process);
  if (it == table.children.end() || exit_code == nullptr) return Fail(ERROR_INVALID_HANDLE, FALSE);
  Reap(it->second, false);
  *exit_code = it->second.exit_code;
  return TRUE;
}

BOOL CloseProcessHandle(HANDLE process) {
  Table& table = TheTable();
  pid_t running = 0;
  {
    std::lock_guard lock(table.mutex);
    const auto it = table.children.find(process);
    if (it == table.children.end()) return Fail(ERROR_INVALID_HANDLE, FALSE);
    // Only a child not yet reaped needs the background wait; an ended one has already been
    // collected.
    if (!Reap(it->second, false)) running = it->second.pid;
    table.children.erase(it);
  }
  // Nobody asks about the process any more: its end is collected in the
  // background so that it leaves no zombie behind.
  if (running != 0) {
    // The thread holds only the pid; detaching lets it outlive this call and the erased table
    // entry.
    std::thread([running] {
      while (waitpid(running, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

namespace programs {

bool InstallProgram(const std::filesystem::path& root, std::u16string_view device_path,
                    const std::filesystem::path& program, std::string* error) {
  auto failed = [error](const std::string& message) {
    if (error != nullptr) *error = message;
    return false;
  };
  const std::filesystem::path place = roots::ResolveDevicePath(root, device_path);
  if (place.empty()) return failed("not a device path: " + WideToUtf8(device_path));
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::absolute(program, ec);
  // A relative target in a symbolic link would be resolved from the link's own folder, so the
  // program path is made absolute first.
  if (ec || !std::filesystem::is_regular_file(target, ec)) return failed("no program at " + program.string());
  std::filesystem::create_directories(place.parent_path(), ec);
  if (ec) return failed("cannot create " + place.parent_path().string() + ": " + ec.message());
  // create_symlink fails when the place is taken, so any old file or link there is removed first.
  std::filesystem::remove(place, ec);
  std::filesystem::create_symlink(target, place, ec);
  if (ec) return failed("cannot link " + place.string() + ": " + ec.message());
  return true;
}

}  // namespace programs
