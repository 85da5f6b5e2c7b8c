// Runs a program as a child process and collects what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  int exit_code = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs argv[0] with the arguments, the environment of this process plus
// `env` ("NAME=value" entries, overriding), its output captured through
// files in `scratch`.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::filesystem::path& scratch);

}  // namespace testing_support
