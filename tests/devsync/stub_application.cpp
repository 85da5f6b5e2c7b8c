/*
 * Starts the journal window stub as a child process with the device root as its argument and its
 * standard output on a pipe, and reads what it prints line by line. The destructor kills and reaps
 * the child unless Exited has already seen it end. ReadLine, Exited and WaitForLogLines each wait
 * at most kPatience and report a timeout instead of blocking. WaitForLogLines instead rereads a
 * log file written by a stub started another way.
 */
#include "tests/devsync/stub_application.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace devsync_test {

StubApplication::StubApplication(const std::string& root) {
  int out[2];
  // If the pipe cannot be made, the constructor returns without starting anything.
  if (pipe2(out, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The pipe is close-on-exec, but the copy placed on descriptor 1 is not, so the child keeps only
  // its standard output on the pipe.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::string program = JOURNAL_WINDOW_STUB;
  char* args[] = {program.data(), const_cast<char*>(root.c_str()), nullptr};
  // A failed spawn leaves pid_ at 0, so neither the destructor nor Exited signals or waits for a
  // process.
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, args, environ) != 0) pid_ = 0;
  posix_spawn_file_actions_destroy(&actions);
  // Closing the write end here lets ReadLine see end of file as soon as the child exits, instead
  // of waiting out the whole deadline.
  close(out[1]);
  output_ = out[0];
}

StubApplication::~StubApplication() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0) close(output_);
}

// Complete lines already buffered are returned first, so one read that brings several lines serves
// several calls. The deadline is fixed once, and each retry after EINTR polls only for the time
// left.
std::optional<std::string> StubApplication::ReadLine() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (true) {
    if (const auto end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (output_ < 0 || left.count() <= 0) return std::nullopt;
    pollfd p{output_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char buffer[256];
    const ssize_t n = read(output_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

bool StubApplication::Exited() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (pid_ > 0) {
    const pid_t r = waitpid(pid_, nullptr, WNOHANG);
    // A waitpid error other than EINTR is also treated as the child having ended, and the child is
    // no longer tracked.
    if (r == pid_ || (r < 0 && errno != EINTR)) {
      pid_ = 0;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The whole file is reread on each pass, so a line still being written is seen complete on a later
// pass. The call returns once at least count lines exist, or on timeout with whatever is there,
// which is empty if the file was never created.
std::vector<std::string> WaitForLogLines(const std::filesystem::path& log, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  std::vector<std::string> lines;
  while (true) {
    lines.clear();
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() >= count || std::chrono::steady_clock::now() >= deadline) return lines;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace devsync_test
