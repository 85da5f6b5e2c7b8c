/*
 * Finds the library registered for an object type and opens it for use. The type's "Store"
 * registry value gives a library name, modules::ResolveLibrary turns that name into a file on this
 * machine, dlopen maps the file, and dlsym finds its four exports. The steps run in that order,
 * and the first one that fails returns null with a sentence in *error.
 */
#include "sync/device_engine/provider_library.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/base/codepage.h"
#include "platform/base/module_path.h"
#include "platform/registry/registry.h"

namespace sync_engine {
namespace {

constexpr const char16_t* kStoreValue = u"Store";
constexpr DWORD kMaxLibraryName = 260;  // characters, as a device path allows

// The "Store" value of the object type's key; false when the key or the
// value is missing or is not a text.
bool RegisteredLibraryName(std::u16string_view object_type, std::u16string* name) {
  const std::u16string path = std::u16string(kSyncObjectsKey) + u"\\" + std::u16string(object_type);
  HKEY key = 0;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  WCHAR buffer[kMaxLibraryName + 1] = {};
  // One WCHAR is kept back from the size given to the registry, so the terminator written below
  // always has a slot, even when the value fills all 260 characters.
  DWORD size = sizeof buffer - sizeof(WCHAR);
  DWORD type = 0;
  const LONG rc = RegQueryValueExW(key, kStoreValue, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return false;
  // Registry text need not end in a terminator, so one is written after the bytes actually read:
  // "devstore.dll" stored without a terminator gives 24 bytes and a terminator at index 12.
  buffer[size / sizeof(WCHAR)] = 0;
  *name = buffer;
  // An empty "Store" value counts the same as a missing one.
  return !name->empty();
}

// Casts the dlsym result to the export's function-pointer type; false when the symbol is not
// exported.
template <typename Fn>
bool LookUp(void* handle, const char* symbol, Fn* out) {
  *out = reinterpret_cast<Fn>(dlsym(handle, symbol));
  return *out != nullptr;
}

}  // namespace

std::unique_ptr<ProviderLibrary> ProviderLibrary::Load(std::u16string_view object_type, std::string* error) {
  const std::string type = WideToUtf8(object_type);
  std::u16string name;
  if (!RegisteredLibraryName(object_type, &name)) {
    *error = "no library is registered for the object type \"" + type + "\" (HKEY_LOCAL_MACHINE\\" +
             WideToUtf8(kSyncObjectsKey) + "\\" + type + ", value \"Store\")";
    return nullptr;
  }
  const std::filesystem::path file = modules::ResolveLibrary(name);
  if (file.empty()) {
    *error = "the library \"" + WideToUtf8(name) + "\" registered for \"" + type + "\" is not on this machine";
    return nullptr;
  }
  // RTLD_NOW resolves every symbol now, so a missing dependency fails here and not at a later
  // call; RTLD_LOCAL keeps the library's symbols out of the global lookup.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    // dlerror can return null, so a fixed reason stands in for it then.
    const char* reason = dlerror();
    *error = "cannot load " + file.string() + ": " + (reason != nullptr ? reason : "unknown reason");
    return nullptr;
  }
  // The handle is stored before the exports are looked up, so a library missing an export is
  // closed by the destructor when the unique_ptr is dropped on that return.
  std::unique_ptr<ProviderLibrary> library(new ProviderLibrary());
  library->handle_ = handle;
  const char* missing = nullptr;
  // The else-if chain stops at the first missing export, so the error names only that one.
  if (!LookUp(handle, "InitObjType", &library->init_obj_type_)) missing = "InitObjType";
  else if (!LookUp(handle, "ObjectNotify", &library->object_notify_)) missing = "ObjectNotify";
  else if (!LookUp(handle, "GetObjTypeInfo", &library->get_obj_type_info_)) missing = "GetObjTypeInfo";
  else if (!LookUp(handle, "ReportStatus", &library->report_status_)) missing = "ReportStatus";
  if (missing != nullptr) {
    *error = file.string() + " does not export " + missing;
    return nullptr;
  }
  return library;
}

ProviderLibrary::~ProviderLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

}  // namespace sync_engine
