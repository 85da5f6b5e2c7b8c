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
#include "platform/gui/bus_internal.h"
#include "platform/gui/window_bus.h"
#include "platform/gui/window_manager_internal.h"

namespace fs = std::filesystem;

namespace gui_internal::bus {
namespace {

// Slots run from 1 to this value, and 0 means "no slot". The slot field that SlotOfHandle extracts
// is seven bits wide (mask 0x7F), so it cannot name more than 127.
constexpr std::uint32_t kMaxSlot = 127;
// Every frame starts with this word. Deliver drops any datagram whose first four bytes differ.
constexpr std::uint32_t kMagic = 0x3142474F;  // "OGB1" little-endian
// The frame kind is stored at offset 4. A post carries its lparam in the header. A foreground
// request carries only the handle. A payload frame carries a byte length at offset 24, followed by
// the payload bytes.
constexpr std::uint16_t kKindPost = 1;
constexpr std::uint16_t kKindForeground = 2;
constexpr std::uint16_t kKindPayload = 3;
// Header layout, all little-endian: magic at 0, kind at 4, handle at 8, message at 12, wparam at
// 16, lparam or payload length at 24, and sender pid at 32. Bytes 6–7 and 36–39 stay zero.
constexpr std::size_t kHeaderSize = 40;
// ReadRegistrations reads at most this many bytes (1 MiB) of a registration file; anything past
// that is never read.
constexpr std::size_t kMaxRegistrationFile = 1 << 20;

// What this process publishes for one of its own windows in its slot's registration file.
struct Registration {
  std::u16string class_name;
  std::u16string title;
};

// Process-wide bus state. Every function here that reads or writes it takes m first; the functions
// named ...Locked expect m to be held already.
struct State {
  std::mutex m;
  // True only between a successful StartLocked and the next StopLocked. The socket, the slot's
  // files and the published registrations exist only while it is set.
  bool started = false;
  fs::path root;         // device root the bus runs on
  fs::path folder;       // run/gui
  // EnsureLocked does not try this root again until the device root changes. A successful start
  // clears it.
  fs::path failed_root;  // do not retry a root that failed
  // The claimed slot while started. StopLocked leaves it as it is, so a later EnsureLocked tries
  // to reclaim the same number.
  std::uint32_t slot = 0;
  // Holds an exclusive flock on slot-N.lock. The lock, not the file's existence, marks the slot as
  // taken, and closing the descriptor frees the slot.
  int lock_fd = -1;
  // Nonblocking datagram socket bound to slot-N.sock; Drain receives frames from it.
  int sock_fd = -1;
  // O_PATH descriptor of the folder, used by SocketAddress when a path is too long; it stays -1 if
  // the open failed.
  int dir_fd = -1;
  // This process's windows keyed by handle; WriteRegistrationsLocked writes them out in handle
  // order.
  std::map<HWND, Registration> registered;
};
// Allocated once and never deleted, so the state remains usable during static destruction.
State& S() {
  static auto* s = new State();
  return *s;
}

// Guards Codecs() and is separate from State::m. Deliver and the local path of PostPayloadMessage
// take only this mutex.
std::mutex g_codec_mutex;
// Maps a message number to its codec. decode turns received payload bytes into an lparam, and
// release frees that lparam when the post fails.
std::map<UINT, gui::PayloadCodec>& Codecs() {
  static auto* c = new std::map<UINT, gui::PayloadCodec>();
  return *c;
}

// For example, slot 5 with ".lock" gives folder/"slot-5.lock".
fs::path SlotFile(const fs::path& folder, std::uint32_t slot, const char* ext) {
  return folder / ("slot-" + std::to_string(slot) + ext);
}

// The address of a slot's socket. Paths too long for sun_path go through
// the folder descriptor (/proc/self/fd/N/name).
bool SocketAddress(const State& s, const fs::path& folder, std::uint32_t slot, sockaddr_un* addr, socklen_t* len) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  std::string path = SlotFile(folder, slot, ".sock").string();
  // Using >= keeps one byte for the terminating NUL. The /proc fallback needs dir_fd open, and it
  // still fails if even the short form does not fit.
  if (path.size() >= sizeof addr->sun_path) {
    if (s.dir_fd < 0) return false;
    path = "/proc/self/fd/" + std::to_string(s.dir_fd) + "/slot-" + std::to_string(slot) + ".sock";
    if (path.size() >= sizeof addr->sun_path) return false;
  }
  // The path is copied without its terminator; the memset above supplies the NUL. The length below
  // counts it: the sun_path offset plus the path size plus one.
  std::memcpy(addr->sun_path, path.c_str(), path.size());
  *len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

// ---- registration file --------------------------------------------------------

std::string Escape(std::u16string_view text) {
  // Only backslash, tab, LF and CR are escaped, so each registration stays on one line with
  // tab-separated fields. For example, a tab in a title becomes the two characters backslash and
  // t. Every other UTF-8 byte passes through unchanged.
  std::string utf8 = WideToUtf8(text);
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c; break;
    }
  }
  return out;
}

