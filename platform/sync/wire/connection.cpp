/*
 * Wraps IPv4 TCP sockets as framed connections. Listener::Open binds loopback and Accept wraps
 * each client socket, while Connect and the test variant go through ConnectSocket. Each Connection
 * sends payloads through AppendFrame and gets them back through its own FrameDecoder. Every
 * failure, and every end of the stream by the peer, closes the socket, so is_open turns false. A
 * process-wide frame limit, read once when each Connection is built, lets tests make connections
 * close themselves.
 */
#include "platform/sync/wire/connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>

namespace wire {
namespace {

// Atomic so that a test thread can set it while other threads build connections.
std::atomic<std::uint64_t> g_close_after_frames{0};

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool ParseAddress(const std::string& host, in_addr* address) {
  // Only the exact text "localhost" is mapped; there is no name lookup, so any other host name
  // fails as not an IPv4 address.
  const std::string numeric = host == "localhost" ? "127.0.0.1" : host;
  return inet_pton(AF_INET, numeric.c_str(), address) == 1;
}

std::unique_ptr<Connection> ConnectSocket(const char* local_address, const std::string& host, std::uint16_t port,
                                          std::string* error, bool* refused) {
  // Cleared first, so it is true only when connect itself reports ECONNREFUSED.
  if (refused != nullptr) *refused = false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  if (!ParseAddress(host, &to.sin_addr)) {
    *error = "not an IPv4 address: " + host;
    return nullptr;
  }
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = ErrnoText("socket");
    return nullptr;
  }
  // Only the address is bound; the port stays 0, so the kernel picks the local port.
  if (local_address != nullptr) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    if (inet_pton(AF_INET, local_address, &from.sin_addr) != 1 ||
        bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
      *error = ErrnoText("bind");
      close(fd);
      return nullptr;
    }
  }
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    // errno is read here, before close can change it.
    if (refused != nullptr) *refused = errno == ECONNREFUSED;
    *error = ErrnoText(("connect to " + host + ":" + std::to_string(port)).c_str());
    close(fd);
    return nullptr;
  }
  const int on = 1;
  // Turns off send coalescing so that small frames go out at once; a failure is ignored.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return std::make_unique<Connection>(fd);
}

}  // namespace

// The limit is copied here, so changing it later affects only connections built afterwards.
Connection::Connection(int fd) : fd_(fd), close_after_frames_(g_close_after_frames.load()) {}

Connection::~Connection() { Close(); }

void Connection::Close() {
  if (fd_ < 0) return;
  shutdown(fd_, SHUT_RDWR);
  close(fd_);
  // Setting the descriptor to -1 makes later calls to Close, including the destructor's, do
  // nothing.
  fd_ = -1;
}

void Connection::CloseAfterSending(int milliseconds) {
  if (fd_ < 0) return;
  shutdown(fd_, SHUT_WR);
  std::uint8_t sink[4096];
  std::size_t dropped = 0;
  // One deadline covers all the waits: each pass polls only for the time that is left. The loop
  // stops at the deadline, after 1 MiB has been dropped, or when the peer ends the stream or
  // fails.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (dropped < (1u << 20)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd ready{fd_, POLLIN, 0};
    if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0) break;
    // MSG_DONTWAIT guarantees the read cannot block, even if poll reported readiness that then
    // went away.
    const ssize_t n = recv(fd_, sink, sizeof sink, MSG_DONTWAIT);
    if (n <= 0) break;
    dropped += static_cast<std::size_t>(n);
  }
  Close();
}

void Connection::CountFrame() {
  ++frames_;
  // Frames are counted in both directions. With a limit of 3, a sent hello, a received welcome and
  // a sent request close the socket right after that third Send returns kOk.
  if (close_after_frames_ != 0 && frames_ >= close_after_frames_) {
    closed_by_hook_ = true;
    Close();
  }
}

