/*
 * Maps the service calls onto the process registry: CeSvcOpen reads the connected device's record,
 * opens its partnership key below HKEY_CURRENT_USER and then opens or creates `path` below it;
 * CeSvcOpenEx does the same below a key already open. A service handle is a registry handle,
 * closed with RegCloseKey. Values are written and read as REG_SZ or REG_DWORD, and each registry
 * code is wrapped with HRESULT_FROM_WIN32.
 */
#include "platform/sync/ceutil/ceutil.h"

#include <string>

#include "platform/registry/registry.h"
#include "platform/sync/ceutil/connected_device.h"

namespace {

// HRESULT_FROM_WIN32 maps ERROR_SUCCESS (0) to S_OK, so success passes straight through.
HRESULT FromRegistry(LONG result) { return HRESULT_FROM_WIN32(static_cast<DWORD>(result)); }

HRESULT OpenBelow(HKEY parent, LPCWSTR path, BOOL create, HCESVC* key) {
  if (key == nullptr) return E_INVALIDARG;
  *key = 0;
  // A null path is treated as an empty subkey.
  const LPCWSTR subkey = path == nullptr ? u"" : path;
  HKEY opened = 0;
  const LONG result = create ? RegCreateKeyExW(parent, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr)
                             : RegOpenKeyExW(parent, subkey, 0, KEY_ALL_ACCESS, &opened);
  if (result != ERROR_SUCCESS) return FromRegistry(result);
  *key = opened;
  return S_OK;
}

}  // namespace

HRESULT CeSvcOpen(UINT service_root, LPCWSTR path, BOOL create, HCESVC* key) {
  if (key == nullptr) return E_INVALIDARG;
  *key = 0;
  if (service_root != CESVC_ROOT_CONNECTED_DEVICE) return E_INVALIDARG;
  ceutil::ConnectedDevice device;
  // With no complete device record this gives HRESULT_FROM_WIN32(ERROR_NOT_CONNECTED).
  if (const LONG result = ceutil::ReadConnectedDevice(&device); result != ERROR_SUCCESS) return FromRegistry(result);
  HKEY root = 0;
  const LONG opened =
      RegOpenKeyExW(HKEY_CURRENT_USER, ceutil::PartnershipKeyPath(device.partnership).c_str(), 0, KEY_ALL_ACCESS, &root);
  if (opened != ERROR_SUCCESS) return FromRegistry(opened);
  // For an empty path the root handle itself is handed out, and the caller closes it.
  if (path == nullptr || path[0] == u'\0') {
    *key = root;
    return S_OK;
  }
  const HRESULT result = OpenBelow(root, path, create, key);
  // The root is closed whatever OpenBelow gave; the subkey handle opened below it stays valid.
  RegCloseKey(root);
  return result;
}

HRESULT CeSvcOpenEx(HCESVC parent, LPCWSTR path, BOOL create, HCESVC* key) {
  return OpenBelow(parent, path, create, key);
}

HRESULT CeSvcClose(HCESVC key) { return FromRegistry(RegCloseKey(key)); }

HRESULT CeSvcSetString(HCESVC key, LPCWSTR name, LPCWSTR value) {
  if (value == nullptr) return E_INVALIDARG;
  const std::u16string text(value);
  // The byte count includes the terminator: "ab" is stored as (2 + 1) * 2 = 6 bytes.
  return FromRegistry(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                     static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))));
}

HRESULT CeSvcSetDword(HCESVC key, LPCWSTR name, DWORD value) {
  return FromRegistry(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value));
}

HRESULT CeSvcGetString(HCESVC key, LPCWSTR name, LPWSTR buffer, DWORD chars) {
  if (buffer == nullptr || chars == 0) return E_INVALIDARG;
  DWORD type = 0;
  // The buffer size in bytes: 10 characters allow 20 bytes.
  DWORD size = chars * sizeof(char16_t);
  const LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  // A value too long for the buffer is reported as ERROR_INSUFFICIENT_BUFFER, not ERROR_MORE_DATA.
  if (result == ERROR_MORE_DATA) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  if (result != ERROR_SUCCESS) return FromRegistry(result);
  if (type != REG_SZ) return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
  const DWORD units = size / sizeof(char16_t);
  // The stored text may lack its terminator; there must be room for one.
  if (units > 0 && buffer[units - 1] == u'\0') return S_OK;
  // With chars 4, an unterminated "abc" gives units 3, so buffer[3] takes the NUL; an unterminated
  // "abcd" gives units 4 and fails.
  if (units >= chars) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  buffer[units] = u'\0';
  return S_OK;
}

HRESULT CeSvcGetDword(HCESVC key, LPCWSTR name, DWORD* value) {
  if (value == nullptr) return E_INVALIDARG;
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof data;
  const LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  if (result != ERROR_SUCCESS) return FromRegistry(result);
  // A REG_DWORD value whose stored length is not 4 bytes is refused as invalid data.
  if (type != REG_DWORD || size != sizeof data) return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
  *value = data;
  return S_OK;
}
