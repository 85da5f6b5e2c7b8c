// The journal application's stand-in (journal_window_stub) in a process of
// its own, its standard output on a pipe. Every wait on it is bounded, so a
// hung stub turns into a failure instead of a hung run.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace devsync_test {

// How long a test waits for the stub before it fails. Generous: it only
// turns a hung stub into a failure instead of a hung run.
inline constexpr std::chrono::seconds kPatience{10};

class StubApplication {
 public:
  // Starts the stub with the application's window on the device root.
  explicit StubApplication(const std::string& root);
  ~StubApplication();  // kills a stub that still runs
  StubApplication(const StubApplication&) = delete;
  StubApplication& operator=(const StubApplication&) = delete;

  // The next line the stub prints, without its end; nullopt when the stub
  // closed its output or printed no whole line within kPatience.
  std::optional<std::string> ReadLine();
  // Whether the stub ended by itself within kPatience.
  bool Exited();

 private:
  pid_t pid_ = 0;
  int output_ = -1;
  std::string pending_;
};

// The lines a stub that was started by someone else wrote into its log file
// (JOURNAL_STUB_LOG), once it holds at least `count` lines or kPatience has
// passed; fewer when the stub wrote fewer.
std::vector<std::string> WaitForLogLines(const std::filesystem::path& log, std::size_t count);

}  // namespace devsync_test
