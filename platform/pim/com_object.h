// The reference counting every object of the PIM shares, and the count of
// live objects and server locks that DllCanUnloadNow reports. Internal.
#pragma once

#include <atomic>

#include "platform/com/unknown.h"

namespace pim::internal {

// Objects alive in the library and LockServer locks held.
long LiveObjectCount();
long ServerLockCount();
void AddServerLock(long delta);

void CountObject(long delta);

template <class Interface>
class ComObject : public Interface {
 public:
  ComObject() { CountObject(1); }
  virtual ~ComObject() { CountObject(-1); }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Hands out this object as the interface it implements.
  HRESULT Answer(void** object) {
    *object = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  static HRESULT Refuse(void** object) {
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

}  // namespace pim::internal
