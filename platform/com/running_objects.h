// The running-object table: where a running automation server makes its
// object known, so that clients can attach to it (GetActiveObject) instead
// of starting a new one.
//
// The table is per process. Servers of this system keep their data in
// files shared by every process on a root (the desktop PIM's pim.db), so
// two processes each running their own object still see the same data; the
// table only saves a process from making a second object.
#pragma once

#include "platform/com/unknown.h"

// A strong entry holds a reference to the object; a weak one does not, and
// its object must revoke it before it is destroyed.
inline constexpr DWORD ACTIVEOBJECT_STRONG = 0;
inline constexpr DWORD ACTIVEOBJECT_WEAK = 1;

inline constexpr HRESULT MK_E_UNAVAILABLE = static_cast<HRESULT>(0x800401E3u);

inline constexpr IID IID_IRunnableObject{0x00000126, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// An object that is created stopped and must be started (OleRun) before use.
class IRunnableObject : public IUnknown {
 public:
  virtual HRESULT GetRunningClass(CLSID* clsid) = 0;
  // bind_context is not used here and may be null.
  virtual HRESULT Run(void* bind_context) = 0;
  virtual BOOL IsRunning() = 0;

 protected:
  ~IRunnableObject() = default;
};

// Registers `object` as the running object of `clsid`; *cookie identifies
// the entry for RevokeActiveObject. A later registration of the same class
// stands behind the earlier one until that is revoked. E_INVALIDARG for a
// null object or cookie.
HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie);
// E_INVALIDARG for an unknown cookie.
HRESULT RevokeActiveObject(DWORD cookie, void* reserved);
// The earliest registered running object of the class, with a reference for
// the caller; MK_E_UNAVAILABLE (and null) when none is registered.
HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** object);
// Starts an object that is created stopped (it implements IRunnableObject);
// any other object counts as running already (S_OK). E_INVALIDARG for null.
HRESULT OleRun(IUnknown* object);
