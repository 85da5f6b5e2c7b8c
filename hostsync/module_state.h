// Module-wide state of the provider library: how many stores live and how
// many locks the manager holds (the library may be unloaded only when both
// are 0), and where the library file is.
#pragma once

#include <filesystem>

namespace hostsync {

void StoreCreated();
void StoreDestroyed();
void LockModule(bool lock);
// True while no store lives and no lock is held.
bool ModuleIdle();

// The full path of the loaded library file; empty when the system cannot
// tell.
std::filesystem::path ModulePath();

}  // namespace hostsync
