/*
 * Keeps the two module-wide counters as atomics, so they can be changed from any thread. It also
 * finds the library's own file with dladdr.
 */
#include "hostsync/module_state.h"

#include <dlfcn.h>

#include <atomic>

namespace hostsync {
namespace {

std::atomic<long> g_live_stores{0};
std::atomic<long> g_locks{0};

}  // namespace

void StoreCreated() { ++g_live_stores; }
void StoreDestroyed() { --g_live_stores; }
void LockModule(bool lock) {
  if (lock) {
    ++g_locks;
  } else {
    --g_locks;
  }
}
bool ModuleIdle() { return g_live_stores.load() == 0 && g_locks.load() == 0; }

std::filesystem::path ModulePath() {
  Dl_info info{};
  // The lookup uses the address of this very function, so the path names the library that holds
  // this code.
  if (dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(info.dli_fname, ec);
  return ec ? std::filesystem::path() : path;
}

}  // namespace hostsync
