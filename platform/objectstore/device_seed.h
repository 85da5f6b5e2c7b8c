// The databases a handheld holds from the factory: created once, when a
// store file is set up, never by the programs that use them.
#pragma once

#include "platform/objectstore/store.h"

namespace objectstore::internal {

// In the transaction that creates the schema: the system's categories
// database with a few everyday categories (see FORMAT.md).
DWORD SeedDevice(Store& store);

}  // namespace objectstore::internal
