// A table of one kind of resource (strings, images, dialog templates, ...)
// by module handle and identifier, as programs register them at start-up.
// Safe to use from any thread.
#pragma once

#include <map>
#include <mutex>
#include <utility>

#include "platform/base/win_types.h"

template <typename T>
class ResourceTable {
 public:
  ResourceTable() = default;
  ResourceTable(const ResourceTable&) = delete;
  ResourceTable& operator=(const ResourceTable&) = delete;

  // Adds the resource, replacing one with the same module and id.
  void Register(HINSTANCE module, UINT id, T value) {
    std::lock_guard lock(mutex_);
    modules_[module][id] = std::move(value);
  }

  // The resource, or nullptr when absent. The pointer stays valid until the
  // resource is replaced or its module removed.
  const T* Find(HINSTANCE module, UINT id) const {
    std::lock_guard lock(mutex_);
    auto m = modules_.find(module);
    if (m == modules_.end()) return nullptr;
    auto it = m->second.find(id);
    return it == m->second.end() ? nullptr : &it->second;
  }

  // Removes every resource of the module.
  void Unregister(HINSTANCE module) {
    std::lock_guard lock(mutex_);
    modules_.erase(module);
  }

 private:
  mutable std::mutex mutex_;
  std::map<HINSTANCE, std::map<UINT, T>> modules_;
};
