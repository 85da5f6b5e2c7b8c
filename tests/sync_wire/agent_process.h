// The real device agent, journal-device, running as a child process on a
// device root for the length of a test.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class AgentProcess {
 public:
  // Starts the agent on `device_root` with --port 0 and waits until it has
  // written its port file; `environment` adds "NAME=value" entries.
  explicit AgentProcess(const std::filesystem::path& device_root, std::vector<std::string> environment = {});
  // Stops the agent (SIGTERM) and waits for it.
  ~AgentProcess();
  AgentProcess(const AgentProcess&) = delete;
  AgentProcess& operator=(const AgentProcess&) = delete;

  bool started() const { return port_ != 0; }
  std::uint16_t port() const { return port_; }
  // Everything the agent printed so far.
  std::string Output() const;

 private:
  pid_t pid_ = 0;
  std::uint16_t port_ = 0;
  std::filesystem::path output_file_;
};

// The path of the journal-device program of this build.
std::string AgentProgram();

}  // namespace testing_support
