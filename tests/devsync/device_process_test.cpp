// Programs started at a device path (platform/base/process.h), with the
// journal's stand-in as the installed program: it runs until told to quit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "devsync/journal_window.h"
#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/process.h"
#include "platform/base/roots.h"
#include "platform/gui/core/window.h"
#include "platform/objectstore/objectstore.h"  // CloseHandle
#include "tests/devsync/stub_application.h"
#include "tests/support/temp_root.h"

namespace {

// Installs the journal window program under a fresh temporary device root before each test, then
// starts it through CreateProcessW by its device path alone. The tests check four things: the
// started program works on the same root, since its window becomes findable; exit codes and handle
// lifetimes follow the process API; no descriptor the test process holds open reaches the child;
// and paths that name no installed program fail with ERROR_FILE_NOT_FOUND and a zeroed handle.
class DeviceProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Start passes only a device path, so the process API has to find the installed program
    // through this root, which points at the same temporary folder InstallProgram writes into.
    roots::SetDeviceRoot(root_.path());
    std::string error;
    ASSERT_TRUE(programs::InstallProgram(root_.path(), journal_window::kProgramPath, JOURNAL_WINDOW_STUB, &error))
        << error;
  }

  // Returns the structure even when the start fails (the check is non-fatal), so callers test
  // hProcess before relying on it.
  PROCESS_INFORMATION Start() {
    PROCESS_INFORMATION started;
    EXPECT_TRUE(CreateProcessW(journal_window::kProgramPath, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               nullptr, &started));
    return started;
  }

  testing_support::TempRoot root_;
};

TEST_F(DeviceProcessTest, StartsOnTheSameRootAndTerminatesWithTheGivenCode) {
  const PROCESS_INFORMATION started = Start();
  ASSERT_NE(started.hProcess, 0u);
  EXPECT_TRUE(IsProcessHandle(started.hProcess));
  EXPECT_NE(started.dwProcessId, 0u);

  // Its window shows up on this device root: the program got the root.
  HWND window = 0;
  // Polls at most 1000 times, with a 10 ms wait on the process each round, so about 10 s in all.
  // It stops early once the window appears, or once the program has ended without one, since then
  // it never will.
  for (int look = 0; look < 1000 && window == 0; ++look) {
    window = FindWindowW(journal_window::kClassName, journal_window::kTitle);
    if (window == 0 && WaitForSingleObject(started.hProcess, 10) == WAIT_OBJECT_0) break;
  }
  EXPECT_NE(window, 0u);
  // The program stays up until told to quit, so a zero-timeout wait times out and the exit code
  // reads STILL_ACTIVE.
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(started.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);

  EXPECT_TRUE(TerminateProcess(started.hProcess, 7));
  EXPECT_EQ(WaitForSingleObject(started.hProcess, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(started.hProcess, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_FALSE(TerminateProcess(started.hProcess, 8)) << "it has ended already";

  // A second close of the same handle fails with ERROR_INVALID_HANDLE, and a wait on the closed
  // handle returns WAIT_FAILED instead of blocking.
  EXPECT_TRUE(CloseHandle(started.hProcess));
  EXPECT_FALSE(CloseHandle(started.hProcess));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 0), WAIT_FAILED);
}

TEST_F(DeviceProcessTest, TheProgramInheritsNoDescriptorOfTheStarter) {
  const int kept = open(root_.path().c_str(), O_RDONLY);  // without close-on-exec
  // Descriptors 0 to 2 are the standard streams, so a fresh open lands at 3 or above.
  ASSERT_GE(kept, 3);
  const PROCESS_INFORMATION started = Start();
  ASSERT_NE(started.hProcess, 0u);
  // Wait until the program runs (its descriptors are its own then).
  for (int look = 0; look < 1000; ++look) {
    if (FindWindowW(journal_window::kClassName, journal_window::kTitle) != 0) break;
    if (WaitForSingleObject(started.hProcess, 10) == WAIT_OBJECT_0) break;
  }
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 0), WAIT_TIMEOUT);
  // None of its descriptors is the folder this process holds open.
  const std::filesystem::path held = std::filesystem::canonical(root_.path());
  // Lists the child's open descriptors through Linux /proc, which only works if dwProcessId is the
  // real process id.
  const std::filesystem::path fds = std::filesystem::path("/proc") / std::to_string(started.dwProcessId) / "fd";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fds)) {
    std::error_code ec;
    // The error_code overload keeps a link that vanishes during the listing from throwing; it then
    // yields an empty path, which differs from held.
    EXPECT_NE(std::filesystem::read_symlink(entry.path(), ec), held) << entry.path();
    ++seen;
  }
  EXPECT_GE(seen, 3) << "the program's descriptors were not listed";
  // Cleanup ignores results; the starter's descriptor is closed only after the child has been told
  // to end.
  TerminateProcess(started.hProcess, 0);
  CloseHandle(started.hProcess);
  close(kept);
}

TEST_F(DeviceProcessTest, APathWithoutAProgramIsNotStarted) {
  struct Case {
    const char16_t* path;
    DWORD error;
  };
  // A missing program, a path climbing out of the program folders with "..", and a path without a
  // leading backslash all report ERROR_FILE_NOT_FOUND.
  const Case cases[] = {
      {u"\\Program Files\\Nothing\\None.exe", ERROR_FILE_NOT_FOUND},
      {u"\\Program Files\\..\\..\\store.db", ERROR_FILE_NOT_FOUND},  // never outside the device's files
      {u"relative.exe", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    PROCESS_INFORMATION started;
    // Seeded with 99 so the check below proves that a failed start zeroes hProcess rather than
    // leaving it as it was.
    started.hProcess = 99;
    EXPECT_FALSE(CreateProcessW(c.path, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &started));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(started.hProcess, 0u);
  }
}

}  // namespace
