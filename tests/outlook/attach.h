// Attaching to the desktop PIM the way its clients do. Shared by the tests
// and their helper program.
#pragma once

#include "platform/com/dispatch_driver.h"

namespace outlook_testing {

// The running instance when there is one (GetActiveObject), else a new one
// (CoCreateInstance, then OleRun), both found through the ProgID in the
// process's registry. A variant without an object on failure.
automation::Variant Attach();

}  // namespace outlook_testing
