// The in-process server of the desktop PIM's application class: the
// library that CoCreateInstance loads for "outlook.application". It holds
// only the entry points; the objects live in the object model library.
#include <atomic>

#include "platform/com/class_factory.h"
#include "platform/outlook/object_model/object_model.h"

namespace {

std::atomic<long> g_server_locks{0};

void AddServerLock(long delta) { g_server_locks += delta; }

com::LibraryClassFactory& TheFactory() {
  static com::LibraryClassFactory factory(&outlook::CreateApplication, &AddServerLock);
  return factory;
}

}  // namespace

// The class object of the application class (IClassFactory or IUnknown);
// CLASS_E_CLASSNOTAVAILABLE for any other class.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_DesktopPimApplication) return CLASS_E_CLASSNOTAVAILABLE;
  return TheFactory().QueryInterface(iid, object);
}

// S_OK while no object is alive and no LockServer lock is held.
extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return outlook::LiveObjectCount() == 0 && g_server_locks.load() <= 0 ? S_OK : S_FALSE;
}
