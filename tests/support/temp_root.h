// A fresh temporary folder for one test, removed when the test ends.
#pragma once

#include <filesystem>

namespace testing_support {

// Names the temporary folder that the test main puts in place of the
// user's data folders (HOME, XDG_DATA_HOME, ORVAN_DEVICE_ROOT, ...).
inline constexpr const char* kIsolationVariable = "ORVAN_TEST_ISOLATION";

class TempRoot {
 public:
  TempRoot();
  ~TempRoot();
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
