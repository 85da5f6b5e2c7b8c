// The exports of libOrvanUtil.so. Both take no arguments and keep no state
// between calls; they work on the connected device of the desktop registry
// the process has bound (platform/sync/ceutil/connected_device.h).
#pragma once

#include <cstdint>

#define ORVAN_UTIL_EXPORT extern "C" __attribute__((visibility("default")))

// Registers the object type "Journal" in the connected device's partnership.
// 0 on success, else the service registry's error of the first failing step
// (nothing is written when no device is connected).
ORVAN_UTIL_EXPORT std::int32_t SetRegSvcForConnDev();

// Asks the journal application on the connected device to quit. 1 when it
// ran and was told to, 0 when it did not run (or the call failed without an
// error code, or with one of the codes that end quietly), else the remote
// API's error code after showing it in a message box.
ORVAN_UTIL_EXPORT std::int32_t KillJournal();
