// How other code finds the PIM's application object.
//
// Loading liborvan_pim registers the application object's class object with
// the process (CoRegisterClassObject), so CoCreateInstance(CLSID_Application)
// works in every process that links the library. For processes that do not,
// RegisterInDeviceRegistry records the library as the class's in-process
// server in the registry; CoCreateInstance then loads it and asks its
// exported DllGetClassObject.
#pragma once

#include <filesystem>

#include "platform/com/unknown.h"

namespace pim {

// Makes sure this process's class object of CLSID_Application is
// registered; does nothing when it is. The library registers it when it
// loads, but a linker that drops libraries a program never calls into
// (--as-needed) leaves the library out of a program that only uses its
// interfaces: such a program calls this once at start. S_OK, or the
// failure of CoRegisterClassObject.
HRESULT RegisterClassObject();

// Writes HKEY_CLASSES_ROOT\CLSID\{CLSID_Application}\InprocServer32, default
// value = the path of this library, into the process's registry (the device
// registry unless the process bound another file). Writing it again changes
// nothing. Returns false when the library's path is unknown or the registry
// refuses the write.
bool RegisterInDeviceRegistry();

// The file this library was loaded from (absolute); empty when unknown.
std::filesystem::path LibraryPath();

}  // namespace pim

// The in-process server entry points (C linkage, exported).
// DllGetClassObject: the class object of CLSID_Application for IClassFactory
// or IUnknown; CLASS_E_CLASSNOTAVAILABLE for any other class.
// DllCanUnloadNow: S_OK while no object of the library is alive and no
// LockServer lock is held, else S_FALSE.
extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
extern "C" HRESULT DllCanUnloadNow();
