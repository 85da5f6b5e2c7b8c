/*
 * Gives the device replica interface over a wire session: each call encodes its arguments with
 * replica_wire, sends them through Call, and decodes the reply. Call handles every kind of failure
 * in one place: a request that is too large, a broken session, and a failing status from the
 * agent. A method decodes the reply only after a successful status. Out-parameters are cleared
 * before sending, so a failed or undecodable call leaves them empty or zero.
 */
#include "sync/device_engine/remote_device_replica.h"

#include <cstdio>

#include "sync/device_engine/replica_payloads.h"

namespace sync_engine {
namespace {

using replica_wire::Bytes;

constexpr HRESULT kUndecodable = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

std::string StatusText(std::string_view method, HRESULT status) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(status));
  return "the device answered " + std::string(method) + " with " + code;
}

}  // namespace

HRESULT RemoteDeviceReplica::Call(std::string_view method, const Bytes& request, Bytes* reply) {
  // Cleared first, so it only ever describes the latest call.
  last_error_.clear();
  reply->clear();
  // An oversized request is refused before anything is sent.
  if (request.size() > replica_wire::kMaxPayload) {
    last_error_ = "the request is too large to send to the device";
    return replica_wire::kTooLargeForWire;
  }
  HRESULT status = S_OK;
  wire::ClientError error;
  // False means the session itself failed, not the agent's method; an error code of 0 falls back
  // to ERROR_CONNECTION_ABORTED.
  if (!session_.Call(method, request, &status, reply, &error)) {
    last_error_ = error.text;
    return HRESULT_FROM_WIN32(error.code != 0 ? error.code : ERROR_CONNECTION_ABORTED);
  }
  if (FAILED(status)) {
    // A failing agent's payload is its UTF-8 sentence, so it becomes the error text; the payload
    // is then cleared so no caller takes it for data.
    last_error_ = reply->empty() ? StatusText(method, status) : std::string(reply->begin(), reply->end());
    reply->clear();
  }
  // Success codes other than S_OK pass through unchanged.
  return status;
}

HRESULT RemoteDeviceReplica::BeginRun(UINT partner_bit, std::vector<DeviceChange>* changes) {
  if (changes == nullptr) return E_POINTER;
  changes->clear();
  Bytes reply;
  const HRESULT hr = Call(replica_wire::kBeginRun, replica_wire::EncodeNumber(partner_bit), &reply);
  if (FAILED(hr)) return hr;
  auto decoded = replica_wire::DecodeChanges(reply);
  if (!decoded) return kUndecodable;
  *changes = std::move(*decoded);
  return hr;
}

HRESULT RemoteDeviceReplica::ListEntries(std::vector<DWORD>* oids) {
  if (oids == nullptr) return E_POINTER;
  oids->clear();
  Bytes reply;
  const HRESULT hr = Call(replica_wire::kListEntries, {}, &reply);
  if (FAILED(hr)) return hr;
  auto decoded = replica_wire::DecodeOids(reply);
  if (!decoded) return kUndecodable;
  *oids = std::move(*decoded);
  return hr;
}

HRESULT RemoteDeviceReplica::ReadEntry(DWORD oid, PacketPieces* pieces) {
  if (pieces == nullptr) return E_POINTER;
  pieces->clear();
  Bytes reply;
  const HRESULT hr = Call(replica_wire::kReadEntry, replica_wire::EncodeNumber(oid), &reply);
  if (FAILED(hr)) return hr;
  auto decoded = replica_wire::DecodePieces(reply);
  if (!decoded) return kUndecodable;
  *pieces = std::move(*decoded);
  return hr;
}

HRESULT RemoteDeviceReplica::WriteEntry(DWORD oid, const PacketPieces& pieces, DWORD* written_oid) {
  if (written_oid == nullptr) return E_POINTER;
  *written_oid = 0;
  Bytes reply;
  // An oid of 0 asks the agent for a new entry; the reply is only the oid that was written.
  const HRESULT hr = Call(replica_wire::kWriteEntry, replica_wire::EncodeWriteRequest({oid, pieces}), &reply);
  if (FAILED(hr)) return hr;
  const auto written = replica_wire::DecodeNumber(reply);
  if (!written) return kUndecodable;
  *written_oid = *written;
  return hr;
}

HRESULT RemoteDeviceReplica::DeleteEntry(DWORD oid) {
  Bytes reply;
  // These calls answer with nothing but a status, so their reply is discarded.
  return Call(replica_wire::kDeleteEntry, replica_wire::EncodeNumber(oid), &reply);
}

HRESULT RemoteDeviceReplica::ConfirmEntry(DWORD oid) {
  Bytes reply;
  return Call(replica_wire::kConfirmEntry, replica_wire::EncodeNumber(oid), &reply);
}

HRESULT RemoteDeviceReplica::EndRun(bool completed) {
  Bytes reply;
  return Call(replica_wire::kEndRun, replica_wire::EncodeFlag(completed), &reply);
}

}  // namespace sync_engine
