// The device end of the remote API: "rapi.invoke" calls a function of a
// device library in stream mode and answers with what it wrote to the
// stream. Library and function names come from outside, so only the
// libraries and functions listed in the .cpp can be called; the library is
// found by its device name ("devstore.dll" is libdevstore.so), never by a
// path.
#pragma once

#include "platform/base/hresult.h"
#include "platform/sync/wire/frame.h"
#include "platform/sync/wire/remote_invoke.h"

namespace agent {

// Runs one invocation in this process. Returns the function's own result,
// or HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) for a library that may not be
// called or cannot be loaded, HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND) for a
// function that may not be called or is not in the library. *stream_bytes
// gets what the function wrote to its stream (empty when it did not run).
HRESULT InvokeDeviceFunction(const wire::RemoteInvoke& invoke, wire::Bytes* stream_bytes);

}  // namespace agent
