// One TCP connection on loopback carrying frames, the listener that accepts
// them on 127.0.0.1 only, and the client's connect.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/sync/wire/frame.h"

namespace wire {

class Connection {
 public:
  enum class Status {
    kOk,
    kClosed,   // the peer (or this side) closed the connection between frames
    kCut,      // the connection ended inside a frame
    kTooLong,  // the peer announced a frame longer than the limit
    kTimedOut,
    kError,    // a socket error, or a payload too long to send
  };

  // Takes ownership of the connected socket `fd`.
  explicit Connection(int fd);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Status Send(std::span<const std::uint8_t> payload);
  // Waits for the next whole frame. After any status but kOk the connection
  // is closed.
  Status Receive(Bytes* payload);
  // Limits how long Receive waits (0: no limit).
  void SetReceiveTimeout(int milliseconds);
  void Close();
  // Closes after a last message: ends the sending side, then reads and
  // drops what the peer still sends (for at most `milliseconds` in all, at most 1 MiB) before
  // closing, so that unread bytes do not reset the connection and take the
  // last message with them.
  void CloseAfterSending(int milliseconds);
  bool is_open() const { return fd_ >= 0; }

 private:
  void CountFrame();

  int fd_ = -1;
  FrameDecoder decoder_;
  std::uint64_t frames_ = 0;
  std::uint64_t close_after_frames_ = 0;  // 0: never
  bool closed_by_hook_ = false;
};

class Listener {
 public:
  // Listens on 127.0.0.1:port (0 picks a free port). Null with *error when
  // the port cannot be taken.
  static std::unique_ptr<Listener> Open(std::uint16_t port, std::string* error);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  std::uint16_t port() const { return port_; }
  // Waits for the next client. *peer gets its address ("127.0.0.1"); the
  // caller decides whether to serve it. Null with *error on failure.
  std::unique_ptr<Connection> Accept(std::string* peer, std::string* error);

 private:
  explicit Listener(int fd, std::uint16_t port) : fd_(fd), port_(port) {}
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// Connects to host:port; host is a dotted IPv4 address or "localhost".
// Null with *error when that fails (*refused says the port had no listener).
std::unique_ptr<Connection> Connect(const std::string& host, std::uint16_t port, std::string* error,
                                    bool* refused = nullptr);

namespace Testing {
// Connections made from now on in this process close themselves once this
// many frames (sent and received together) have passed; 0 turns it off.
// The sync's cut-connection tests use it to end a session at every point.
void SetCloseAfterFramesForTesting(std::uint64_t frames);
// Connect, with the client socket bound to `local_address` first (a test
// uses 127.0.0.2 to be a client from another address).
std::unique_ptr<Connection> ConnectFromForTesting(const std::string& local_address, const std::string& host,
                                                  std::uint16_t port, std::string* error);
}  // namespace Testing

}  // namespace wire
