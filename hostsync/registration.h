// The registry entries through which the system finds the provider's class
// and the sync manager finds the object type "Journal":
//   HKEY_CLASSES_ROOT\CLSID\{class}\InprocServer32   (default) library path
//   HKEY_CLASSES_ROOT\CLSID\{class}\ProgId           (default) "Orvan.Journal"
//   HKEY_CLASSES_ROOT\Orvan.Journal                  (default) "HostSync", "Display Name"
//   HKEY_CLASSES_ROOT\Orvan.Journal\CLSID            (default) {class}
//   HKEY_LOCAL_MACHINE\<sync manager's objects key>\Journal
//        (default), "Display Name", "Plural Name", "Store", "DefaultIcon"
#pragma once

#include <filesystem>

#include "platform/base/hresult.h"

namespace hostsync {

// The key the desktop sync software creates when it is installed.
inline constexpr char16_t kSyncObjectsKey[] =
    u"Software\\Microsoft\\Windows CE Services\\Services\\Synchronization\\Objects";

// Writes every entry, overwriting what is there. S_OK, or the first registry
// error as 0x8007xxxx; entries written before a failing step stay. Without
// the sync software's key: 0x80070002 after the class entries are written.
// A library path that is empty or longer than 260 characters is not
// written: 0x80070002 or 0x8007007A.
HRESULT RegisterProvider(const std::filesystem::path& library);

// Removes the entries. S_OK, or the first registry error as 0x8007xxxx (a
// second run ends at once with 0x80070002).
HRESULT UnregisterProvider();

}  // namespace hostsync
