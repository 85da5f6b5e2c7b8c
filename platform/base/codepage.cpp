/*
 * Converts text between UTF-16 and single-byte code pages or UTF-8, with the same calls the
 * platform offers. Only code pages 1252, 28591, 20127 and 65001 are handled. CP_ACP resolves to a
 * process-wide ANSI page that is read once from an environment variable, defaults to 1252 and can
 * be changed with SetAnsiCodePage. Single-byte text goes through EncodeSingle and DecodeSingle,
 * with BestFit and then a default character for what a page lacks; UTF-8 uses U+FFFD for malformed
 * input.
 */
#include "platform/base/codepage.h"

#include <cstdlib>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"

namespace {

constexpr UINT kDefaultAnsiCodePage = 1252;

UINT InitialCodePage() {
  // This runs on first use only. A value that does not parse (strtol gives 0) or that names an
  // unhandled page leaves 1252.
  if (const char* env = std::getenv("ORVAN_ANSI_CODEPAGE")) {
    const long cp = std::strtol(env, nullptr, 10);
    if (cp == 1252 || cp == 28591 || cp == 20127 || cp == 65001) return static_cast<UINT>(cp);
  }
  return kDefaultAnsiCodePage;
}

UINT& AnsiCodePage() {
  static UINT cp = InitialCodePage();
  return cp;
}

// Code page 1252 bytes 0x80..0x9F; 0 marks the five unassigned bytes, which
// map to the C1 control of the same value, as the platform does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Best fit for U+0100..U+017F: the letter without its accent; '?' for those
// without a single-letter equivalent.
constexpr char kLatinExtendedA[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKk?LlLlLlLlLlNnNnNn???OoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(sizeof kLatinExtendedA - 1 == 0x80, "one letter per code point");

UINT Resolve(UINT code_page) { return code_page == CP_ACP ? AnsiCodePage() : code_page; }

bool IsSupported(UINT cp) { return cp == 1252 || cp == 28591 || cp == 20127 || cp == 65001; }

// Returns the byte for a code unit, or -1 when the code page lacks it.
int EncodeSingle(UINT cp, char16_t c) {
  // Worked case: U+00E9 encodes as 0xE9 under 28591 and 1252, but gives -1 under 20127.
  if (cp == 20127) return c < 0x80 ? c : -1;
  if (cp == 28591) return c < 0x100 ? c : -1;
  if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return c;
  // Code units 0x80..0x9F match their own byte only when that table slot is 0; otherwise, with no
  // table match, they give -1.
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == c) return 0x80 + i;
    if (kCp1252High[i] == 0 && c == 0x80 + i) return c;
  }
  return -1;
}

char16_t DecodeSingle(UINT cp, unsigned char b) {
  if (cp == 1252 && b >= 0x80 && b < 0xA0) return kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : b;
  // Bytes 0x80 and up are outside that 7-bit page and read as '?'. Every other byte maps to the
  // code unit of the same value.
  if (cp == 20127 && b >= 0x80) return u'?';
  return b;
}

int BestFit(char16_t c) {
  // A table entry of '?' means there is no fit, so that code unit falls through to the switch and
  // then to -1.
  if (c >= 0x100 && c < 0x180 && kLatinExtendedA[c - 0x100] != '?') return kLatinExtendedA[c - 0x100];
  switch (c) {
    case 0x2010: case 0x2011: case 0x2012: case 0x2212: return '-';
    case 0x2032: return '\'';
    case 0x2033: return '"';
    case 0x2002: case 0x2003: case 0x2009: return ' ';
    default: return -1;
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // Worked case: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string EncodeUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate followed by a low one is one code point: D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600, written as four bytes.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // unpaired surrogate
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::u16string DecodeUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    char32_t cp = 0xFFFD;
    size_t need = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      need = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      need = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      need = 3;
    }
    size_t used = 1;
    if (need > 0) {
      // A sequence cut off by the end of the text fails here.
      bool ok = i + need < text.size();  // the continuation bytes are there
      for (size_t k = 1; ok && k <= need; ++k) {
        const unsigned char cont = static_cast<unsigned char>(text[i + k]);
        if ((cont & 0xC0) != 0x80) ok = false;
        else cp = (cp << 6) | (cont & 0x3F);
      }
      const bool overlong = (need == 1 && cp < 0x80) || (need == 2 && cp < 0x800) || (need == 3 && cp < 0x10000);
      // On any failure only the lead byte is consumed, and the next byte is examined again as a
      // lead: "\xE2\x82" at the end yields two U+FFFD.
      if (!ok || overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
        cp = 0xFFFD;
      } else {
        used = need + 1;
      }
    } else if (b >= 0x80) {
      cp = 0xFFFD;
    }
    // Code points above U+FFFF are stored as a surrogate pair, the reverse of EncodeUtf8.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += used;
  }
  return out;
}

