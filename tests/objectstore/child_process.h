// Runs the test helper program as a child process with a pipe from its
// standard output, for tests that need a second process on the same store.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace objectstore_test {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ != nullptr) std::fclose(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts the helper with these arguments. Returns false when it could
  // not be started.
  bool Start(const std::vector<std::string>& args) {
    const char* dir = std::getenv("ORVAN_TEST_BINARY_DIR");
    const std::string program = std::string(dir != nullptr ? dir : ".") + "/objectstore_child";
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = ::fdopen(fds[0], "r");
    return out_ != nullptr;
  }

  // The next whole line the child printed, without its end; false at the
  // end of its output (a line cut short by the child's death included).
  bool ReadLine(std::string* line) {
    line->clear();
    int c;
    while ((c = std::fgetc(out_)) != EOF && c != '\n') line->push_back(static_cast<char>(c));
    return c == '\n';
  }

  void Kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
  }

  // Waits for the child to end; its exit status, or -1 when it did not exit
  // normally (killed).
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::FILE* out_ = nullptr;
};

}  // namespace objectstore_test
