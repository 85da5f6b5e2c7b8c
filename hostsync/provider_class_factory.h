// ProviderClassFactory: makes JournalStore objects for the system's object
// creation. Each DllGetClassObject call makes a factory of its own; it
// destroys itself at its last Release.
#pragma once

#include <atomic>

#include "platform/com/unknown.h"

namespace hostsync {

class ProviderClassFactory final : public IClassFactory {
 public:
  ProviderClassFactory() = default;
  ProviderClassFactory(const ProviderClassFactory&) = delete;
  ProviderClassFactory& operator=(const ProviderClassFactory&) = delete;

  // IUnknown and IClassFactory; anything else E_NOINTERFACE and null.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // Makes a store and asks it for `iid`. With an outer object only IUnknown
  // may be asked for (the store's controlling IUnknown is handed out), else
  // E_NOINTERFACE. *object is null on every failure.
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
  // Counts the lock (non-zero) or drops one. S_OK.
  HRESULT LockServer(BOOL lock) override;

 private:
  ~ProviderClassFactory() = default;

  std::atomic<ULONG> refs_{0};
};

}  // namespace hostsync
