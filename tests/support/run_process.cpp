/*
 * Starts a program with posix_spawn, waits for it, and returns its exit code together with
 * everything it wrote to standard output and standard error. Both streams go to numbered files in
 * the caller's scratch folder and are read back only after the child has exited. The child's
 * environment is this process's environment minus any entry whose name also appears in `env`,
 * followed by the `env` entries, so callers override variables by name.
 */
#include "tests/support/run_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <fstream>
#include <sstream>

extern char** environ;

namespace testing_support {
namespace {

// Reads the file whole in binary mode. A file that cannot be opened yields an empty string.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::filesystem::path& scratch) {
  ProcessResult result;
  // Gives each call its own pair of files in a shared scratch folder; the third call, for example,
  // writes out-3 and err-3.
  static int counter = 0;
  const auto out_file = scratch / ("out-" + std::to_string(++counter));
  const auto err_file = scratch / ("err-" + std::to_string(counter));

  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // The name is the text before the first '='. An entry with no '=' makes find return npos, so
    // the whole entry counts as its name.
    const std::string name = entry.substr(0, entry.find('='));
    bool overridden = false;
    for (const std::string& extra : env)
      if (extra.substr(0, extra.find('=')) == name) overridden = true;
    if (!overridden) environment.push_back(entry);
  }
  // The overrides are appended after the inherited entries, so an override replaces an inherited
  // entry rather than sitting beside it.
  for (const std::string& extra : env) environment.push_back(extra);

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  // posix_spawn uses args[0] as a path and does not search PATH. If the spawn fails, the result
  // keeps exit_code -1 and empty output.
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return result;
  int status = 0;
  // Retries while a signal interrupts the wait. Any other error returns at once, leaving the
  // output files unread.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  // A child ended by a signal leaves exit_code at -1, but its output files are still read.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  result.out = ReadAll(out_file);
  result.err = ReadAll(err_file);
  return result;
}

}  // namespace testing_support
