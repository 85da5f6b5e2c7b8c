// The reference counting shared by the objects of an in-process server.
//
// Each server library counts its live objects so that DllCanUnloadNow can
// answer; it names its counting function as the template's second argument.
#pragma once

#include <atomic>

#include "platform/com/unknown.h"

namespace com {

template <class Interface, void (*CountObject)(long)>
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

}  // namespace com
