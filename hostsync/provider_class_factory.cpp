#include "hostsync/provider_class_factory.h"

#include <new>

#include "hostsync/journal_store.h"
#include "hostsync/module_state.h"

namespace hostsync {

HRESULT ProviderClassFactory::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IClassFactory) {
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG ProviderClassFactory::AddRef() { return ++refs_; }

ULONG ProviderClassFactory::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT ProviderClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr && iid != IID_IUnknown) return E_NOINTERFACE;
  auto* store = new (std::nothrow) JournalStore(outer, MakeJournalAccess());
  if (store == nullptr) return E_OUTOFMEMORY;
  // The store starts with one reference on its controlling IUnknown; the
  // request adds the caller's, and dropping the first leaves the store to
  // the caller (or destroys it when the request failed).
  IUnknown* inner = store->Inner();
  const HRESULT hr = inner->QueryInterface(iid, object);
  inner->Release();
  return hr;
}

HRESULT ProviderClassFactory::LockServer(BOOL lock) {
  LockModule(lock != FALSE);
  return S_OK;
}

}  // namespace hostsync
