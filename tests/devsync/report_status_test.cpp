#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "devsync/device_provider.h"
#include "platform/base/roots.h"
#include "tests/support/temp_root.h"

extern char** environ;

namespace {

// The stub application in its own process, its standard output on a pipe.
class StubApplication {
 public:
  explicit StubApplication(const std::string& root) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = JOURNAL_WINDOW_STUB;
    char* args[] = {program.data(), const_cast<char*>(root.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, args, environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    output_ = fdopen(out[0], "r");
  }
  ~StubApplication() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ != nullptr) fclose(output_);
  }
  std::string ReadLine() {
    char line[256];
    if (output_ == nullptr || std::fgets(line, sizeof line, output_) == nullptr) return "";
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
  void Wait() {
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  FILE* output_ = nullptr;
};

TEST(ReportStatusTest, EndOfSyncReachesTheApplicationInAnotherProcess) {
  testing_support::TempRoot root;
  roots::SetDeviceRoot(root.path());
  StubApplication app(root.path().string());
  ASSERT_EQ(app.ReadLine(), "ready");
  EXPECT_EQ(ReportStatus(const_cast<LPWSTR>(u"Journal"), RSC_BEGIN_SYNC, 5), TRUE);  // accepted, nothing posted
  EXPECT_EQ(ReportStatus(const_cast<LPWSTR>(u"Journal"), RSC_END_SYNC, 77), TRUE);
  EXPECT_EQ(app.ReadLine(), "syncstate 2 77");
  app.Wait();
}

TEST(ReportStatusTest, WithoutTheApplicationNothingIsPosted) {
  testing_support::TempRoot root;
  roots::SetDeviceRoot(root.path());
  EXPECT_EQ(ReportStatus(const_cast<LPWSTR>(u"Journal"), RSC_END_SYNC, 1), TRUE);
}

}  // namespace
