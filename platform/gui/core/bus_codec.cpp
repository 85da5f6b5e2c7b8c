/*
 * Turns window-bus datagrams into a fixed 40-byte little-endian header with an optional trailing
 * payload, turns a process's window list into line-based text, and parses both back. A frame holds
 * the magic, the kind, the target handle, the message, wparam, then either the payload length or
 * lparam, and finally the sender pid. DecodeFrame checks the magic, the kind and the exact size
 * for that kind before it returns anything. The text form is a header line, a pid line and one
 * tab-separated line per window. Its string fields are UTF-8 with backslash escapes, so a tab or
 * newline in a title cannot split a line or a field.
 */
#include "platform/gui/core/bus_codec.h"

#include <cstdio>
#include <cstdlib>

#include "platform/base/codepage.h"

namespace gui_internal::bus {
namespace {

constexpr std::uint32_t kMagic = 0x3142474F;  // "OGB1" little-endian

// These writers store v least significant byte first, starting at offset at, and do not check
// bounds, so the caller must have sized b to hold every byte.
void PutU16(std::vector<std::uint8_t>& b, size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU64(std::vector<std::uint8_t>& b, size_t at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) b[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
// These readers do not check bounds either; DecodeFrame first makes sure size is at least
// kHeaderSize, and its last read ends at byte 36.
std::uint16_t GetU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint64_t GetU64(const std::uint8_t* p) { return std::uint64_t(GetU32(p)) | (std::uint64_t(GetU32(p + 4)) << 32); }

// Escapes the backslash itself as well as tab, newline and carriage return, so Unescape can undo
// every escape without ambiguity.
std::string Escape(std::u16string_view text) {
  std::string out;
  for (char c : WideToUtf8(text)) {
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

bool Unescape(std::string_view in, std::u16string* out) {
  std::string utf8;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      utf8 += in[i];
      continue;
    }
    // A lone backslash at the end of a field, or any escape other than the four written by Escape,
    // rejects the whole field.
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

// Accepts only exactly eight lowercase hex digits, the form written by "%08x"; uppercase digits or
// a "0x" prefix fail.
bool ParseHex8(std::string_view s, std::uint32_t* out) {
  if (s.size() != 8) return false;
  std::uint32_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return false;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  *out = v;
  return true;
}

bool ParseDecimal(std::string_view s, std::uint32_t* out) {
  if (s.empty() || s.size() > 10) return false;
  // The value is accumulated in 64 bits, so ten digits cannot overflow; for example "4294967296"
  // reaches the check below and is rejected there, while "4294967295" passes.
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v > 0xFFFFFFFFu) return false;
  *out = static_cast<std::uint32_t>(v);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeFrame(const Frame& frame) {
  const bool payload = frame.kind == kKindPayload;
  // The buffer starts zero-filled, so the unused bytes 6-7 and 36-39, and bytes 24-31 of a
  // foreground frame, go out as zero.
  std::vector<std::uint8_t> f(kHeaderSize + (payload ? frame.payload.size() : 0), 0);
  PutU32(f, 0, kMagic);
  PutU16(f, 4, frame.kind);
  PutU32(f, 8, frame.hwnd);
  PutU32(f, 12, frame.message);
  PutU64(f, 16, static_cast<std::uint64_t>(frame.wparam));
  if (payload) {
    // For a payload frame, bytes 24-27 hold the payload length; a post frame puts its 8-byte
    // lparam in the same place.
    PutU32(f, 24, static_cast<std::uint32_t>(frame.payload.size()));
    std::copy(frame.payload.begin(), frame.payload.end(), f.begin() + kHeaderSize);
  } else if (frame.kind == kKindPost) {
    PutU64(f, 24, static_cast<std::uint64_t>(frame.lparam));
  }
  PutU32(f, 32, frame.sender_pid);
  return f;
}

std::optional<Frame> DecodeFrame(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < kHeaderSize || GetU32(data) != kMagic) return std::nullopt;
  Frame f;
  f.kind = GetU16(data + 4);
  f.hwnd = GetU32(data + 8);
  f.message = GetU32(data + 12);
  f.wparam = static_cast<WPARAM>(GetU64(data + 16));
  f.sender_pid = GetU32(data + 32);
  switch (f.kind) {
    case kKindPost:
      // Post and foreground frames carry no payload, so any byte beyond the header makes the frame
      // invalid.
      if (size != kHeaderSize) return std::nullopt;
      f.lparam = static_cast<LPARAM>(GetU64(data + 24));
      return f;
    case kKindForeground:
      if (size != kHeaderSize) return std::nullopt;
      return f;
    case kKindPayload: {
      const std::uint32_t length = GetU32(data + 24);
      // size is at least kHeaderSize here, so the subtraction cannot wrap; for example a 50-byte
      // frame must declare a length of 10.
      if (length > kMaxPayload || length != size - kHeaderSize) return std::nullopt;
      f.payload.assign(data + kHeaderSize, data + size);
      return f;
    }
    default:
      return std::nullopt;
  }
}

std::string EncodeRegistrations(std::uint32_t pid, const std::vector<Registration>& windows) {
  std::string text = "orvan-gui-windows 1\npid " + std::to_string(pid) + "\n";
  for (const auto& w : windows) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", w.hwnd);
    text += "window\t" + std::string(hex) + "\t" + Escape(w.class_name) + "\t" + Escape(w.title) + "\n";
  }
  return text;
}

bool DecodeRegistrations(std::string_view text, std::uint32_t* pid, std::vector<Registration>* windows) {
  // Truncating the text can cut the last line partway through; that line is then parsed, or
  // skipped, like any other.
  if (text.size() > kMaxRegistrationFile) text = text.substr(0, kMaxRegistrationFile);
  size_t pos = 0;
  // Each call yields the text up to the next newline and moves pos past that newline; a final line
  // with no newline runs to the end, and a trailing newline yields no extra empty line.
  auto next_line = [&](std::string_view* line) {
    if (pos >= text.size()) return false;
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    *line = text.substr(pos, end - pos);
    pos = end + 1;
    return true;
  };
  std::string_view line;
  if (!next_line(&line) || line != "orvan-gui-windows 1") return false;
  *pid = 0;
  while (next_line(&line)) {
    if (line.rfind("pid ", 0) == 0) {
      std::uint32_t value = 0;
      if (ParseDecimal(line.substr(4), &value)) *pid = value;
      continue;
    }
    if (line.rfind("window\t", 0) != 0) continue;
    std::vector<std::string_view> fields;
    std::string_view rest = line;
    size_t tab;
    while ((tab = rest.find('\t')) != std::string_view::npos) {
      fields.push_back(rest.substr(0, tab));
      rest.remove_prefix(tab + 1);
    }
    fields.push_back(rest);
    Registration r;
    // Escaped fields contain no raw tabs, so a well-formed line splits into exactly four fields; a
    // line with another count, or with handle 0, is dropped.
    if (fields.size() != 4 || !ParseHex8(fields[1], &r.hwnd) || r.hwnd == 0) continue;
    if (!Unescape(fields[2], &r.class_name) || !Unescape(fields[3], &r.title)) continue;
    // Entries are appended, so anything the caller already put in windows is kept.
    windows->push_back(std::move(r));
  }
  return true;
}

}  // namespace gui_internal::bus
