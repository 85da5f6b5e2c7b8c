// The application's settings: registry values below HKEY_CURRENT_USER
// "Software\Tessaly\Journal", in the subkey "Options" (string 40032).
//
// A value that is missing, of the wrong type or too long for its buffer
// reads as the caller's default: numbers are 32-bit, texts at most 155
// characters. Writes create the subkey when needed. Failures are shown by
// the registry key class (a box captioned "Error") and the application goes
// on with the default.
#pragma once

#include "platform/base/win_types.h"
#include "store/reg_key.h"
#include "store/wstring.h"

class AppSettings {
 public:
  // Longest text a setting holds; one more unit for the NUL.
  static constexpr int kMaxTextChars = RegKey::kMaxValueChars;

  // Creates or opens the root key; `module` gives the subkey's name.
  explicit AppSettings(HINSTANCE module);
  AppSettings(const AppSettings&) = delete;
  AppSettings& operator=(const AppSettings&) = delete;

  // The subkey every setting lives in ("Options").
  LPCWSTR OptionsKey() const { return options_.CStr(); }

  DWORD GetNumber(LPCWSTR subkey, LPCWSTR name, DWORD fallback);
  // Copies the text (or the default) into out, which holds out_chars units.
  void GetString(LPCWSTR subkey, LPCWSTR name, LPCWSTR fallback, LPWSTR out, int out_chars = kMaxTextChars + 1);
  // The same into a string object.
  WString GetString(LPCWSTR subkey, LPCWSTR name, LPCWSTR fallback);
  // 1 on success, 0 after the failure was shown.
  int SetNumber(LPCWSTR subkey, LPCWSTR name, DWORD value);
  int SetString(LPCWSTR subkey, LPCWSTR name, LPCWSTR text);
  int DeleteValue(LPCWSTR subkey, LPCWSTR name);

  // The same calls on the "Options" subkey.
  DWORD Number(LPCWSTR name, DWORD fallback) { return GetNumber(OptionsKey(), name, fallback); }
  WString Text(LPCWSTR name, LPCWSTR fallback) { return GetString(OptionsKey(), name, fallback); }
  int PutNumber(LPCWSTR name, DWORD value) { return SetNumber(OptionsKey(), name, value); }
  int PutText(LPCWSTR name, LPCWSTR text) { return SetString(OptionsKey(), name, text); }
  int Delete(LPCWSTR name) { return DeleteValue(OptionsKey(), name); }

 private:
  RegKey root_;
  WString options_;
};
