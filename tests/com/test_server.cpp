// A tiny in-process server for the activation tests: one class whose object
// answers IUnknown and counts live instances.
#include <atomic>

#include "platform/com/unknown.h"

namespace {
// Same value as kServerClass in activation_test.cpp, which registers this library under that
// class.
constexpr CLSID kServerClass{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
// Number of Thing objects alive; DllCanUnloadNow reads it.
std::atomic<int> g_live{0};

class Thing final : public IUnknown {
 public:
  Thing() { ++g_live; }
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  // The last Release destroys the object and lowers g_live. The destructor is private, so only
  // Release can delete.
  ULONG Release() override {
    const ULONG n = --refs_;
    if (n == 0) {
      --g_live;
      delete this;
    }
    return n;
  }

 private:
  ~Thing() = default;
  std::atomic<ULONG> refs_{1};
};

class Factory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // g_factory is a static object, so the counts are fixed, and QueryInterface adds no reference.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* thing = new Thing();
    // A new Thing starts at 1 reference. QueryInterface adds the caller's reference, and the
    // following Release drops the creation reference. If QueryInterface fails, that Release brings
    // the count to 0 and deletes the Thing.
    const HRESULT hr = thing->QueryInterface(iid, object);
    thing->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};
Factory g_factory;
}  // namespace

// Library entry point for class lookup. Any class other than kServerClass gets
// CLASS_E_CLASSNOTAVAILABLE.
extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (clsid != kServerClass) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, object);
}

// Returns S_OK only when no Thing is alive, so the library is never reported unloadable while an
// object remains.
extern "C" HRESULT DllCanUnloadNow() { return g_live == 0 ? S_OK : S_FALSE; }
