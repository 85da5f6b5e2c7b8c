// Finds and creates the store registered for an object type in the desktop
// registry, the way the desktop sync software does:
//   HKEY_LOCAL_MACHINE\<kSyncObjectsKey>\<object type>   value "Store": the ProgID
// then the class through HKEY_CLASSES_ROOT (CLSIDFromProgID) and the
// provider's in-process server (CoCreateInstance).
#pragma once

#include <string>

#include "platform/com/com_ptr.h"
#include "platform/sync/repl_desktop.h"

namespace sync_manager {

// The desktop sync software's key for the object types it synchronizes.
inline constexpr char16_t kSyncObjectsKey[] =
    u"Software\\Microsoft\\Windows CE Services\\Services\\Synchronization\\Objects";

// Creates the sync software's key when missing (the software is installed
// with the manager). False when the registry cannot be written.
bool EnsureSyncObjectsKey();

// The ProgID registered for the object type; empty when there is none.
std::string RegisteredProgId(const std::string& object_type);

// Creates the store: S_OK with *store set, or a failure with a sentence
// for the user in *error (nothing registered, class unknown, library
// missing or refusing).
// REQUIRES: COM initialized on this thread, the desktop registry bound.
HRESULT CreateRegisteredStore(const std::string& object_type, ComPtr<desktop::IReplStore>* store,
                              std::string* error);

}  // namespace sync_manager
