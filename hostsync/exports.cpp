// The library's exports, as the system's object creation and the installer
// call them.
#include <new>

#include "hostsync/module_state.h"
#include "hostsync/provider_class_factory.h"
#include "hostsync/registration.h"

#define HOSTSYNC_EXPORT extern "C" __attribute__((visibility("default")))

// Hands out a new class factory whatever the class id (this library serves
// one class).
HOSTSYNC_EXPORT HRESULT DllGetClassObject(REFCLSID, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown && iid != IID_IClassFactory) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) hostsync::ProviderClassFactory();
  if (factory == nullptr) return E_OUTOFMEMORY;
  return factory->QueryInterface(iid, object);
}

// S_OK when no store lives and no lock is held, else S_FALSE.
HOSTSYNC_EXPORT HRESULT DllCanUnloadNow() { return hostsync::ModuleIdle() ? S_OK : S_FALSE; }

HOSTSYNC_EXPORT HRESULT DllRegisterServer() { return hostsync::RegisterProvider(hostsync::ModulePath()); }

HOSTSYNC_EXPORT HRESULT DllUnregisterServer() { return hostsync::UnregisterProvider(); }
