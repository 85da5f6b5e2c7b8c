// Held<T>: one interface pointer of a component object, released when the
// holder goes. For the calls of the device PIM's object model, which hand
// out pointers that carry one reference for the caller.
#pragma once

template <class T>
class Held {
 public:
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { Reset(); }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  // For a call's out pointer (void** and typed); the holder must be empty.
  void** Out() { return reinterpret_cast<void**>(&p_); }
  T** Typed() { return &p_; }
  // Releases the pointer now.
  void Reset() {
    if (p_ != nullptr) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};
