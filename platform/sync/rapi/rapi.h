// The remote API on the desktop: calls a function of a library on the
// connected device (ceutil/connected_device.h) through its agent.
//
// One session per process, opened by CeRapiInit and closed by CeRapiUninit.
// Calls return S_OK or a failure HRESULT; CeRapiGetLastError then gives the
// system error code of the failure (../wire/README.md lists them).
#pragma once

#include <string>

#include "platform/base/hresult.h"
#include "platform/base/win_types.h"
#include "platform/sync/rapi_stream.h"

// Connects to the connected device's agent and presents the partnership's
// secret. A second call while connected does nothing. On failure the
// process stays disconnected; CeRapiInvoke tries to connect again.
HRESULT CeRapiInit();
// Closes the session. S_OK also when none was open.
HRESULT CeRapiUninit();
// The system error code of the last failed call of this process; 0 after a
// call that succeeded.
DWORD CeRapiGetLastError();

// Calls `function` of `library` (a device library name such as
// "devstore.dll") with the input bytes.
// - Stream mode (`stream` not null): *stream gets a stream holding the
//   function's reply, with one reference the caller releases; *output_size
//   and *output (when given) are set to 0 and null.
// - Block mode (`stream` null): *output gets the reply bytes in a buffer
//   the caller frees with CeRapiFreeBuffer, *output_size their count.
// On failure the outputs are 0 / null and the result is the device's
// failure: HRESULT_FROM_WIN32(126) for an unknown library,
// HRESULT_FROM_WIN32(127) for an unknown function, or the function's own
// failing result; a connection failure gives HRESULT_FROM_WIN32 of its code.
HRESULT CeRapiInvoke(LPCWSTR library, LPCWSTR function, DWORD input_size, BYTE* input, DWORD* output_size,
                     BYTE** output, IRAPIStream** stream, DWORD reserved);
// Frees a buffer CeRapiInvoke returned; null is allowed.
HRESULT CeRapiFreeBuffer(void* buffer);

namespace rapi {
// The text that goes with the last failure to connect (the agent's refusal
// text when it refused); empty when the last CeRapiInit succeeded.
std::string LastConnectFailureText();
}  // namespace rapi
