// The class object of an in-process server's one class: it lives as long
// as its library (its reference count only counts) and makes objects with
// the server's own function.
#pragma once

#include <atomic>

#include "platform/com/unknown.h"

namespace com {

class LibraryClassFactory final : public IClassFactory {
 public:
  // create: makes a new object and asks it for iid. lock: adds +1 / -1 to
  // the library's LockServer count.
  using CreateFn = HRESULT (*)(REFIID iid, void** object);
  using LockFn = void (*)(long delta);
  LibraryClassFactory(CreateFn create, LockFn lock) : create_(create), lock_(lock) {}
  LibraryClassFactory(const LibraryClassFactory&) = delete;
  LibraryClassFactory& operator=(const LibraryClassFactory&) = delete;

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

  // No aggregation: CLASS_E_NOAGGREGATION when outer is given.
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return create_(iid, object);
  }
  HRESULT LockServer(BOOL lock) override {
    lock_(lock ? 1 : -1);
    return S_OK;
  }

 private:
  CreateFn create_;
  LockFn lock_;
  std::atomic<ULONG> refs_{1};
};

}  // namespace com
