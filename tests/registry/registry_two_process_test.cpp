// Two processes write into one registry file at the same time: the test and
// a child running registry_writer. Pipes start both at once and make them
// meet every few rounds, so each phase runs side by side; no write of either
// may be lost and no call may fail.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/registry/registry.h"
#include "tests/registry/registry_workload.h"
#include "tests/support/temp_root.h"

extern char** environ;

namespace {

constexpr int kRounds = 400;

// A started child and the two pipe ends the parent keeps.
struct Child {
  pid_t pid = -1;
  int ready_fd = -1;  // the child writes 'R' here once its registry is bound
  int go_fd = -1;     // the parent writes one byte here to start the child
};

bool StartWriter(const std::string& file, const std::string& tag, int rounds, Child* child) {
  int go[2], ready[2];
  if (pipe2(go, O_CLOEXEC) != 0) return false;
  if (pipe2(ready, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, go[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
  const std::string rounds_text = std::to_string(rounds);
  std::string program = ORVAN_REGISTRY_WRITER;
  char* argv[] = {program.data(), const_cast<char*>(file.c_str()), const_cast<char*>(tag.c_str()),
                  const_cast<char*>(rounds_text.c_str()), nullptr};
  const int rc = posix_spawn(&child->pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(go[0]);
  close(ready[1]);
  child->ready_fd = ready[0];
  child->go_fd = go[1];
  return rc == 0;
}

// Waits for the child to end; its exit code, or -1 when it did not exit.
int WaitForExit(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RegistryTwoProcesses, ConcurrentWritersLoseNothing) {
  // A child that died early must fail the test, not kill it with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  testing_support::TempRoot root;
  const std::filesystem::path file = root.path() / "store.db";
  ASSERT_TRUE(BindRegistryFile(file, RegistryKind::kDevice));

  Child child;
  ASSERT_TRUE(StartWriter(file.string(), "child", kRounds, &child));
  char ready = 0;
  const ssize_t got = read(child.ready_fd, &ready, 1);
  if (got != 1 || ready != 'R') {
    close(child.go_fd);
    FAIL() << "the writer did not get ready; exit code " << WaitForExit(child.pid);
  }
  const char go = 'G';
  ASSERT_EQ(write(child.go_fd, &go, 1), 1);

  const auto meet = [&child] {
    const char here = 'P';
    char there = 0;
    return write(child.go_fd, &here, 1) == 1 && read(child.ready_fd, &there, 1) == 1;
  };
  const std::string parent_failure = registry_workload::Run(u"parent", kRounds, meet);
  close(child.go_fd);  // a child still waiting to meet sees the end and stops
  const int child_exit = WaitForExit(child.pid);
  close(child.ready_fd);

  EXPECT_EQ(parent_failure, "");
  EXPECT_EQ(child_exit, 0);
  EXPECT_EQ(registry_workload::Verify(u"parent", kRounds), "");
  EXPECT_EQ(registry_workload::Verify(u"child", kRounds), "");

  // Nothing more than the two shares either: every shared key exists once.
  HKEY shared = 0, counter = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Shared", 0, KEY_READ, &shared), ERROR_SUCCESS);
  DWORD subkeys = 0, values = 0;
  ASSERT_EQ(RegQueryInfoKeyW(shared, &subkeys, &values), ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 3u);  // Counter, parent, child
  EXPECT_EQ(values, 2u * kRounds);
  ASSERT_EQ(RegOpenKeyExW(shared, u"Counter", 0, KEY_READ, &counter), ERROR_SUCCESS);
  ASSERT_EQ(RegQueryInfoKeyW(counter, &subkeys, &values), ERROR_SUCCESS);
  EXPECT_EQ(subkeys, static_cast<DWORD>(kRounds));
  UnbindRegistry();

  // And all of it is in the file, not only in this process's view.
  ASSERT_TRUE(BindRegistryFile(file, RegistryKind::kDevice));
  EXPECT_EQ(registry_workload::Verify(u"child", kRounds), "");
  UnbindRegistry();
}

}  // namespace