size_t WideLength(LPCWSTR s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

}  // namespace

UINT GetACP() { return AnsiCodePage(); }

bool SetAnsiCodePage(UINT code_page) {
  if (!IsSupported(code_page)) return false;
  AnsiCodePage() = code_page;
  return true;
}

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR src, int src_len, LPSTR dst, int dst_len,
                        LPCSTR default_char, BOOL* used_default) {
  const UINT cp = Resolve(code_page);
  // A non-null dst is required only when dst_len is above zero; dst_len 0 asks for the size alone.
  if (src == nullptr || dst_len < 0 || !IsSupported(cp) || (dst_len > 0 && dst == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (used_default != nullptr) *used_default = FALSE;
  // With a negative src_len the terminating zero is counted and converted too, so the result
  // includes it.
  const size_t n = src_len < 0 ? WideLength(src) + 1 : static_cast<size_t>(src_len);
  std::u16string_view view(src, n);
  std::string out;
  if (cp == CP_UTF8) {
    out = EncodeUtf8(view);
  } else {
    // The first byte of default_char, or '?', replaces code units that have no byte even after
    // best fit. Under UTF-8, neither flags nor default_char are used.
    const char fallback = default_char != nullptr ? *default_char : '?';
    for (size_t i = 0; i < n; ++i) {
      const char16_t c = view[i];
      int b = EncodeSingle(cp, c);
      if (b < 0 && (flags & WC_NO_BEST_FIT_CHARS) == 0) b = BestFit(c);
      if (b < 0) {
        b = static_cast<unsigned char>(fallback);
        if (used_default != nullptr) *used_default = TRUE;
        // A surrogate pair is one character: one replacement.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && view[i + 1] >= 0xDC00 && view[i + 1] < 0xE000) ++i;
      }
      out.push_back(static_cast<char>(b));
    }
  }
  if (dst_len == 0) return static_cast<int>(out.size());
  // When the buffer is too small, nothing is written and the result is 0, as with the parameter
  // errors.
  if (out.size() > static_cast<size_t>(dst_len)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  out.copy(dst, out.size());
  return static_cast<int>(out.size());
}

int MultiByteToWideChar(UINT code_page, DWORD /*flags*/, LPCSTR src, int src_len, LPWSTR dst, int dst_len) {
  const UINT cp = Resolve(code_page);
  if (src == nullptr || dst_len < 0 || !IsSupported(cp) || (dst_len > 0 && dst == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // As in the wide direction, a negative src_len counts the terminating zero into the result;
  // flags are ignored.
  const size_t n = src_len < 0 ? std::char_traits<char>::length(src) + 1 : static_cast<size_t>(src_len);
  std::string_view view(src, n);
  std::u16string out;
  if (cp == CP_UTF8) {
    out = DecodeUtf8(view);
  } else {
    out.reserve(n);
    for (char c : view) out.push_back(DecodeSingle(cp, static_cast<unsigned char>(c)));
  }
  if (dst_len == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<size_t>(dst_len)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  out.copy(dst, out.size());
  return static_cast<int>(out.size());
}

std::string WideToAnsi(std::u16string_view text, UINT code_page) {
  if (text.empty()) return {};
  // Two passes are made: the first, with no buffer, gets the size, and the second fills a string
  // of that size. A failing first pass gives n of 0 and an empty result.
  const int n = WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::u16string AnsiToWide(std::string_view text, UINT code_page) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// These go straight to the UTF-8 routines without any code page lookup, so they never set a last
// error.
std::string WideToUtf8(std::u16string_view text) { return EncodeUtf8(text); }
std::u16string Utf8ToWide(std::string_view text) { return DecodeUtf8(text); }
