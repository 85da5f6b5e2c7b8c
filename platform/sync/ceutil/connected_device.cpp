/*
 * Records, reads and forgets the connected device as four values under kConnectedDeviceKey: Host,
 * Port, Secret File and Partnership. Host and secret path are UTF-8 in ConnectedDevice and UTF-16
 * in the registry, converted both ways. ConnectDevice makes sure the partnership key exists before
 * writing the record; ReadConnectedDevice accepts only a complete, valid record; DisconnectDevice
 * deletes the record key alone.
 */
#include "platform/sync/ceutil/connected_device.h"


#include "platform/base/codepage.h"
#include "platform/registry/registry.h"

namespace ceutil {
namespace {

LONG SetString(HKEY key, const char16_t* name, const std::u16string& value) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
}

bool GetString(HKEY key, const char16_t* name, std::u16string* value) {
  char16_t buffer[2048] = {};
  DWORD type = 0;
  // One unit less than the buffer is offered, so the last unit stays NUL; a value longer than 2047
  // units fails the query and GetString returns false.
  DWORD size = sizeof buffer - sizeof(char16_t);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  *value = std::u16string(buffer, size / sizeof(char16_t));
  while (!value->empty() && value->back() == u'\0') value->pop_back();
  return true;
}

}  // namespace

bool IsValidPartnershipId(std::u16string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char16_t c : id) {
    const bool ok = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-' ||
                    c == u'_';
    if (!ok) return false;
  }
  return true;
}

std::u16string PartnershipKeyPath(std::u16string_view partnership) {
  // For "abc" this gives kPartnershipsKey followed by "\abc".
  return std::u16string(kPartnershipsKey) + u"\\" + std::u16string(partnership);
}

LONG ConnectDevice(const ConnectedDevice& device) {
  if (!IsValidPartnershipId(device.partnership) || device.port == 0) return ERROR_INVALID_PARAMETER;
  HKEY partnership = 0;
  // The partnership key is created first and closed at once, so CeSvcOpen finds its root for any
  // device that was recorded.
  LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, PartnershipKeyPath(device.partnership).c_str(), 0, nullptr, 0,
                                KEY_ALL_ACCESS, nullptr, &partnership, nullptr);
  if (result != ERROR_SUCCESS) return result;
  RegCloseKey(partnership);

  HKEY key = 0;
  result = RegCreateKeyExW(HKEY_CURRENT_USER, kConnectedDeviceKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                           nullptr);
  if (result != ERROR_SUCCESS) return result;
  const DWORD port = device.port;
  // Each write runs only when the one before it succeeded; a failure part-way leaves a partial
  // record, which ReadConnectedDevice treats as not connected.
  if (result == ERROR_SUCCESS) result = SetString(key, u"Host", Utf8ToWide(device.host));
  if (result == ERROR_SUCCESS)
    result = RegSetValueExW(key, u"Port", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&port), sizeof port);
  if (result == ERROR_SUCCESS) result = SetString(key, u"Secret File", Utf8ToWide(device.secret_file.string()));
  if (result == ERROR_SUCCESS) result = SetString(key, u"Partnership", device.partnership);
  RegCloseKey(key);
  return result;
}

LONG DisconnectDevice() {
  const LONG result = RegDeleteKeyW(HKEY_CURRENT_USER, kConnectedDeviceKey);
  // A record that is already gone counts as success, so disconnecting twice succeeds.
  return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

LONG ReadConnectedDevice(ConnectedDevice* device) {
  HKEY key = 0;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kConnectedDeviceKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return ERROR_NOT_CONNECTED;
  ConnectedDevice read;
  std::u16string host;
  std::u16string secret_file;
  DWORD port = 0;
  DWORD type = 0;
  DWORD size = sizeof port;
  // The checks short-circuit in order; the port is read as a DWORD and must be 1..65535 before it
  // is narrowed, and the id is checked again so that only an id naming a single key is taken.
  const bool complete =
      GetString(key, u"Host", &host) && GetString(key, u"Secret File", &secret_file) &&
      GetString(key, u"Partnership", &read.partnership) &&
      RegQueryValueExW(key, u"Port", nullptr, &type, reinterpret_cast<BYTE*>(&port), &size) == ERROR_SUCCESS &&
      type == REG_DWORD && port > 0 && port <= 65535 && IsValidPartnershipId(read.partnership);
  RegCloseKey(key);
  // *device is written only for a complete record, by moving the local copy into it.
  if (!complete) return ERROR_NOT_CONNECTED;
  read.host = WideToUtf8(host);
  read.port = static_cast<std::uint16_t>(port);
  read.secret_file = WideToUtf8(secret_file);
  *device = std::move(read);
  return ERROR_SUCCESS;
}

}  // namespace ceutil
