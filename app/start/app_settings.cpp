/*
 * Every call passes straight to the one registry key opened at construction under the user's root
 * path. The code's own work is picking the name of the options subkey and giving the string reader
 * a fixed-size buffer.
 */
#include "app/start/app_settings.h"

#include "app/resources/resource_ids.h"
#include "platform/registry/registry.h"

namespace {
constexpr const char16_t* kRootPath = u"Software\\Tessaly\\Journal";
}

AppSettings::AppSettings(HINSTANCE module) {
  root_.OpenKey(HKEY_CURRENT_USER, kRootPath);
  // A string resource that fails to load or is empty (zero or less) leaves the subkey named
  // "Options".
  if (options_.LoadResource(module, res::kStrOptionsKey) <= 0) options_.Assign(u"Options");
}

DWORD AppSettings::GetNumber(LPCWSTR subkey, LPCWSTR name, DWORD fallback) {
  return root_.GetDword(subkey, name, fallback);
}

void AppSettings::GetString(LPCWSTR subkey, LPCWSTR name, LPCWSTR fallback, LPWSTR out, int out_chars) {
  root_.GetString(subkey, name, fallback, out, out_chars);
}

WString AppSettings::GetString(LPCWSTR subkey, LPCWSTR name, LPCWSTR fallback) {
  // The extra unit is for the terminator, so a text of exactly kMaxTextChars units still fits.
  WCHAR buffer[kMaxTextChars + 1] = {};
  GetString(subkey, name, fallback, buffer, kMaxTextChars + 1);
  return WString(buffer);
}

int AppSettings::SetNumber(LPCWSTR subkey, LPCWSTR name, DWORD value) { return root_.SetDword(subkey, name, value); }

int AppSettings::SetString(LPCWSTR subkey, LPCWSTR name, LPCWSTR text) {
  return root_.SetString(subkey, name, text);
}

int AppSettings::DeleteValue(LPCWSTR subkey, LPCWSTR name) { return root_.DeleteValue(subkey, name); }
