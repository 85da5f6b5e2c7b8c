// The reference counting every object of the PIM shares, and the count of
// live objects and server locks that DllCanUnloadNow reports. Internal.
#pragma once

#include "platform/com/com_object.h"

namespace pim::internal {

// Objects alive in the library and LockServer locks held.
long LiveObjectCount();
long ServerLockCount();
void AddServerLock(long delta);

void CountObject(long delta);

// Every object of the PIM counts itself in the library's live objects.
template <class Interface>
using ComObject = com::ComObject<Interface, &CountObject>;

}  // namespace pim::internal