// Reverses Escape. A trailing lone backslash, or any other escape such as backslash followed by x,
// makes the field invalid, and the caller then drops that window line.
bool Unescape(std::string_view in, std::u16string* out) {
  std::string utf8;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      utf8 += in[i];
      continue;
    }
    if (++i == in.size()) return false;
    switch (in[i]) {
      case '\\': utf8 += '\\'; break;
      case 't': utf8 += '\t'; break;
      case 'n': utf8 += '\n'; break;
      case 'r': utf8 += '\r'; break;
      default: return false;
    }
  }
  *out = Utf8ToWide(utf8);
  return true;
}

// Expects s.m to be held and does nothing before the bus has started. The text goes to a temporary
// file that is renamed over the target, so other processes read either the old or the new complete
// file. If writing fails, the old file stays as it was.
void WriteRegistrationsLocked(State& s) {
  if (!s.started) return;
  std::ostringstream text;
  text << "orvan-gui-windows 1\n";
  // Readers stamp every ForeignWindow from this file with this pid.
  text << "pid " << getpid() << "\n";
  for (const auto& [hwnd, reg] : s.registered) {
    char hex[16];
    // Zero-padded to eight hex digits, matching the eight-character check in ReadRegistrations.
    std::snprintf(hex, sizeof hex, "%08x", hwnd);
    text << "window\t" << hex << "\t" << Escape(reg.class_name) << "\t" << Escape(reg.title) << "\n";
  }
  const fs::path target = SlotFile(s.folder, s.slot, ".windows");
  const fs::path temp = SlotFile(s.folder, s.slot, ".windows.tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text.str();
    if (!out) return;
  }
  std::error_code ec;
  // A failed rename is ignored; the previous registration file then stays in place.
  fs::rename(temp, target, ec);
}

struct SlotFileContents {
  std::uint32_t pid = 0;
  std::vector<ForeignWindow> windows;
};

