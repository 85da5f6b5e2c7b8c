// The window bus between the processes of one device root (BUS_FORMAT.md).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/base/codepage.h"
#include "platform/base/roots.h"
#include "platform/base/wide_text.h"
#include "platform/gui/core/bus_codec.h"
#include "platform/gui/core/bus_internal.h"
#include "platform/gui/core/window_bus.h"
#include "platform/gui/core/window_record.h"
#include "platform/gui/core/thread_queue.h"

namespace fs = std::filesystem;

namespace gui_internal::bus {
namespace {

// Lets processes sharing a device root post messages to each other's windows over Unix datagram
// sockets in that root's run/gui folder. Each process claims a numbered slot, 1 to 127, by holding
// an exclusive flock on slot-N.lock; it binds slot-N.sock and lists its registered windows in
// slot-N.windows. A window handle carries its owner's slot, so a send goes straight to that slot's
// socket, and slot 0 means none. All bus state sits in one State under its mutex; most public
// calls first run EnsureLocked so the bus follows a change of device root. Drain reads incoming
// frames and Deliver posts them to local windows, decoding payload messages through codecs
// registered per message id.
constexpr std::uint32_t kMaxSlot = 127;

struct Registered {
  std::u16string class_name;
  std::u16string title;
};

struct State {
  std::mutex m;
  bool started = false;
  fs::path root;         // device root the bus runs on
  fs::path folder;       // run/gui
  // Checked by EnsureLocked so a root whose start failed is not retried on every call until the
  // root changes.
  fs::path failed_root;  // do not retry a root that failed
  std::uint32_t slot = 0;
  int lock_fd = -1;
  int sock_fd = -1;
  // An O_PATH handle to the folder, used only to reach sockets whose full path is too long for
  // sun_path.
  int dir_fd = -1;
  std::map<HWND, Registered> registered;
};
State& S() {
  // Allocated and never destroyed, so the state stays usable during static destruction.
  static auto* s = new State();
  return *s;
}

std::mutex g_codec_mutex;
std::map<UINT, gui::PayloadCodec>& Codecs() {
  static auto* c = new std::map<UINT, gui::PayloadCodec>();
  return *c;
}

fs::path SlotFile(const fs::path& folder, std::uint32_t slot, const char* ext) {
  return folder / ("slot-" + std::to_string(slot) + ext);
}

// The address of a slot's socket. Paths too long for sun_path go through
// the folder descriptor (/proc/self/fd/N/name).
bool SocketAddress(const State& s, const fs::path& folder, std::uint32_t slot, sockaddr_un* addr, socklen_t* len) {
  // Long paths fall back to /proc/self/fd/N/slot-5.sock, which needs dir_fd open. The length
  // counts the terminating zero, and false means no usable address.
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  std::string path = SlotFile(folder, slot, ".sock").string();
  if (path.size() >= sizeof addr->sun_path) {
    if (s.dir_fd < 0) return false;
    path = "/proc/self/fd/" + std::to_string(s.dir_fd) + "/slot-" + std::to_string(slot) + ".sock";
    if (path.size() >= sizeof addr->sun_path) return false;
  }
  std::memcpy(addr->sun_path, path.c_str(), path.size());
  *len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

// ---- registration file --------------------------------------------------------

void WriteRegistrationsLocked(State& s) {
  // Writes a temporary file and renames it over the target, so readers see either the old or the
  // new complete list. A failed write leaves the old file in place.
  if (!s.started) return;
  std::vector<Registration> windows;
  for (const auto& [hwnd, reg] : s.registered) windows.push_back(Registration{hwnd, reg.class_name, reg.title});
  const std::string text = EncodeRegistrations(static_cast<std::uint32_t>(getpid()), windows);
  const fs::path target = SlotFile(s.folder, s.slot, ".windows");
  const fs::path temp = SlotFile(s.folder, s.slot, ".windows.tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return;
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
}

// The windows a slot's registration file lists (with its pid).
bool ReadRegistrations(const fs::path& file, std::vector<ForeignWindow>* out) {
  // Reads at most kMaxRegistrationFile bytes. Results are appended to out with the file's pid, and
  // false means the file is missing or does not decode.
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string data(kMaxRegistrationFile, '\0');
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  data.resize(static_cast<size_t>(in.gcount()));
  std::uint32_t pid = 0;
  std::vector<Registration> windows;
  if (!DecodeRegistrations(data, &pid, &windows)) return false;
  for (auto& w : windows) out->push_back(ForeignWindow{w.hwnd, pid, std::move(w.class_name), std::move(w.title)});
  return true;
}

// True when a process holds the slot. A slot whose holder died is cleaned
// (its socket and registration removed) while we hold its lock briefly.
bool SlotAlive(const fs::path& folder, std::uint32_t slot) {
  const fs::path lock_path = SlotFile(folder, slot, ".lock");
  int fd = open(lock_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared non-blocking lock fails with EWOULDBLOCK only while a holder keeps its exclusive
  // lock; any other failure counts as not alive.
  if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
    close(fd);
    return errno == EWOULDBLOCK;
  }
  // With our shared lock held, no new claimer can take the exclusive lock, so these removals
  // cannot delete a new holder's fresh files.
  std::error_code ec;
  fs::remove(SlotFile(folder, slot, ".sock"), ec);
  fs::remove(SlotFile(folder, slot, ".windows"), ec);
  flock(fd, LOCK_UN);
  close(fd);
  return false;
}

// ---- start and stop --------------------------------------------------------------

void StopLocked(State& s) {
  // The files are removed before the lock is closed, so a process that claims the slot next cannot
  // have its new files deleted by us.
  if (s.sock_fd >= 0) close(s.sock_fd);
  if (s.started) {
    std::error_code ec;
    fs::remove(SlotFile(s.folder, s.slot, ".sock"), ec);
    fs::remove(SlotFile(s.folder, s.slot, ".windows"), ec);
  }
  if (s.lock_fd >= 0) close(s.lock_fd);  // releases the slot
  if (s.dir_fd >= 0) close(s.dir_fd);
  s.sock_fd = s.lock_fd = s.dir_fd = -1;
  s.started = false;
}

// Creates the lock file if needed and takes it exclusively without waiting. It then clears a dead
// holder's socket and list and writes our pid into the lock file.
bool TryClaim(State& s, std::uint32_t slot) {
  const fs::path lock_path = SlotFile(s.folder, slot, ".lock");
  int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  // Leftovers of a dead holder.
  std::error_code ec;
  fs::remove(SlotFile(s.folder, slot, ".sock"), ec);
  fs::remove(SlotFile(s.folder, slot, ".windows"), ec);
  std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) == 0) {
    [[maybe_unused]] auto n = pwrite(fd, pid.data(), pid.size(), 0);
  }
  s.lock_fd = fd;
  s.slot = slot;
  return true;
}

// The folder is made owner-only. If dir_fd cannot be opened, only long socket paths fail. The
// preferred slot is tried first, then 1 to 127 in order. The receive socket is non-blocking so
// Drain stops when it is empty, and any failure undoes the partial start.
bool StartLocked(State& s, const fs::path& root, std::uint32_t preferred) {
  s.root = root;
  s.folder = roots::DeviceRunFolder(root) / "gui";
  std::error_code ec;
  fs::create_directories(s.folder, ec);
  if (ec) return false;
  fs::permissions(s.folder, fs::perms::owner_all, fs::perm_options::replace, ec);
  s.dir_fd = open(s.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  bool claimed = preferred != 0 && TryClaim(s, preferred);
  for (std::uint32_t n = 1; !claimed && n <= kMaxSlot; ++n) claimed = TryClaim(s, n);
  if (!claimed) {
    StopLocked(s);
    return false;
  }
  s.sock_fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_un addr;
  socklen_t len = 0;
  if (s.sock_fd < 0 || !SocketAddress(s, s.folder, s.slot, &addr, &len) ||
      bind(s.sock_fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    StopLocked(s);
    return false;
  }
  // Large enough for many payload frames waiting at once.
  int size = 1 << 20;
  setsockopt(s.sock_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  s.started = true;
  return true;
}

// Makes sure the bus runs on the current device root. REQUIRES: s.m held.
void EnsureLocked(State& s) {
  // An empty root is retried on every call, since only a non-empty failed root is remembered.
  const fs::path root = roots::DeviceRoot();
  if (s.started && s.root == root) return;
  if (!s.started && s.failed_root == root && !root.empty()) return;
  // The old slot is asked for again so existing handles, which carry it, keep routing here.
  const std::uint32_t previous = s.slot;
  if (s.started) StopLocked(s);
  s.slot = 0;
  if (!StartLocked(s, root, previous)) {
    s.failed_root = root;
    s.slot = 0;
    return;
  }
  s.failed_root.clear();
  // Windows that moved with us keep their registration when their handles
  // still route here.
  std::erase_if(s.registered, [&](const auto& entry) { return SlotOfHandle(entry.first) != s.slot; });
  WriteRegistrationsLocked(s);
}

// ---- frames ------------------------------------------------------------------------

bool SendFrame(HWND hwnd, const Frame& content) {
  // The frame is encoded before the lock is taken. Sends to slot 0, to our own slot or to a dead
  // slot fail, so local windows are never reached this way.
  const std::vector<std::uint8_t> frame = EncodeFrame(content);
  State& s = S();
  std::lock_guard lock(s.m);
  EnsureLocked(s);
  const std::uint32_t slot = SlotOfHandle(hwnd);
  if (!s.started || slot == 0 || slot == s.slot) return false;
  if (!SlotAlive(s.folder, slot)) return false;
  sockaddr_un addr;
  socklen_t len = 0;
  if (!SocketAddress(s, s.folder, slot, &addr, &len)) return false;
  // A blocking socket of its own, so a busy receiver slows us down rather
  // than losing the frame; a receiver that stays stuck times out.
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  const ssize_t sent = sendto(fd, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&addr), len);
  close(fd);
  // Succeeds only when the whole datagram went out; a timeout or a short send counts as failure.
  return sent == static_cast<ssize_t>(frame.size());
}

void Deliver(const std::uint8_t* data, size_t size) {
  std::optional<Frame> f = DecodeFrame(data, size);
  // gui_internal::Find confirms the handle names a window of this process.
  if (!f || !gui_internal::Find(f->hwnd)) return;  // malformed, or not (no longer) one of ours
  switch (f->kind) {
    // A window that died since it was looked up drops the message, as a
    // local post to it would.
    case kKindPost:
      (void)PostLocal(f->hwnd, f->message, f->wparam, f->lparam);
      return;
    case kKindForeground:
      (void)PostLocal(f->hwnd, kBusForegroundMessage, 0, 0);
      return;
    case kKindPayload: {
      gui::PayloadCodec codec;
      {
        std::lock_guard lock(g_codec_mutex);
        auto it = Codecs().find(f->message);
        if (it == Codecs().end()) return;
        codec = it->second;
      }
      if (!codec.decode) return;
      LPARAM lparam = codec.decode(f->payload.data(), f->payload.size());
      // If the post fails, release frees whatever decode produced for lparam.
      if (!PostLocal(f->hwnd, f->message, f->wparam, lparam) && codec.release) codec.release(lparam);
      return;
    }
    default:
      return;
  }
}

}  // namespace

std::uint32_t Slot() {
  State& s = S();
  std::lock_guard lock(s.m);
  EnsureLocked(s);
  return s.started ? s.slot : 0;
}

// Handles whose bits from 28 up differ from the value checked give slot 0; otherwise the 7 bits
// from bit 21 give the slot, at most 127.
std::uint32_t SlotOfHandle(HWND hwnd) {
  if ((hwnd >> 28) != 9) return 0;
  return (hwnd >> 21) & 0x7F;
}

// The descriptor is returned after the lock is released, so Drain reads without holding the mutex
// and does not run EnsureLocked.
int Fd() {
  State& s = S();
  std::lock_guard lock(s.m);
  return s.started ? s.sock_fd : -1;
}

// The buffer is one byte larger than a header plus kMaxPayloadBytes. Reading repeats until recv
// fails, which on the non-blocking socket includes having nothing left.
void Drain() {
  int fd = Fd();
  if (fd < 0) return;
  std::vector<std::uint8_t> buffer(kHeaderSize + gui::kMaxPayloadBytes + 1);
  for (;;) {
    const ssize_t n = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n < 0) return;
    Deliver(buffer.data(), static_cast<size_t>(n));
  }
}

// Only handles that route to our slot are listed. Registering the same handle again replaces its
// class and title.
void Register(HWND hwnd, std::u16string_view class_name, std::u16string_view title) {
  State& s = S();
  std::lock_guard lock(s.m);
  EnsureLocked(s);
  if (!s.started || SlotOfHandle(hwnd) != s.slot) return;
  s.registered[hwnd] = Registered{std::u16string(class_name), std::u16string(title)};
  WriteRegistrationsLocked(s);
}

// Does not start the bus and rewrites the list only when the title actually changed.
void UpdateTitle(HWND hwnd, std::u16string_view title) {
  State& s = S();
  std::lock_guard lock(s.m);
  auto it = s.registered.find(hwnd);
  if (it == s.registered.end() || it->second.title == title) return;
  it->second.title = std::u16string(title);
  WriteRegistrationsLocked(s);
}

void Unregister(HWND hwnd) {
  State& s = S();
  std::lock_guard lock(s.m);
  if (s.registered.erase(hwnd) != 0) WriteRegistrationsLocked(s);
}

// Scans every live slot except our own, in slot order, and returns the first window whose handle
// routes to that slot. Class names compare without case and titles exactly; a null argument
// matches anything.
std::optional<ForeignWindow> Find(LPCWSTR class_name, LPCWSTR title) {
  State& s = S();
  std::lock_guard lock(s.m);
  EnsureLocked(s);
  if (!s.started) return std::nullopt;
  for (std::uint32_t slot = 1; slot <= kMaxSlot; ++slot) {
    if (slot == s.slot) continue;
    const fs::path file = SlotFile(s.folder, slot, ".windows");
    std::error_code ec;
    if (!fs::exists(file, ec)) continue;
    if (!SlotAlive(s.folder, slot)) continue;
    std::vector<ForeignWindow> windows;
    if (!ReadRegistrations(file, &windows)) continue;
    for (auto& w : windows) {
      if (SlotOfHandle(w.hwnd) != slot) continue;
      if (class_name != nullptr && !EqualsNoCase(w.class_name, class_name)) continue;
      if (title != nullptr && w.title != title) continue;
      return w;
    }
  }
  return std::nullopt;
}

// Reads only the list of the slot the handle itself names.
std::optional<ForeignWindow> Lookup(HWND hwnd) {
  const std::uint32_t slot = SlotOfHandle(hwnd);
  State& s = S();
  std::lock_guard lock(s.m);
  EnsureLocked(s);
  if (!s.started || slot == 0 || slot == s.slot) return std::nullopt;
  if (!SlotAlive(s.folder, slot)) return std::nullopt;
  std::vector<ForeignWindow> windows;
  if (!ReadRegistrations(SlotFile(s.folder, slot, ".windows"), &windows)) return std::nullopt;
  for (auto& w : windows)
    if (w.hwnd == hwnd) return w;
  return std::nullopt;
}

// The payload is left empty; PostWithPayload fills it.
Frame MakeFrame(std::uint16_t kind, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  Frame f;
  f.kind = kind;
  f.hwnd = hwnd;
  f.message = msg;
  f.wparam = wparam;
  f.lparam = lparam;
  f.sender_pid = static_cast<std::uint32_t>(getpid());
  return f;
}

bool Post(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return SendFrame(hwnd, MakeFrame(kKindPost, hwnd, msg, wparam, lparam));
}

bool PostWithPayload(HWND hwnd, UINT msg, WPARAM wparam, const std::vector<std::uint8_t>& payload) {
  if (payload.size() > kMaxPayload) return false;
  Frame f = MakeFrame(kKindPayload, hwnd, msg, wparam, 0);
  f.payload = payload;
  return SendFrame(hwnd, f);
}

bool Foreground(HWND hwnd) { return SendFrame(hwnd, MakeFrame(kKindForeground, hwnd, 0, 0, 0)); }

// Also forgets all registrations, so windows registered before the stop are not relisted when the
// bus starts again.
void Stop() {
  State& s = S();
  std::lock_guard lock(s.m);
  StopLocked(s);
  s.registered.clear();
}

}  // namespace gui_internal::bus

namespace gui {

// A later registration for the same message replaces the earlier codec.
void RegisterPayloadMessage(UINT msg, PayloadCodec codec) {
  std::lock_guard lock(gui_internal::bus::g_codec_mutex);
  gui_internal::bus::Codecs()[msg] = std::move(codec);
}

// For a window of this process, the payload is decoded and posted directly without using the
// socket, and fails if no decoding codec is registered. Other windows go over the bus.
BOOL PostPayloadMessage(HWND hwnd, UINT msg, WPARAM wparam, const std::vector<std::uint8_t>& payload) {
  if (payload.size() > kMaxPayloadBytes) return FALSE;
  if (gui_internal::Find(hwnd)) {
      PayloadCodec codec;
    {
      std::lock_guard lock(gui_internal::bus::g_codec_mutex);
      auto it = gui_internal::bus::Codecs().find(msg);
      if (it == gui_internal::bus::Codecs().end() || !it->second.decode) return FALSE;
      codec = it->second;
    }
    LPARAM lparam = codec.decode(payload.data(), payload.size());
    if (gui_internal::PostLocal(hwnd, msg, wparam, lparam)) return TRUE;
    if (codec.release) codec.release(lparam);
    return FALSE;
  }
  return gui_internal::bus::PostWithPayload(hwnd, msg, wparam, payload) ? TRUE : FALSE;
}

}  // namespace gui
