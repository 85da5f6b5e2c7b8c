// RegKey: one open registry key with simple typed reads and writes.
//
// The subkey argument of the value calls may be an empty text, meaning the
// key itself. Failed registry calls that change something (create, open,
// close, set, delete) show the system's text for the error in a message box
// (caption "Error") and return 0; failed reads return the default silently,
// and a value that cannot be deleted gives 0 without a box.
#pragma once

#include "platform/base/win_types.h"
#include "platform/registry/registry.h"
#include "store/wstring.h"

class RegKey {
 public:
  // Longest string value GetString reads, and longest subkey name it compares.
  static constexpr int kMaxValueChars = 155;
  static constexpr int kMaxSubkeyChars = 160;

  RegKey() = default;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  virtual ~RegKey();

  // Creates or opens `path` below the root; 1 on success.
  int OpenKey(HKEY root, LPCWSTR path);
  void CloseKey();
  HKEY GetHandle() const { return key_; }
  LPCWSTR GetPath() const { return path_.CStr(); }

  // Creates the subkey when needed and writes a string value (with its NUL).
  int SetString(LPCWSTR subkey, LPCWSTR name, LPCWSTR text);
  int SetDword(LPCWSTR subkey, LPCWSTR name, DWORD value);
  // Reads a string of at most 155 characters into out (which holds
  // out_chars units, 156 by default); the default is copied instead when the
  // subkey or value is missing or the value is longer. Either text is cut to
  // fit out.
  void GetString(LPCWSTR subkey, LPCWSTR name, LPCWSTR fallback, LPWSTR out, int out_chars = kMaxValueChars + 1);
  DWORD GetDword(LPCWSTR subkey, LPCWSTR name, DWORD fallback);
  // 1 when the subkey name is empty, when the subkey does not exist, or when
  // the value was deleted; 0 when deleting failed.
  int DeleteValue(LPCWSTR subkey, LPCWSTR name);
  // Deletes that subkey of the key; 1 on success.
  int DeleteKey(LPCWSTR name);
  // For i = 0 .. count - 1 reads the string value "<prefix><i>" and stops at
  // the first empty or missing one; returns i + 1 for the value equal to
  // text (case-sensitive), else 0.
  int FindInList(LPCWSTR subkey, LPCWSTR prefix, LPCWSTR text, int count);

 private:
  // Opens the subkey for reading by enumerating the key's subkeys and
  // comparing names ignoring case (0 when missing); the key itself for "".
  HKEY OpenSubkeyForRead(LPCWSTR subkey) const;
  // Creates or opens the subkey for writing (the key itself for ""); 0 after
  // reporting a failure.
  HKEY OpenSubkeyForWrite(LPCWSTR subkey) const;
  void CloseSubkey(HKEY subkey) const;

  HKEY key_ = 0;
  WString path_;
};