// Parses a registration file; malformed lines are skipped.
bool ReadRegistrations(const fs::path& file, SlotFileContents* out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string data;
  data.resize(kMaxRegistrationFile);
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  // gcount gives the bytes actually read, so a short file shrinks the buffer to its real size.
  data.resize(static_cast<size_t>(in.gcount()));
  std::istringstream lines(data);
  std::string line;
  if (!std::getline(lines, line) || line != "orvan-gui-windows 1") return false;
  while (std::getline(lines, line)) {
    // A pid line may appear anywhere. If there are several, the last one wins.
    if (line.rfind("pid ", 0) == 0) {
      out->pid = static_cast<std::uint32_t>(std::strtoul(line.c_str() + 4, nullptr, 10));
      continue;
    }
    if (line.rfind("window\t", 0) != 0) continue;
    std::vector<std::string_view> fields;
    std::string_view rest(line);
    size_t pos;
    while ((pos = rest.find('\t')) != std::string_view::npos) {
      fields.push_back(rest.substr(0, pos));
      rest.remove_prefix(pos + 1);
    }
    fields.push_back(rest);
    // A line needs exactly four fields: the tag, the eight-digit handle, the class and the title.
    // A stray unescaped tab changes the count and rejects the line.
    if (fields.size() != 4 || fields[1].size() != 8) continue;
    ForeignWindow w;
    char* end = nullptr;
    std::string hex(fields[1]);
    w.hwnd = static_cast<HWND>(std::strtoul(hex.c_str(), &end, 16));
    // Rejects handle 0 and any handle text with non-hex characters after the digits.
    if (end == nullptr || *end != 0 || w.hwnd == 0) continue;
    if (!Unescape(fields[2], &w.class_name) || !Unescape(fields[3], &w.title)) continue;
    out->windows.push_back(std::move(w));
  }
  // Applied after the loop, so even windows listed before the pid line get it.
  for (auto& w : out->windows) w.pid = out->pid;
  return true;
}

// True when a process holds the slot. A slot whose holder died is cleaned
// (its socket and registration removed) while we hold its lock briefly.
bool SlotAlive(const fs::path& folder, std::uint32_t slot) {
  const fs::path lock_path = SlotFile(folder, slot, ".lock");
  int fd = open(lock_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
    close(fd);
    return errno == EWOULDBLOCK;
  }
  std::error_code ec;
  fs::remove(SlotFile(folder, slot, ".sock"), ec);
  fs::remove(SlotFile(folder, slot, ".windows"), ec);
  // The lock file itself stays for the next claimer.
  flock(fd, LOCK_UN);
  close(fd);
  return false;
}

// ---- start and stop --------------------------------------------------------------