void Connection::SetReceiveTimeout(int milliseconds) {
  if (fd_ < 0) return;
  timeval tv{};
  tv.tv_sec = milliseconds / 1000;
  // 2500 ms gives 2 s and 500000 µs. When this limit expires, recv fails with EAGAIN, which
  // Receive turns into kTimedOut.
  tv.tv_usec = (milliseconds % 1000) * 1000;
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

Connection::Status Connection::Send(std::span<const std::uint8_t> payload) {
  if (fd_ < 0) return Status::kClosed;
  Bytes frame;
  // A payload over kMaxFramePayload returns kError before anything is sent, and the socket stays
  // open in that case.
  if (!AppendFrame(payload, &frame)) return Status::kError;
  std::size_t sent = 0;
  while (sent < frame.size()) {
    // send may write only part of the frame, so the loop continues from `sent`. MSG_NOSIGNAL makes
    // a write to a closed peer return EPIPE instead of raising SIGPIPE.
    const ssize_t n = send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A reset or a broken pipe counts as closed; any other error, or a zero-byte send, counts as
      // an error. The socket is closed in both cases.
      const bool closed = n < 0 && (errno == EPIPE || errno == ECONNRESET);
      Close();
      return closed ? Status::kClosed : Status::kError;
    }
    sent += static_cast<std::size_t>(n);
  }
  // Counted only once the whole frame is written, so the hook can cut a connection just after a
  // complete frame.
  CountFrame();
  return Status::kOk;
}

Connection::Status Connection::Receive(Bytes* payload) {
  // Frames the hook cut off are not handed out, even when they had arrived.
  if (closed_by_hook_) return Status::kClosed;
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    // The decoder is asked before the socket is read, so frames already buffered are drained
    // first, even when recv is never needed.
    switch (decoder_.Next(payload)) {
      case FrameDecoder::State::kFrame:
        // A frame already buffered is handed out even after the peer closed.
        CountFrame();
        return Status::kOk;
      case FrameDecoder::State::kTooLong:
        Close();
        return Status::kTooLong;
      case FrameDecoder::State::kNeedMore:
        break;
    }
    // Once the socket is closed, any bytes still buffered are part of a frame that can never be
    // finished.
    if (fd_ < 0) return decoder_.buffered() > 0 ? Status::kCut : Status::kClosed;
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const bool timed_out = errno == EAGAIN || errno == EWOULDBLOCK;
      Close();
      // Even a timeout closes the connection, so the next Receive cannot resume.
      return timed_out ? Status::kTimedOut : (errno == ECONNRESET ? Status::kCut : Status::kError);
    }
    if (n == 0) {
      Close();
      return decoder_.buffered() > 0 ? Status::kCut : Status::kClosed;
    }
    // Feed takes exactly the n bytes that arrived; the next pass of the loop tries to decode
    // again.
    decoder_.Feed(chunk, static_cast<std::size_t>(n));
  }
}

std::unique_ptr<Listener> Listener::Open(std::uint16_t port, std::string* error) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = ErrnoText("socket");
    return nullptr;
  }
  const int on = 1;
  // Lets a restarted agent bind its old port while earlier connections are still winding down.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // Binds to the loopback address only. getsockname reads back the actual port when 0 was asked
  // for; the backlog is 8.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    *error = ErrnoText(("listen on 127.0.0.1:" + std::to_string(port)).c_str());
    close(fd);
    return nullptr;
  }
  // Uses new because the constructor is private, which make_unique cannot reach.
  return std::unique_ptr<Listener>(new Listener(fd, ntohs(address.sin_port)));
}

Listener::~Listener() {
  if (fd_ >= 0) close(fd_);
}

std::unique_ptr<Connection> Listener::Accept(std::string* peer, std::string* error) {
  for (;;) {
    sockaddr_in from{};
    socklen_t size = sizeof from;
    const int fd = accept4(fd_, reinterpret_cast<sockaddr*>(&from), &size, SOCK_CLOEXEC);
    if (fd < 0) {
      // An interrupted wait, or a client that left before being accepted, is skipped, and the
      // listener waits for the next client.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      *error = ErrnoText("accept");
      return nullptr;
    }
    char text[INET_ADDRSTRLEN] = {};
    // The peer becomes an empty string when the address is not IPv4 or cannot be formatted; the
    // address is not filtered here.
    if (from.sin_family != AF_INET || inet_ntop(AF_INET, &from.sin_addr, text, sizeof text) == nullptr) {
      text[0] = '\0';
    }
    *peer = text;
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return std::make_unique<Connection>(fd);
  }
}

std::unique_ptr<Connection> Connect(const std::string& host, std::uint16_t port, std::string* error,
                                    bool* refused) {
  return ConnectSocket(nullptr, host, port, error, refused);
}

namespace Testing {

void SetCloseAfterFramesForTesting(std::uint64_t frames) { g_close_after_frames = frames; }

std::unique_ptr<Connection> ConnectFromForTesting(const std::string& local_address, const std::string& host,
                                                  std::uint16_t port, std::string* error) {
  // Passing nullptr means this path never reports a refused connection.
  return ConnectSocket(local_address.c_str(), host, port, error, nullptr);
}

}  // namespace Testing

}  // namespace wire
