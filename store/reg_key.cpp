/*
 * Wraps one registry key handle. Each value call resolves a subkey name first. For reading, it
 * finds the subkey by enumerating the key's subkeys and comparing names without case; for writing,
 * it creates the subkey. It then makes one registry call and closes the subkey unless the subkey
 * is the key itself. OpenKey must come before any value call; otherwise the reads return their
 * defaults and the writes report an invalid handle.
 */
#include "store/reg_key.h"

#include <algorithm>
#include <string>

#include "platform/base/last_error.h"
#include "platform/base/locale_text.h"
#include "platform/base/wide_text.h"
#include "platform/base/message_box.h"

namespace {

bool IsEmptyText(LPCWSTR text) { return text == nullptr || text[0] == 0; }

// Shows the system's text for a failed registry call.
void ReportRegistryError(LONG code) {
  const std::u16string text = SystemErrorText(static_cast<DWORD>(code));
  MessageBoxW(0, text.c_str(), u"Error", MB_OK | MB_ICONINFORMATION);
}

// Copies at most out_chars - 1 characters and always terminates: "hello" into 4 units gives "hel".
void CopyCut(LPCWSTR text, LPWSTR out, int out_chars) {
  if (out == nullptr || out_chars <= 0) return;
  const int n = std::min(lstrlenW(text), out_chars - 1);
  for (int i = 0; i < n; ++i) out[i] = text[i];
  out[n] = 0;
}

}  // namespace

RegKey::~RegKey() { CloseKey(); }

int RegKey::OpenKey(HKEY root, LPCWSTR path) {
  // Any key already open is closed first, so a second OpenKey does not leak the first handle.
  CloseKey();
  HKEY key = 0;
  DWORD disposition = 0;
  const LONG rc = RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                                  &disposition);
  if (rc != ERROR_SUCCESS) {
    ReportRegistryError(rc);
    return 0;
  }
  key_ = key;
  // The path is stored only when the key was opened.
  path_.Assign(path, -1);
  return 1;
}

void RegKey::CloseKey() {
  if (key_ == 0) return;
  const LONG rc = RegCloseKey(key_);
  // The handle is cleared even when closing fails, so the key is never closed twice.
  key_ = 0;
  path_.Empty();
  if (rc != ERROR_SUCCESS) ReportRegistryError(rc);
}

HKEY RegKey::OpenSubkeyForRead(LPCWSTR subkey) const {
  if (key_ == 0) return 0;
  // The key's own handle is returned, and CloseSubkey leaves it open.
  if (IsEmptyText(subkey)) return key_;
  for (DWORD index = 0;; ++index) {
    WCHAR name[kMaxSubkeyChars + 1];
    // Reset on every pass because the call overwrites it with the length of the name it found.
    DWORD name_len = kMaxSubkeyChars + 1;
    const LONG rc = RegEnumKeyExW(key_, index, name, &name_len, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_MORE_DATA) continue;  // a longer name cannot match
    // Any other result, such as running out of subkeys, ends the search with 0.
    if (rc != ERROR_SUCCESS) return 0;
    if (CompareWideNoCase(name, subkey) == 0) {
      HKEY opened = 0;
      return RegOpenKeyExW(key_, name, 0, KEY_READ, &opened) == ERROR_SUCCESS ? opened : 0;
    }
  }
}