void StopLocked(State& s) {
  // Handles partly started state: each descriptor is closed only if open, and the slot files are
  // removed only if started. The files go before the lock is closed, so a process that claims the
  // slot next cannot lose its new socket to this removal.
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

// An exclusive nonblocking flock fails while another process holds the slot. The lock file is
// created with mode 0600 if missing, and this process's pid is written into it. A failed write is
// ignored.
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
  // A leftover socket file would make the later bind fail, so it goes before the socket is bound.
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

// Steps run in order: create and restrict the folder, open dir_fd, claim a slot, then bind the
// socket. The preferred slot is tried first, then the lowest free slot. For example, with
// preferred 7 taken, slots 1, 2, … are tried until one locks.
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
    // Releases dir_fd and the other partly opened state; the caller records the failed root.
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
  // The result of this request is not checked.
  setsockopt(s.sock_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  s.started = true;
  return true;
}

// Makes sure the bus runs on the current device root. REQUIRES: s.m held.
void EnsureLocked(State& s) {
  const fs::path root = roots::DeviceRoot();
  if (s.started && s.root == root) return;
  if (!s.started && s.failed_root == root && !root.empty()) return;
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

void PutU16(std::vector<std::uint8_t>& b, size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU64(std::vector<std::uint8_t>& b, size_t at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t GetU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint64_t GetU64(const std::uint8_t* p) { return std::uint64_t(GetU32(p)) | (std::uint64_t(GetU32(p + 4)) << 32); }

// wparam is widened to 64 bits. lparam is stored only when there is no payload; a payload frame
// puts its 32-bit length at offset 24 instead. For example, a 10-byte payload makes a 50-byte
// frame with 10 at offset 24.
std::vector<std::uint8_t> MakeFrame(std::uint16_t kind, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam,
                                    const std::vector<std::uint8_t>* payload) {
  std::vector<std::uint8_t> f(kHeaderSize + (payload != nullptr ? payload->size() : 0), 0);
  PutU32(f, 0, kMagic);
  PutU16(f, 4, kind);
  PutU32(f, 8, hwnd);
  PutU32(f, 12, msg);
  PutU64(f, 16, static_cast<std::uint64_t>(wparam));
  if (payload != nullptr) {
    PutU32(f, 24, static_cast<std::uint32_t>(payload->size()));
    std::copy(payload->begin(), payload->end(), f.begin() + kHeaderSize);
  } else {
    PutU64(f, 24, static_cast<std::uint64_t>(lparam));
  }
  PutU32(f, 32, static_cast<std::uint32_t>(getpid()));
  return f;
}

bool SendFrame(HWND hwnd, const std::vector<std::uint8_t>& frame) {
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
  return sent == static_cast<ssize_t>(frame.size());
}

// Frames are dropped without any reply on a bad magic or size, an unknown kind, or a handle that
// is not one of this process's windows.
void Deliver(const std::uint8_t* f, size_t size) {
  if (size < kHeaderSize || GetU32(f) != kMagic) return;
  const std::uint16_t kind = GetU16(f + 4);
  const HWND hwnd = GetU32(f + 8);
  const UINT msg = GetU32(f + 12);
  const WPARAM wparam = static_cast<WPARAM>(GetU64(f + 16));
  if (!gui_internal::Find(hwnd)) return;  // not (or no longer) one of ours
  switch (kind) {
    case kKindPost:
      if (size != kHeaderSize) return;
      PostLocal(hwnd, msg, wparam, static_cast<LPARAM>(GetU64(f + 24)));
      return;
    case kKindForeground:
      if (size != kHeaderSize) return;
      // The frame's message and wparam are ignored; the window gets the bus's own foreground
      // message.
      PostLocal(hwnd, kBusForegroundMessage, 0, 0);
      return;
    case kKindPayload: {
      const std::uint32_t length = GetU32(f + 24);
      // The length must match the datagram's remainder exactly and must not exceed the payload
      // limit.
      if (length != size - kHeaderSize || length > gui::kMaxPayloadBytes) return;
      gui::PayloadCodec codec;
      {
        std::lock_guard lock(g_codec_mutex);
        auto it = Codecs().find(msg);
        if (it == Codecs().end()) return;
        // The codec is copied out so decode and release run without the codec mutex.
        codec = it->second;
      }
      if (!codec.decode) return;
      LPARAM lparam = codec.decode(f + kHeaderSize, length);
      // If the post fails, release frees what decode produced.
      if (!PostLocal(hwnd, msg, wparam, lparam) && codec.release) codec.release(lparam);
      return;
    }
    default:
      return;
  }
}

}  // namespace

// Returns 0 when the bus could not start on the current root.
std::uint32_t Slot() {
  State& s = S();
  std::lock_guard lock(s.m);
  EnsureLocked(s);
  return s.started ? s.slot : 0;
}

// The top four bits must be 9, and bits 21–27 hold the slot. For example, 0x90A00000 shifted right
// by 21 is 0x485, which masked with 0x7F gives slot 5.
std::uint32_t SlotOfHandle(HWND hwnd) {
  if ((hwnd >> 28) != 9) return 0;
  return (hwnd >> 21) & 0x7F;
}

// Does not call EnsureLocked, so it returns -1 until another call has started the bus.
int Fd() {
  State& s = S();
  std::lock_guard lock(s.m);
  return s.started ? s.sock_fd : -1;
}

void Drain() {
  int fd = Fd();
  if (fd < 0) return;
  // One byte larger than the largest valid frame, so an oversized datagram fills the whole buffer
  // and fails Deliver's length check.
  std::vector<std::uint8_t> buffer(kHeaderSize + gui::kMaxPayloadBytes + 1);
  for (;;) {
    const ssize_t n = recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
    // Loops until recv fails, which includes the queue being empty. Deliver runs without s.m.
    if (n < 0) return;
    Deliver(buffer.data(), static_cast<size_t>(n));
  }
}

// Only handles that route to this process's slot are published; others are ignored. Registering
// the same handle again replaces its entry.
void Register(HWND hwnd, std::u16string_view class_name, std::u16string_view title) {
  State& s = S();
  std::lock_guard lock(s.m);
  EnsureLocked(s);
  if (!s.started || SlotOfHandle(hwnd) != s.slot) return;
  s.registered[hwnd] = Registration{std::u16string(class_name), std::u16string(title)};
  WriteRegistrationsLocked(s);
}

// Does not start the bus. An unknown handle or an unchanged title causes no rewrite.
void UpdateTitle(HWND hwnd, std::u16string_view title) {
  State& s = S();
  std::lock_guard lock(s.m);
  auto it = s.registered.find(hwnd);
  if (it == s.registered.end() || it->second.title == title) return;
  it->second.title = std::u16string(title);
  WriteRegistrationsLocked(s);
}

// The file is rewritten only when an entry was actually removed.
void Unregister(HWND hwnd) {
  State& s = S();
  std::lock_guard lock(s.m);
  if (s.registered.erase(hwnd) != 0) WriteRegistrationsLocked(s);
}

// Scans the other slots in increasing order and returns the first match. A null class or title
// matches any. Classes compare case-insensitively and titles exactly. A window whose handle does
// not belong to the file's slot is skipped.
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
    SlotFileContents contents;
    if (!ReadRegistrations(file, &contents)) continue;
    for (auto& w : contents.windows) {
      if (SlotOfHandle(w.hwnd) != slot) continue;
      if (class_name != nullptr && !EqualsNoCase(w.class_name, class_name)) continue;
      if (title != nullptr && w.title != title) continue;
      return w;
    }
  }
  return std::nullopt;
}

// Reads only the registration file of the slot encoded in the handle.
std::optional<ForeignWindow> Lookup(HWND hwnd) {
  const std::uint32_t slot = SlotOfHandle(hwnd);
  State& s = S();
  std::lock_guard lock(s.m);
  EnsureLocked(s);
  if (!s.started || slot == 0 || slot == s.slot) return std::nullopt;
  if (!SlotAlive(s.folder, slot)) return std::nullopt;
  SlotFileContents contents;
  if (!ReadRegistrations(SlotFile(s.folder, slot, ".windows"), &contents)) return std::nullopt;
  for (auto& w : contents.windows)
    if (w.hwnd == hwnd) return w;
  return std::nullopt;
}

// Only for windows of other processes. A handle of this process's own slot returns false.
bool Post(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return SendFrame(hwnd, MakeFrame(kKindPost, hwnd, msg, wparam, lparam, nullptr));
}

bool PostWithPayload(HWND hwnd, UINT msg, WPARAM wparam, const std::vector<std::uint8_t>& payload) {
  if (payload.size() > gui::kMaxPayloadBytes) return false;
  return SendFrame(hwnd, MakeFrame(kKindPayload, hwnd, msg, wparam, 0, &payload));
}

bool Foreground(HWND hwnd) { return SendFrame(hwnd, MakeFrame(kKindForeground, hwnd, 0, 0, 0, nullptr)); }

// Unlike a root change, this also clears the registrations. The next call that runs EnsureLocked
// starts the bus again and prefers the old slot.
void Stop() {
  State& s = S();
  std::lock_guard lock(s.m);
  StopLocked(s);
  s.registered.clear();
}

}  // namespace gui_internal::bus

namespace gui {

// Replaces any codec already registered for msg. Deliver can decode a payload only if the
// receiving process registered a codec for that message.
void RegisterPayloadMessage(UINT msg, PayloadCodec codec) {
  std::lock_guard lock(gui_internal::bus::g_codec_mutex);
  gui_internal::bus::Codecs()[msg] = std::move(codec);
}

// A window of this process gets its payload decoded and posted here, the same way Deliver does it,
// and that path needs a local codec with decode. Any other window goes over the bus without a
// local codec.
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
