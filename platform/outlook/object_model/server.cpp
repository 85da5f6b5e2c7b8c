// The in-process server of the desktop PIM's application class: the
// library that CoCreateInstance loads for "outlook.application". It holds
// only the entry points; the objects live in the object model library.
#include <atomic>

#include "platform/com/unknown.h"
#include "platform/outlook/object_model/object_model.h"

namespace {

std::atomic<long> g_server_locks{0};

// Lives as long as the library; its reference count only counts.
class ApplicationFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return outlook::CreateApplication(iid, object);
  }
  HRESULT LockServer(BOOL lock) override {
    g_server_locks += lock ? 1 : -1;
    return S_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

ApplicationFactory& TheFactory() {
  static ApplicationFactory factory;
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
