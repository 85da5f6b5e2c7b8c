// The main of every test program: before any test runs, the user's data
// folders are swapped for a fresh temporary folder, so no test (present or
// future) can write into the journal of the person who runs the suite.
// Programs the tests start inherit the same environment. The folder is
// removed when the tests end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_root.h"

int main(int argc, char** argv) {
  const testing_support::TempRoot isolation;
  if (isolation.path().empty()) {
    std::fprintf(stderr, "cannot make a temporary folder for the tests\n");
    return 2;
  }
  const std::filesystem::path& root = isolation.path();
  const std::pair<const char*, std::filesystem::path> folders[] = {
      {"HOME", root / "home"},
      {"XDG_DATA_HOME", root / "data"},
      {"XDG_CACHE_HOME", root / "cache"},
      {"XDG_CONFIG_HOME", root / "config"},
      {"ORVAN_DEVICE_ROOT", root / "device"},
      {"ORVAN_DESKTOP_ROOT", root / "desktop"},
  };
  for (const auto& [name, path] : folders) {
    std::filesystem::create_directories(path);
    setenv(name, path.c_str(), 1);
  }
  setenv(testing_support::kIsolationVariable, root.c_str(), 1);
  // The ANSI code page is read from the environment once, at first use;
  // expectations are written for the machine's default (1252), so a code
  // page set by whoever runs the suite must not reach the tests.
  unsetenv("ORVAN_ANSI_CODEPAGE");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
