/*
 * Runs the journal-device agent as a child process for the length of a test. The constructor
 * spawns JOURNAL_DEVICE_PROGRAM with the device root and --port 0, writing stdout and stderr to a
 * file beside the root. It then polls the root's port file to learn the port the agent chose. pid_
 * is zero whenever there is no child to stop, and the destructor checks it before sending SIGTERM
 * and waiting. port_ stays zero until the port file is read, which is what started() reports.
 */
#include "tests/sync_wire/agent_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/sync/wire/agent_port_file.h"

extern char** environ;

namespace testing_support {

std::string AgentProgram() { return JOURNAL_DEVICE_PROGRAM; }

AgentProcess::AgentProcess(const std::filesystem::path& device_root, std::vector<std::string> environment)
    : output_file_(device_root.parent_path() / (device_root.filename().string() + "-agent.out")) {
  std::filesystem::create_directories(device_root);
  // An old port file is removed first, so the wait below can only see the new agent's port.
  std::filesystem::remove(wire::PortFile(device_root));
  // The parent's environment is appended after the given entries.
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string program = AgentProgram();
  const std::string root = device_root.string();
  char* args[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--device-root"),
                  const_cast<char*>(root.c_str()), const_cast<char*>("--port"), const_cast<char*>("0"), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The agent's stdout goes to the output file, and its stderr is duplicated onto the same file.
  posix_spawn_file_actions_addopen(&actions, 1, output_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, args, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = 0;
    return;
  }
  // Polls up to 500 times, 20 ms apart, which is about 10 seconds. If the child exits first, pid_
  // becomes 0 so the destructor does not signal it. If time runs out, port_ stays 0 while the
  // child is still stopped at destruction.
  for (int look = 0; look < 500; ++look) {
    if (const auto port = wire::ReadPortFile(device_root)) {
      port_ = *port;
      return;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

AgentProcess::~AgentProcess() {
  if (pid_ == 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

std::string AgentProcess::Output() const {
  std::ifstream in(output_file_);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testing_support
