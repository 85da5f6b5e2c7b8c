/*
 * Keeps a heap copy of a NUL-terminated UTF-16 text, or null; both null and "" count as empty.
 * Every replacement goes through Assign, which copies the new text before freeing the old buffer.
 * Editing helpers either change the buffer in place or rebuild the text in a std::u16string and
 * Assign it. ToAnsi and FromAnsi swap the contents between UTF-16 and ANSI bytes packed into the
 * same WCHAR buffer.
 */
#include "store/wstring.h"

#include <cstring>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/wide_text.h"
#include "platform/base/string_table.h"

namespace {
LPWSTR CopyText(LPCWSTR text, size_t length) {
  auto* buffer = new WCHAR[length + 1];
  std::memcpy(buffer, text, length * sizeof(WCHAR));
  buffer[length] = 0;
  return buffer;
}

bool IsLowerAscii(WCHAR c) { return c >= u'a' && c <= u'z'; }
}  // namespace

WString::WString(LPCWSTR text, int length) { Assign(text, length); }

WString::WString(const WString& other) { Assign(other.text_, -1); }

WString& WString::operator=(const WString& other) {
  if (this != &other) Assign(other.text_, -1);
  return *this;
}

WString::~WString() { Empty(); }

void WString::Assign(LPCWSTR text, int length) {
  // Copy first: the text may be this string's own buffer.
  LPWSTR copy = nullptr;
  if (text != nullptr) {
    size_t n = static_cast<size_t>(lstrlenW(text));
    // A negative length or one past the end takes the whole text: ("abc", 2) gives "ab", and
    // ("abc", 9) gives "abc".
    if (length >= 0 && static_cast<size_t>(length) < n) n = static_cast<size_t>(length);
    copy = CopyText(text, n);
  }
  Empty();
  text_ = copy;
}

void WString::Empty() {
  delete[] text_;
  text_ = nullptr;
}

int WString::IsEmpty() const { return text_ == nullptr || text_[0] == 0 ? 1 : 0; }

// Returns -1 for an empty text, not 0.
int WString::Length() const { return IsEmpty() ? -1 : lstrlenW(text_); }

LPCWSTR WString::Append(LPCWSTR text) {
  if (text == nullptr) return text_;
  // A null string simply takes a copy of the text.
  if (text_ == nullptr) {
    Assign(text, -1);
    return text_;
  }
  std::u16string joined(text_);
  joined += text;
  Assign(joined.c_str(), -1);
  return text_;
}

int WString::EqualsNoCase(LPCWSTR text) const {
  if (text_ == nullptr || text == nullptr) return 0;
  return CompareWideNoCase(text_, text) == 0 ? 1 : 0;
}

void WString::TrimRight(WCHAR c) {
  if (text_ == nullptr) return;
  int n = lstrlenW(text_);
  while (n > 0 && text_[n - 1] == c) text_[--n] = 0;
}

void WString::Upper() {
  if (text_ == nullptr) return;
  for (LPWSTR p = text_; *p != 0; ++p) *p = CharUpperOne(*p);
}

void WString::ProperCase() {
  if (text_ == nullptr) return;
  for (LPWSTR p = text_; *p != 0; ++p) *p = CharLowerOne(*p);
  bool start = true;
  for (LPWSTR p = text_; *p != 0; ++p) {
    // Only ASCII a to z are raised after a start point: "o'neil-smith" becomes "O'Neil-Smith".
    if (start && IsLowerAscii(*p)) *p = static_cast<WCHAR>(*p - 32);
    start = *p == u' ' || *p == u'\'' || *p == u'-' || *p == u'`';
  }
}

int WString::Contains(LPCWSTR text) const {
  if (text_ == nullptr || text == nullptr) return 0;
  // The search is case-sensitive, and an empty text is found in any non-null string.
  return std::u16string_view(text_).find(text) != std::u16string_view::npos ? 1 : 0;
}

int WString::IndexOf(WCHAR c, int start) const {
  if (IsEmpty() || start < 0) return -1;
  const std::u16string_view view(text_);
  // A start at or past the end gives -1, as does a negative start.
  if (static_cast<size_t>(start) >= view.size()) return -1;
  const size_t at = view.find(c, static_cast<size_t>(start));
  return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

int WString::DeleteAt(int index, int count) {
  if (text_ == nullptr) return 0;
  std::u16string text(text_);
  if (index >= 0 && count > 0 && static_cast<size_t>(index) < text.size()) {
    // erase stops at the end of the text: "abcdef" with DeleteAt(2, 10) gives "ab" and returns 2.
    text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    Assign(text.c_str(), -1);
  }
  return lstrlenW(text_);
}

int WString::LoadResource(HINSTANCE module, UINT id) {
  if (module == 0) return -1;
  WCHAR buffer[512];
  // Returns -1 without touching the text when the module is 0 or the resource is absent.
  if (FindStringResource(module, id) == nullptr) return -1;
  // LoadStringW returns the characters copied, at most 511, and Assign keeps exactly that many.
  const int n = LoadStringW(module, id, buffer, 512);
  Assign(buffer, n);
  return n;
}

void WString::ToAnsi() {
  if (text_ == nullptr) return;
  const std::string bytes = WideToAnsi(text_);
  // One WCHAR holds two bytes, so bytes.size() + 1 bytes need half as many.
  const size_t units = bytes.size() / 2 + 1;
  auto* buffer = new WCHAR[units];
  std::memset(buffer, 0, units * sizeof(WCHAR));
  std::memcpy(buffer, bytes.data(), bytes.size());
  Empty();
  text_ = buffer;
}

void WString::FromAnsi() {
  if (text_ == nullptr) return;
  // The buffer is read back as the ANSI bytes that ToAnsi packed into it.
  const std::u16string wide = AnsiToWide(reinterpret_cast<const char*>(text_));
  Assign(wide.c_str(), -1);
}
