/*
 * Connects the manager to a device agent over the wire and, when asked to, first starts that agent
 * as a child process. Both StartAgent and Connect end in Open, which opens the client session,
 * builds the replica proxy on top of it and derives the device key from the pairing secret. The
 * link owns the session, the proxy that refers to it, and the pid of a started agent, and the
 * destructor tears these down in that order. StartAgent finds the agent's port by polling the port
 * file that the agent writes in the device root.
 */
#include "sync/manager/device_link.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/sync/wire/pairing_secret.h"
#include "sync/agent/port_file.h"

extern char** environ;

namespace sync_manager {
namespace {

// How long a started agent may take to listen.
constexpr auto kAgentStartTimeout = std::chrono::seconds(20);

// FNV-1a over the secret: a name for the device that does not show the
// secret itself.
std::string DigestOf(const std::vector<std::uint8_t>& secret) {
  // Each byte is XORed in before the multiply, which is the FNV-1a order. Identical secrets always
  // give the same name, so a device gets one key whichever way it is reached.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (std::uint8_t byte : secret) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  // The text needs 7 characters for "device-", 16 hex digits and a terminating NUL, which is 24 in
  // all.
  char text[24];
  std::snprintf(text, sizeof text, "device-%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace

DeviceLink::~DeviceLink() {
  // The replica was built on *session_, so it has to go before the session it refers to.
  replica_.reset();
  session_.reset();
  // agent_ stays -1 for links made by Connect, and for spawns that failed or were already reaped,
  // so only a live child of this link is signalled. The waitpid reaps it.
  if (agent_ > 0) {
    kill(agent_, SIGTERM);
    int status = 0;
    waitpid(agent_, &status, 0);
  }
}

bool DeviceLink::Open(const std::string& host, std::uint16_t port, const std::vector<std::uint8_t>& secret,
                      std::string* error) {
  wire::ClientError failure;
  session_ = wire::ClientSession::Open(host, port, secret, &failure);
  if (!session_) {
    *error = "cannot reach the device agent at " + host + ":" + std::to_string(port) + ": " + failure.text;
    return false;
  }
  // The proxy is created only after the session opened, so replica() is usable on every link that
  // Open accepted.
  replica_ = std::make_unique<sync_engine::RemoteDeviceReplica>(*session_);
  device_key_ = DigestOf(secret);
  return true;
}

std::unique_ptr<DeviceLink> DeviceLink::Connect(const std::string& host, std::uint16_t port,
                                                const std::filesystem::path& secret_file, std::string* error) {
  wire::Bytes secret;
  if (!wire::ReadPairingSecret(secret_file, &secret, error)) return nullptr;
  std::unique_ptr<DeviceLink> link(new DeviceLink());
  if (!link->Open(host, port, secret, error)) return nullptr;
  return link;
}

std::unique_ptr<DeviceLink> DeviceLink::StartAgent(const std::filesystem::path& agent_program,
                                                   const std::filesystem::path& device_root, std::string* error) {
  // A port file left by an earlier agent would name a port nobody listens
  // on: the new agent's file is waited for.
  std::error_code ec;
  // Any error is ignored, because an absent file is the normal case.
  std::filesystem::remove(agent::PortFile(device_root), ec);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The agent logs every client on its standard output; the manager does
  // not read it.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string program = agent_program.string();
  const std::string root = device_root.string();
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--device-root"),
                             const_cast<char*>(root.c_str()), const_cast<char*>("--port"),
                             const_cast<char*>("0"), nullptr};
  std::unique_ptr<DeviceLink> link(new DeviceLink());
  // posix_spawn writes the pid into agent_ directly, so the destructor can stop the agent on every
  // early return below.
  const int rc = posix_spawn(&link->agent_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // On failure the pid is not usable. Resetting it keeps the destructor from signalling an
    // unrelated process.
    link->agent_ = -1;
    *error = "cannot start the device agent " + program + ": " + std::strerror(rc);
    return nullptr;
  }

  const auto deadline = std::chrono::steady_clock::now() + kAgentStartTimeout;
  std::optional<std::uint16_t> port;
  // The loop polls every 20 ms. It ends when the file yields a port, when the child exits, or
  // after 20 seconds. In the timeout case the returned null drops the link, and its destructor
  // kills the agent.
  while (!(port = agent::ReadPortFile(device_root))) {
    int status = 0;
    if (waitpid(link->agent_, &status, WNOHANG) == link->agent_) {
      // The child is already reaped at this point, so the destructor must not wait on it again.
      // Only stdout went to /dev/null, so the agent's stderr messages remain on the terminal.
      link->agent_ = -1;
      *error = "the device agent ended before it listened (its messages are above)";
      return nullptr;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      *error = "the device agent did not start listening";
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  wire::Bytes secret;
  if (!wire::ReadPairingSecret(wire::PairingSecretFile(device_root), &secret, error)) return nullptr;
  // Here the port is the one the agent wrote to its port file, not the 0 it was given on its
  // command line.
  if (!link->Open("127.0.0.1", *port, secret, error)) return nullptr;
  return link;
}

}  // namespace sync_manager
