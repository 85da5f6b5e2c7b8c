/*
 * Keeps one per-process map from cookie to registered object, guarded by a single mutex, and
 * registers, revokes, finds and starts objects through it. Cookies are handed out in increasing
 * order from 1, and the map's order by cookie is what makes GetActiveObject find the earliest
 * registration of a class.
 */
#include "platform/com/running_objects.h"

#include <map>
#include <mutex>

namespace {

struct ActiveEntry {
  CLSID clsid;
  IUnknown* object;
  // True when the entry holds a reference that RevokeActiveObject must release.
  bool strong;
};

std::mutex g_mutex;
DWORD g_next_cookie = 1;

// Ordered by cookie, so the first match is the earliest registration.
std::map<DWORD, ActiveEntry>& Table() {
  // Never destroyed, so calls made during static destruction still find the table.
  static auto* table = new std::map<DWORD, ActiveEntry>();
  return *table;
}

}  // namespace

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie) {
  if (object == nullptr || cookie == nullptr) return E_INVALIDARG;
  const bool strong = (flags & ACTIVEOBJECT_WEAK) == 0;
  // A weak entry takes no reference, so its object must be revoked before it is destroyed.
  if (strong) object->AddRef();
  std::lock_guard lock(g_mutex);
  *cookie = g_next_cookie++;
  Table()[*cookie] = ActiveEntry{clsid, object, strong};
  return S_OK;
}

HRESULT RevokeActiveObject(DWORD cookie, void*) {
  ActiveEntry entry{};
  {
    std::lock_guard lock(g_mutex);
    auto it = Table().find(cookie);
    if (it == Table().end()) return E_INVALIDARG;
    entry = it->second;
    Table().erase(it);
  }
  // Released outside the lock: the object's destructor may revoke more.
  if (entry.strong) entry.object->Release();
  return S_OK;
}

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  std::lock_guard lock(g_mutex);
  for (const auto& [cookie, entry] : Table()) {
    if (entry.clsid == clsid) {
      *object = entry.object;
      // The reference is added under the lock, so a concurrent revoke cannot release the last one
      // before the caller holds its own.
      entry.object->AddRef();
      return S_OK;
    }
  }
  return MK_E_UNAVAILABLE;
}

HRESULT OleRun(IUnknown* object) {
  if (object == nullptr) return E_INVALIDARG;
  IRunnableObject* runnable = nullptr;
  // An object without IRunnableObject counts as already running.
  if (FAILED(object->QueryInterface(IID_IRunnableObject, reinterpret_cast<void**>(&runnable))) || runnable == nullptr)
    return S_OK;
  const HRESULT hr = runnable->IsRunning() ? S_OK : runnable->Run(nullptr);
  runnable->Release();
  return hr;
}
