/*
 * Reads the ProgID in the "Store" value under the sync software's object-type key in
 * HKEY_LOCAL_MACHINE, turns it into a CLSID and creates that class as an in-process IReplStore.
 * Each failing step returns its HRESULT with a sentence in *error.
 */
#include "sync/manager/registered_store.h"

#include <cstdio>

#include "platform/base/codepage.h"
#include "platform/com/activation.h"
#include "platform/registry/registry.h"

namespace sync_manager {
namespace {

// Eight upper-case hexadecimal digits after "0x": eleven characters plus the terminator, within
// the sixteen-byte buffer.
std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

}  // namespace

bool EnsureSyncObjectsKey() {
  HKEY key = 0;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSyncObjectsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

std::string RegisteredProgId(const std::string& object_type) {
  const std::u16string path = std::u16string(kSyncObjectsKey) + u"\\" + Utf8ToWide(object_type);
  HKEY key = 0;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char16_t value[256] = {};
  // One char16_t is held back from the size given, so the zero-filled buffer still ends in a
  // terminator when the string fills it; a longer value makes the query fail, and the result is
  // empty.
  DWORD size = sizeof value - sizeof(char16_t);
  DWORD type = 0;
  const LONG rc = RegQueryValueExW(key, u"Store", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  // A value of another type, such as REG_EXPAND_SZ, counts as no store registered.
  if (rc != ERROR_SUCCESS || type != REG_SZ) return {};
  return WideToUtf8(std::u16string(value));
}

HRESULT CreateRegisteredStore(const std::string& object_type, ComPtr<desktop::IReplStore>* store,
                              std::string* error) {
  const std::string prog_id = RegisteredProgId(object_type);
  if (prog_id.empty()) {
    *error = "no store is registered for the object type \"" + object_type +
             "\" (install the desktop provider: its DllRegisterServer)";
    // An empty ProgID is reported as a class that is not registered.
    return REGDB_E_CLASSNOTREG;
  }
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(Utf8ToWide(prog_id).c_str(), &clsid);
  if (FAILED(hr)) {
    *error = "the store's ProgID \"" + prog_id + "\" names no class (" + Hex(hr) + ")";
    return hr;
  }
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, desktop::IID_IReplStore, store->OutVoid());
  if (FAILED(hr)) {
    *error = "cannot create the store \"" + prog_id + "\" (" + Hex(hr) + ")";
    return hr;
  }
  return S_OK;
}

}  // namespace sync_manager
