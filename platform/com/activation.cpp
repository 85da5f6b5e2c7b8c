/*
 * Keeps two process-wide tables under one mutex: class objects registered by the process, keyed by
 * cookie, and server libraries already loaded, keyed by file path. CoGetClassObject searches the
 * registrations first and otherwise calls FromLibrary, which reads the library path from
 * HKEY_CLASSES_ROOT, loads the library once with dlopen and calls its DllGetClassObject.
 * CoCreateInstance builds on this by asking the class object for IClassFactory.
 * CoFreeUnusedLibraries later closes the libraries whose DllCanUnloadNow answers S_OK.
 * Initialisation is only a per-thread counter.
 */
#include "platform/com/activation.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/registry/registry.h"

namespace {

// One registration; it holds the reference taken by CoRegisterClassObject until
// CoRevokeClassObject releases it.
struct Registered {
  CLSID clsid;
  IUnknown* object;
};

struct LoadedLibrary {
  void* handle = nullptr;
  DllCanUnloadNowFn can_unload = nullptr;
};

std::mutex g_mutex;
// Allocated with new and never deleted, so the map still exists while other static objects are
// destroyed at exit.
std::map<DWORD, Registered>& Registrations() {
  static auto* r = new std::map<DWORD, Registered>();
  return *r;
}
std::map<std::string, LoadedLibrary>& Libraries() {
  static auto* l = new std::map<std::string, LoadedLibrary>();
  return *l;
}
// The first cookie handed out is 1, and each registration takes the next one.
DWORD g_next_cookie = 1;
// Number of CoInitializeEx calls on this thread not yet matched by CoUninitialize.
thread_local int t_init_count = 0;

// Reads the default (unnamed) string value of HKEY_CLASSES_ROOT\path.
bool ReadClassesDefault(const std::u16string& path, std::u16string* out) {
  HKEY key = 0;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  WCHAR buffer[1024];
  // One unit is kept back for the NUL written after the read: a 2048-byte buffer is offered as
  // 2046 bytes.
  DWORD size = sizeof buffer - sizeof(WCHAR);
  DWORD type = 0;
  const LONG rc = RegQueryValueExW(key, u"", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return false;
  // size comes back in bytes: 10 bytes of text puts the NUL at index 5.
  buffer[size / sizeof(WCHAR)] = 0;
  *out = buffer;
  return true;
}

HRESULT FromLibrary(REFCLSID clsid, REFIID iid, void** object) {
  std::u16string path;
  if (!ReadClassesDefault(u"CLSID\\" + Utf8ToWide(GuidToString(clsid)) + u"\\InprocServer32", &path))
    return REGDB_E_CLASSNOTREG;
  const std::string file = WideToUtf8(path);
  LoadedLibrary lib;
  {
    std::lock_guard lock(g_mutex);
    auto it = Libraries().find(file);
    // The cached entry is copied under the lock, and the lock is dropped before dlopen.
    if (it != Libraries().end()) lib = it->second;
  }
  if (lib.handle == nullptr) {
    // RTLD_NOW resolves every symbol at load time, so unresolved ones fail here; RTLD_LOCAL keeps
    // the library's symbols out of the global namespace.
    lib.handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib.handle == nullptr) return CO_E_DLLNOTFOUND;
    // DllCanUnloadNow is optional; without it CoFreeUnusedLibraries keeps the library loaded.
    lib.can_unload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(lib.handle, "DllCanUnloadNow"));
    std::lock_guard lock(g_mutex);
    Libraries()[file] = lib;
  }
  auto get = reinterpret_cast<DllGetClassObjectFn>(dlsym(lib.handle, "DllGetClassObject"));
  if (get == nullptr) return CO_E_ERRORINDLL;
  return get(clsid, iid, object);
}

}  // namespace

// The first call on a thread gives S_OK and later ones give S_FALSE; the arguments are ignored.
HRESULT CoInitializeEx(void*, DWORD) { return t_init_count++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  // Calls beyond the count leave it at zero.
  if (t_init_count > 0) --t_init_count;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* class_object, DWORD, DWORD, DWORD* cookie) {
  if (class_object == nullptr || cookie == nullptr) return E_INVALIDARG;
  class_object->AddRef();
  std::lock_guard lock(g_mutex);
  *cookie = g_next_cookie++;
  Registrations()[*cookie] = Registered{clsid, class_object};
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  IUnknown* object = nullptr;
  {
    std::lock_guard lock(g_mutex);
    auto it = Registrations().find(cookie);
    if (it == Registrations().end()) return E_INVALIDARG;
    object = it->second.object;
    Registrations().erase(it);
  }
  // Release happens after the lock is dropped, because std::mutex is not recursive: a destructor
  // that called back into these functions would otherwise deadlock.
  object->Release();
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  IUnknown* registered = nullptr;
  {
    std::lock_guard lock(g_mutex);
    // The map is ordered by cookie, so the earliest registration for a clsid wins.
    for (const auto& [cookie, entry] : Registrations()) {
      if (entry.clsid == clsid) {
        registered = entry.object;
        // The reference is taken under the lock, so a revocation between unlocking and
        // QueryInterface cannot destroy the object.
        registered->AddRef();
        break;
      }
    }
  }
  if (registered != nullptr) {
    const HRESULT hr = registered->QueryInterface(iid, object);
    registered->Release();
    return hr;
  }
  // The context argument is ignored; any clsid not registered by the process is looked up in the
  // registry.
  return FromLibrary(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  // The class object's reference is released as soon as CreateInstance returns.
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, iid, object);
  factory->Release();
  return hr;
}

HRESULT CLSIDFromProgID(LPCWSTR prog_id, CLSID* clsid) {
  if (prog_id == nullptr || clsid == nullptr) return E_INVALIDARG;
  std::u16string text;
  if (!ReadClassesDefault(std::u16string(prog_id) + u"\\CLSID", &text)) return CO_E_CLASSSTRING;
  const auto parsed = GuidFromString(WideToUtf8(text));
  if (!parsed) return CO_E_CLASSSTRING;
  *clsid = *parsed;
  return S_OK;
}

void CoFreeUnusedLibraries() {
  std::lock_guard lock(g_mutex);
  for (auto it = Libraries().begin(); it != Libraries().end();) {
    // A library is closed only when it exports DllCanUnloadNow and that call answers S_OK; erase
    // returns the next iterator.
    if (it->second.can_unload != nullptr && it->second.can_unload() == S_OK) {
      dlclose(it->second.handle);
      it = Libraries().erase(it);
    } else {
      ++it;
    }
  }
}