HKEY RegKey::OpenSubkeyForWrite(LPCWSTR subkey) const {
  if (key_ == 0) {
    ReportRegistryError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (IsEmptyText(subkey)) return key_;
  HKEY opened = 0;
  const LONG rc = RegCreateKeyExW(key_, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                  &opened, nullptr);
  if (rc != ERROR_SUCCESS) {
    ReportRegistryError(rc);
    return 0;
  }
  return opened;
}

void RegKey::CloseSubkey(HKEY subkey) const {
  // The key's own handle stays open; only subkeys opened by the helpers are closed.
  if (subkey != 0 && subkey != key_) RegCloseKey(subkey);
}

int RegKey::SetString(LPCWSTR subkey, LPCWSTR name, LPCWSTR text) {
  const HKEY target = OpenSubkeyForWrite(subkey);
  if (target == 0) return 0;
  const LPCWSTR value = text != nullptr ? text : u"";
  // The count includes the terminator: "abc" gives (3 + 1) * 2 = 8 bytes.
  const DWORD bytes = static_cast<DWORD>((lstrlenW(value) + 1) * sizeof(WCHAR));
  const LONG rc = RegSetValueExW(target, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes);
  // The subkey is closed before any error is shown, so a failed write still releases it.
  CloseSubkey(target);
  if (rc != ERROR_SUCCESS) {
    ReportRegistryError(rc);
    return 0;
  }
  return 1;
}

int RegKey::SetDword(LPCWSTR subkey, LPCWSTR name, DWORD value) {
  const HKEY target = OpenSubkeyForWrite(subkey);
  if (target == 0) return 0;
  const LONG rc = RegSetValueExW(target, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  CloseSubkey(target);
  if (rc != ERROR_SUCCESS) {
    ReportRegistryError(rc);
    return 0;
  }
  return 1;
}

void RegKey::GetString(LPCWSTR subkey, LPCWSTR name, LPCWSTR fallback, LPWSTR out, int out_chars) {
  // The fallback goes into out first, so every early return leaves it there.
  CopyCut(fallback != nullptr ? fallback : u"", out, out_chars);
  const HKEY target = OpenSubkeyForRead(subkey);
  if (target == 0) return;
  WCHAR value[kMaxValueChars + 1] = {};
  // The buffer holds 156 units (312 bytes). A longer value makes the query fail, and the fallback
  // stays in out.
  DWORD bytes = sizeof value;
  DWORD type = 0;
  const LONG rc = RegQueryValueExW(target, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
  CloseSubkey(target);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return;
  // The stored text may lack its NUL: terminate at the bytes read.
  value[std::min<DWORD>(bytes / sizeof(WCHAR), kMaxValueChars)] = 0;
  CopyCut(value, out, out_chars);
}

DWORD RegKey::GetDword(LPCWSTR subkey, LPCWSTR name, DWORD fallback) {
  const HKEY target = OpenSubkeyForRead(subkey);
  if (target == 0) return fallback;
  DWORD value = 0;
  DWORD bytes = sizeof value;
  DWORD type = 0;
  const LONG rc = RegQueryValueExW(target, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes);
  CloseSubkey(target);
  // A value of another type or size also gives the fallback.
  return rc == ERROR_SUCCESS && type == REG_DWORD && bytes == sizeof value ? value : fallback;
}

int RegKey::DeleteValue(LPCWSTR subkey, LPCWSTR name) {
  if (IsEmptyText(subkey)) return 1;
  const HKEY target = OpenSubkeyForRead(subkey);
  if (target == 0) return 1;
  const LONG rc = RegDeleteValueW(target, name);
  CloseSubkey(target);
  return rc == ERROR_SUCCESS ? 1 : 0;
}

int RegKey::DeleteKey(LPCWSTR name) {
  // With no key open, the call is reported as an invalid handle.
  const LONG rc = key_ == 0 ? static_cast<LONG>(ERROR_INVALID_HANDLE) : RegDeleteKeyW(key_, name);
  if (rc != ERROR_SUCCESS) {
    ReportRegistryError(rc);
    return 0;
  }
  return 1;
}

int RegKey::FindInList(LPCWSTR subkey, LPCWSTR prefix, LPCWSTR text, int count) {
  if (text == nullptr) return 0;
  for (int i = 0; i < count; ++i) {
    // With prefix "Item" the names read are "Item0", "Item1", and so on.
    const std::u16string name = FormatWide(u"%s%d", prefix != nullptr ? prefix : u"", i);
    WCHAR value[kMaxValueChars + 1];
    // The default out_chars of 156 matches the size of value.
    GetString(subkey, name.c_str(), u"", value);
    if (value[0] == 0) return 0;
    // Flags 0 make the locale comparison case-sensitive.
    if (CompareStringW(LOCALE_SYSTEM_DEFAULT, 0, value, -1, text, -1) == CSTR_EQUAL) return i + 1;
  }
  return 0;
}
