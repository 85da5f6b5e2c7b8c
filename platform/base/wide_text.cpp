/*
 * Provides the handheld's UTF-16 text calls: length, case mapping of single units,
 * case-insensitive comparison, substring search and a printf-like formatter. Case mapping handles
 * ASCII directly and sends other units through a private C library locale. The comparisons and
 * CharUpperInPlace build on the one-unit mappings, and FormatWide and wsprintfW both go through
 * FormatWideV.
 */
#include "platform/base/wide_text.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <locale.h>

#include "platform/base/codepage.h"
#include "platform/base/vector_mask.h"

namespace {
// The case tables come from the C library's UTF-8 locale, opened once and
// used through the *_l calls so that the host's own locale does not matter.
locale_t CaseLocale() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    // Falls back to the "C" locale when C.UTF-8 cannot be opened.
    if (l == static_cast<locale_t>(nullptr)) l = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    return l;
  }();
  return loc;
}

// A null pointer becomes an empty view.
std::u16string_view View(LPCWSTR s) { return s == nullptr ? std::u16string_view() : std::u16string_view(s); }
}  // namespace

int lstrlenW(LPCWSTR text) { return text == nullptr ? 0 : static_cast<int>(std::char_traits<char16_t>::length(text)); }

WCHAR CharUpperOne(WCHAR c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - 32) : c;
  // Surrogate halves are returned as they are, since a lone half has no case of its own.
  if (c >= 0xD800 && c < 0xE000) return c;
  const wint_t u = towupper_l(static_cast<wint_t>(c), CaseLocale());
  // A mapping that would leave the 16-bit range keeps the unit unchanged.
  return u > 0xFFFF ? c : static_cast<WCHAR>(u);
}

WCHAR CharLowerOne(WCHAR c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c;
  if (c >= 0xD800 && c < 0xE000) return c;
  const wint_t l = towlower_l(static_cast<wint_t>(c), CaseLocale());
  return l > 0xFFFF ? c : static_cast<WCHAR>(l);
}

void CharUpperInPlace(std::u16string& text) {
  // Long texts (notes being searched) are mostly ASCII: eight units at a
  // time while they are (plain loops the compiler turns into vector code),
  // one at a time through the full mapping otherwise.
  constexpr std::size_t kBlock = 8;
  char16_t* units = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    if (i + kBlock <= size) {
      unsigned wide = 0;
      // OR-ing each unit masked with 0xFF80 stays zero only when all eight units are below 0x80,
      // that is, plain ASCII.
      for (std::size_t k = 0; k < kBlock; ++k) wide |= units[i + k] & 0xFF80u;
      if (wide == 0) {
        for (std::size_t k = 0; k < kBlock; ++k) {
          const char16_t c = units[i + k];
          // Subtracts 32 only from a to z; the test yields 0 for every other unit, so no unit
          // needs its own branch.
          units[i + k] = static_cast<char16_t>(c - ((c >= u'a' && c <= u'z') ? 32 : 0));
        }
        i += kBlock;
        continue;
      }
    }
    // Reached for a block holding any non-ASCII unit and for a final stretch shorter than eight;
    // moving by one unit lets the next block test start right after it.
    units[i] = CharUpperOne(units[i]);
    ++i;
  }
}

bool ContainsText(std::u16string_view text, std::u16string_view wanted) {
  // An empty wanted text is found in any text, including an empty one.
  if (wanted.empty()) return true;
  if (wanted.size() > text.size()) return false;
  // Sixteen start positions at a time, in two vectors of eight: those
  // where both the first and the last wanted unit are in place are checked
  // in full. Units are compared as plain unsigned numbers (clang 14
  // crashes on char16_t operands against a vector).
  using Units = std::uint16_t __attribute__((vector_size(16)));
  constexpr std::size_t kVector = sizeof(Units) / sizeof(char16_t);
  constexpr std::size_t kBlock = 2 * kVector;
  const std::size_t tail = wanted.size() - 1;
  const auto first = static_cast<std::uint16_t>(wanted.front());
  const auto last_unit = static_cast<std::uint16_t>(wanted.back());
  // Two bits for each of the eight positions from `pos` on where both ends fit.
  const auto hits_at = [&](std::size_t pos) {
    Units starts, ends;
    std::memcpy(&starts, text.data() + pos, sizeof starts);
    std::memcpy(&ends, text.data() + pos + tail, sizeof ends);
    // A matching 16-bit lane compares to two all-ones bytes, which is why each position yields two
    // mask bits.
    return VectorMaskBits(static_cast<ByteVector>((starts == first) & (ends == last_unit)));
  };
  // Example: 20 units searched for 3 gives last 17; the block loop runs while pos + 16 <= 18, so
  // only pos 0 is scanned by vectors and positions 16 and 17 go to the final find.
  const std::size_t last = text.size() - wanted.size();  // the last position a match can start at
  std::size_t pos = 0;
  for (; pos + kBlock <= last + 1; pos += kBlock) {
    // The second vector's bits are shifted up by sixteen, so its lanes count as positions pos + 8
    // to pos + 15.
    std::uint32_t bits = hits_at(pos) | hits_at(pos + kVector) << (2 * kVector);
    while (bits != 0) {
      // Halving the index of the lowest set bit gives the position within the block.
      const auto lane = static_cast<std::size_t>(__builtin_ctz(bits)) / 2;
      if (text.compare(pos + lane, wanted.size(), wanted) == 0) return true;
      // Clears both bits of the lane just tried.
      bits &= ~(3u << (2 * lane));
    }
  }
  // The fewer than sixteen remaining start positions are searched by the standard find.
  return text.substr(pos).find(wanted) != std::u16string_view::npos;
}

