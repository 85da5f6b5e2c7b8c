// The library that provides an object type on the device: found through the
// device registry's "Windows CE Services\Synchronization\Objects\<type>"
// key (its "Store" value names the library the handheld's way, such as
// "devstore.dll"), loaded with dlopen, and its four exports looked up.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/sync/repl_device.h"

namespace sync_engine {

class ProviderLibrary {
 public:
  // Loads the library registered for `object_type`. Returns null with a
  // sentence in *error when the type has no registered library, the library
  // is not on this machine, it does not load, or it lacks an export.
  static std::unique_ptr<ProviderLibrary> Load(std::u16string_view object_type, std::string* error);

  ProviderLibrary(const ProviderLibrary&) = delete;
  ProviderLibrary& operator=(const ProviderLibrary&) = delete;
  // The library stays mapped (it is loaded with RTLD_NODELETE): it may have
  // handed out objects or registered state that outlive this handle.
  ~ProviderLibrary();

  InitObjTypeFn InitObjType() const { return init_obj_type_; }
  ObjectNotifyFn ObjectNotify() const { return object_notify_; }
  GetObjTypeInfoFn GetObjTypeInfo() const { return get_obj_type_info_; }
  ReportStatusFn ReportStatus() const { return report_status_; }

 private:
  ProviderLibrary() = default;

  void* handle_ = nullptr;
  InitObjTypeFn init_obj_type_ = nullptr;
  ObjectNotifyFn object_notify_ = nullptr;
  GetObjTypeInfoFn get_obj_type_info_ = nullptr;
  ReportStatusFn report_status_ = nullptr;
};

// The device registry key (below HKEY_LOCAL_MACHINE) that lists the object
// types and their libraries.
inline constexpr const char16_t* kSyncObjectsKey = u"Windows CE Services\\Synchronization\\Objects";

}  // namespace sync_engine
