/*
 * Keeps one process-wide session to the device's agent in a static RapiState, and every entry
 * point locks its mutex. Connect reads the connected device's record and pairing secret and opens
 * a ClientSession; CeRapiInvoke checks its arguments, connects when needed, sends the encoded
 * RemoteInvoke and returns the reply as a stream or as a malloc'd buffer. last_error and
 * connect_failure keep the outcome for CeRapiGetLastError and LastConnectFailureText.
 */
#include "platform/sync/rapi/rapi.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/base/codepage.h"
#include "platform/sync/ceutil/connected_device.h"
#include "platform/sync/wire/pairing_secret.h"
#include "platform/sync/wire/remote_invoke.h"
#include "platform/sync/wire/session.h"

namespace {

struct RapiState {
  std::mutex mutex;
  std::unique_ptr<wire::ClientSession> session;
  DWORD last_error = 0;
  std::string connect_failure;
};

RapiState& State() {
  // A function-local static, built on first use; C++ makes that first construction thread-safe.
  static RapiState state;
  return state;
}

// Records the code for CeRapiGetLastError and returns it as an HRESULT.
HRESULT Fail(RapiState& state, DWORD code) {
  state.last_error = code;
  return HRESULT_FROM_WIN32(code);
}

// The system error code that goes with a failing result: the code part of
// a Win32 result, else the result itself.
DWORD ErrorCodeOf(HRESULT result) {
  const auto bits = static_cast<DWORD>(result);
  // HRESULT_FROM_WIN32(127) is 0x8007007F, giving 127; a result outside that range is returned
  // whole.
  return (bits & 0xFFFF0000u) == 0x80070000u ? (bits & 0xFFFFu) : bits;
}

HRESULT Connect(RapiState& state) {
  // An open session is reused; a closed one is dropped and opened again.
  if (state.session && state.session->is_open()) return S_OK;
  state.session.reset();
  ceutil::ConnectedDevice device;
  if (ceutil::ReadConnectedDevice(&device) != ERROR_SUCCESS) {
    state.connect_failure = "No device is connected.";
    return Fail(state, ERROR_NOT_CONNECTED);
  }
  // Without a readable secret the client presents none, and the agent's
  // refusal says so.
  wire::Bytes secret;
  std::string secret_error;
  // An unreadable secret leaves it empty, and its reason is appended to the failure text should
  // opening fail.
  if (!wire::ReadPairingSecret(device.secret_file, &secret, &secret_error)) secret.clear();
  wire::ClientError failure;
  state.session = wire::ClientSession::Open(device.host, device.port, secret, &failure);
  if (!state.session) {
    state.connect_failure = failure.text;
    if (!secret_error.empty()) state.connect_failure += " (" + secret_error + ")";
    return Fail(state, failure.code);
  }
  state.connect_failure.clear();
  // A successful connect clears the recorded failure and error code.
  state.last_error = 0;
  return S_OK;
}

}  // namespace

HRESULT CeRapiInit() {
  RapiState& state = State();
  std::lock_guard lock(state.mutex);
  return Connect(state);
}

HRESULT CeRapiUninit() {
  RapiState& state = State();
  std::lock_guard lock(state.mutex);
  state.session.reset();
  return S_OK;
}

DWORD CeRapiGetLastError() {
  RapiState& state = State();
  std::lock_guard lock(state.mutex);
  return state.last_error;
}

HRESULT CeRapiInvoke(LPCWSTR library, LPCWSTR function, DWORD input_size, BYTE* input, DWORD* output_size,
                     BYTE** output, IRAPIStream** stream, DWORD) {
  // The outputs are cleared first, so every failure path below leaves them 0 or null.
  if (output_size != nullptr) *output_size = 0;
  if (output != nullptr) *output = nullptr;
  if (stream != nullptr) *stream = nullptr;
  RapiState& state = State();
  std::lock_guard lock(state.mutex);
  wire::RemoteInvoke invoke;
  if (library != nullptr) invoke.library = WideToUtf8(library);
  if (function != nullptr) invoke.function = WideToUtf8(function);
  // Both names must be non-empty and at most kMaxRemoteName bytes after UTF-8 conversion, input
  // must be given when input_size is nonzero, and at least one of stream and output must be given.
  if (invoke.library.empty() || invoke.function.empty() || invoke.library.size() > wire::kMaxRemoteName ||
      invoke.function.size() > wire::kMaxRemoteName || (input_size > 0 && input == nullptr) ||
      (stream == nullptr && output == nullptr))
    return Fail(state, ERROR_INVALID_PARAMETER);
  if (input_size > 0) invoke.input.assign(input, input + input_size);

  // A session that broke during an earlier call is opened again.
  if (const HRESULT connected = Connect(state); FAILED(connected)) return connected;
  HRESULT status = S_OK;
  wire::Bytes reply;
  wire::ClientError failure;
  if (!state.session->Call(wire::kRemoteInvokeMethod, wire::Encode(invoke), &status, &reply, &failure)) {
    // A failed call drops the session, so the next call goes through Connect again.
    state.session.reset();
    return Fail(state, failure.code);
  }
  if (FAILED(status)) {
    // A failure reported by the device keeps the session open; only the error code is recorded.
    state.last_error = ErrorCodeOf(status);
    return status;
  }
  state.last_error = 0;
  if (stream != nullptr) {
    // The stream's one reference passes to the caller; its read position stays at 0, so reading
    // starts at the reply's first byte.
    auto* reply_stream = new rapi::MemoryStream();
    if (!reply.empty()) reply_stream->Write(reply.data(), static_cast<ULONG>(reply.size()), nullptr);
    *stream = reply_stream;
    return status;
  }
  // At least one byte is allocated, so an empty reply still gives a non-null buffer for
  // CeRapiFreeBuffer to release.
  BYTE* buffer = static_cast<BYTE*>(std::malloc(reply.empty() ? 1 : reply.size()));
  if (buffer == nullptr) return Fail(state, ERROR_NOT_ENOUGH_MEMORY);
  if (!reply.empty()) std::memcpy(buffer, reply.data(), reply.size());
  *output = buffer;
  if (output_size != nullptr) *output_size = static_cast<DWORD>(reply.size());
  return status;
}

HRESULT CeRapiFreeBuffer(void* buffer) {
  // std::free matches the std::malloc in CeRapiInvoke and does nothing for null.
  std::free(buffer);
  return S_OK;
}

namespace rapi {

std::string LastConnectFailureText() {
  RapiState& state = State();
  std::lock_guard lock(state.mutex);
  // The text is copied out while the lock is held.
  return state.connect_failure;
}

}  // namespace rapi
