// The library as an in-process server: its class object, registered with
// the process when the library loads, its exported entry points, and its
// registration in the registry.

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "platform/base/codepage.h"
#include "platform/base/module_path.h"
#include "platform/com/activation.h"
#include "platform/com/class_factory.h"
#include "platform/pim/application.h"
#include "platform/pim/com_object.h"
#include "platform/pim/pim_registration.h"
#include "platform/registry/registry.h"

namespace pim::internal {
namespace {

// Counts the library's live objects through CountObject; DllCanUnloadNow refuses unloading while
// the count is nonzero.
std::atomic<long> g_live_objects{0};
// Moved by AddServerLock, which is also handed to the factory; unloading is allowed only when the
// count is zero or below.
std::atomic<long> g_server_locks{0};

// A function-local static is built on its first call, so the load-time constructor can use it
// whatever order other globals are initialized in.
com::LibraryClassFactory& TheFactory() {
  static com::LibraryClassFactory factory(&MakeApplication, &AddServerLock);
  return factory;
}

std::mutex g_registration_mutex;
DWORD g_registration_cookie = 0;  // 0 while not registered

// Serialized by the mutex and a no-op once a cookie is held, so both the load-time registration
// and RegisterClassObject can call it.
HRESULT RegisterOnce() {
  std::lock_guard lock(g_registration_mutex);
  if (g_registration_cookie != 0) return S_OK;
  return CoRegisterClassObject(CLSID_Application, &TheFactory(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                               &g_registration_cookie);
}

__attribute__((constructor)) void RegisterClassObjectOnLoad() { RegisterOnce(); }

// Revokes under the same mutex and clears the cookie, so a later RegisterOnce registers again.
__attribute__((destructor)) void RevokeClassObjectOnUnload() {
  std::lock_guard lock(g_registration_mutex);
  if (g_registration_cookie != 0) CoRevokeClassObject(g_registration_cookie);
  g_registration_cookie = 0;
}

}  // namespace

void CountObject(long delta) { g_live_objects += delta; }
long LiveObjectCount() { return g_live_objects.load(); }
long ServerLockCount() { return g_server_locks.load(); }
void AddServerLock(long delta) { g_server_locks += delta; }

}  // namespace pim::internal

namespace pim {

HRESULT RegisterClassObject() { return internal::RegisterOnce(); }

// dladdr on an exported function of this library gives the file the library was loaded from; when
// that fails, the library is looked up by name. An error from absolute() yields an empty path.
std::filesystem::path LibraryPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&DllGetClassObject), &info) == 0 || info.dli_fname == nullptr) {
    return modules::ResolveLibrary(u"orvan_pim");
  }
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(info.dli_fname, ec);
  return ec ? std::filesystem::path() : path;
}

bool RegisterInDeviceRegistry() {
  const std::filesystem::path library = LibraryPath();
  if (library.empty()) return false;
  // The library's path goes in the default value of CLSID\{class id}\InprocServer32.
  const std::u16string key_path = u"CLSID\\" + Utf8ToWide(GuidToString(CLSID_Application)) + u"\\InprocServer32";
  HKEY key = 0;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key_path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const std::u16string value = Utf8ToWide(library.string());
  // The size counts the terminator, so a 10-character path is stored as (10 + 1) * sizeof(WCHAR)
  // bytes.
  const LONG rc = RegSetValueExW(key, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

}  // namespace pim

// *object is cleared first so that every failure leaves it null; only CLSID_Application is served.
extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_Application) return CLASS_E_CLASSNOTAVAILABLE;
  return pim::internal::TheFactory().QueryInterface(iid, object);
}

extern "C" HRESULT DllCanUnloadNow() {
  return pim::internal::LiveObjectCount() == 0 && pim::internal::ServerLockCount() <= 0 ? S_OK : S_FALSE;
}