int CompareWide(LPCWSTR a, LPCWSTR b) {
  // Null sorts before any string and two nulls are equal: a null against "x" gives 0 - 1 = -1.
  if (a == nullptr || b == nullptr) return (a == nullptr ? 0 : 1) - (b == nullptr ? 0 : 1);
  return View(a).compare(View(b));
}

int CompareWideNoCase(std::u16string_view a, std::u16string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const WCHAR x = CharUpperOne(a[i]);
    const WCHAR y = CharUpperOne(b[i]);
    // Order follows the uppercased units, so "a" sorts before "_" (0x41 against 0x5F) although 'a'
    // itself is 0x61.
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text is a prefix of the other, the shorter one comes first.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareWideNoCase(LPCWSTR a, LPCWSTR b) {
  if (a == nullptr || b == nullptr) return (a == nullptr ? 0 : 1) - (b == nullptr ? 0 : 1);
  return CompareWideNoCase(View(a), View(b));
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) { return CompareWideNoCase(a, b) == 0; }

std::u16string Widen(std::string_view ascii) {
  std::u16string out;
  out.reserve(ascii.size());
  // Each byte becomes one unit of the same value, so bytes 0x80 to 0xFF become U+0080 to U+00FF.
  for (char c : ascii) out.push_back(static_cast<unsigned char>(c));
  return out;
}

std::u16string FormatWideV(LPCWSTR format, va_list args) {
  std::u16string out;
  if (format == nullptr) return out;
  for (const char16_t* p = format; *p != 0; ++p) {
    if (*p != u'%') {
      out.push_back(*p);
      continue;
    }
    ++p;
    // A doubled percent sign prints one.
    if (*p == u'%') {
      out.push_back(u'%');
      continue;
    }
    bool left = false, zero = false;
    for (;; ++p) {
      if (*p == u'-') left = true;
      else if (*p == u'0') zero = true;
      else break;
    }
    // Width and precision are read only as digits; no '*' form is handled.
    int width = 0;
    while (*p >= u'0' && *p <= u'9') width = width * 10 + (*p++ - u'0');
    int precision = -1;
    if (*p == u'.') {
      ++p;
      precision = 0;
      while (*p >= u'0' && *p <= u'9') precision = precision * 10 + (*p++ - u'0');
    }
    // LONG and DWORD are 32-bit: the 'l' and 'h' prefixes read an int.
    while (*p == u'l' || *p == u'h') ++p;
    std::u16string field;
    bool numeric = true;
    switch (*p) {
      case u'd':
      case u'i': {
        const long long v = va_arg(args, int);
        field = Widen(std::to_string(v));
        break;
      }
      case u'u': {
        const unsigned long long v = va_arg(args, unsigned int);
        field = Widen(std::to_string(v));
        break;
      }
      case u'x':
      case u'X': {
        const unsigned long long v = va_arg(args, unsigned int);
        char buf[32];
        std::snprintf(buf, sizeof buf, *p == u'x' ? "%llx" : "%llX", v);
        field = Widen(buf);
        break;
      }
      case u'c':
        field.push_back(static_cast<char16_t>(va_arg(args, int)));
        numeric = false;
        break;
      case u's': {
        LPCWSTR s = va_arg(args, LPCWSTR);
        field = s == nullptr ? u"(null)" : s;
        // Precision only shortens strings; for numbers it is read and not used.
        if (precision >= 0 && field.size() > static_cast<size_t>(precision)) field.resize(precision);
        numeric = false;
        break;
      }
      case u'S': {
        const char* s = va_arg(args, const char*);
        field = s == nullptr ? u"(null)" : AnsiToWide(s);
        if (precision >= 0 && field.size() > static_cast<size_t>(precision)) field.resize(precision);
        numeric = false;
        break;
      }
      // A format that ends inside a conversion stops there and drops the unfinished field.
      case 0:
        return out;
      default:
        // An unknown conversion character is printed as itself and takes no argument: "%q" gives
        // "q".
        field.push_back(*p);
        numeric = false;
        break;
    }
    if (static_cast<int>(field.size()) < width) {
      const size_t pad = static_cast<size_t>(width) - field.size();
      // Left alignment wins over zero padding.
      if (left) {
        field.append(pad, u' ');
      } else if (zero && numeric) {
        // Zeros go after a minus sign: %05d of -42 gives "-0042".
        const size_t sign = (!field.empty() && field[0] == u'-') ? 1 : 0;
        field.insert(sign, pad, u'0');
      } else {
        field.insert(0, pad, u' ');
      }
    }
    out += field;
  }
  return out;
}

std::u16string FormatWide(LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  std::u16string out = FormatWideV(format, args);
  va_end(args);
  return out;
}

int wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  std::u16string out = FormatWideV(format, args);
  va_end(args);
  // At most 1023 units are copied and then a NUL, so a long result needs a buffer of 1024 units;
  // the return value counts the units copied.
  if (out.size() > 1023) out.resize(1023);
  out.copy(buffer, out.size());
  buffer[out.size()] = 0;
  return static_cast<int>(out.size());
}
