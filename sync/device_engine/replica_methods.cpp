/*
 * Serves the device replica over the wire. Each method body decodes its request, calls the
 * DeviceReplica, and encodes the result as the reply payload. RegisterReplicaMethods wraps each
 * body in a handler that asks the ReplicaSource for a replica on every call. When there is none,
 * the call fails with kNoReplica and the source's sentence as its payload. Malformed input returns
 * E_INVALIDARG before the replica is touched, and a failing replica call returns its status
 * without writing a payload.
 */
#include "sync/device_engine/replica_methods.h"

#include <utility>

#include "sync/device_engine/replica_payloads.h"

namespace sync_engine {
namespace {

using replica_wire::Bytes;
using Body = std::function<HRESULT(DeviceReplica& replica, const Bytes& input, Bytes* output)>;

// The reply goes only when it fits in a frame; the session stays usable.
HRESULT Reply(HRESULT status, Bytes reply, Bytes* output) {
  // The replica call has already run by this point, so its effects stay even though the reply is
  // dropped: a BeginRun whose change list exceeds kMaxPayload still opened its run.
  if (reply.size() > replica_wire::kMaxPayload) return replica_wire::kTooLargeForWire;
  *output = std::move(reply);
  return status;
}

HRESULT BeginRun(DeviceReplica& replica, const Bytes& input, Bytes* output) {
  const auto partner = replica_wire::DecodeNumber(input);
  if (!partner) return E_INVALIDARG;
  std::vector<DeviceChange> changes;
  const HRESULT hr = replica.BeginRun(*partner, &changes);
  // On failure the output is left untouched, so the handler adds no payload.
  return SUCCEEDED(hr) ? Reply(hr, replica_wire::EncodeChanges(changes), output) : hr;
}

HRESULT ListEntries(DeviceReplica& replica, const Bytes& input, Bytes* output) {
  // This call takes no arguments, so any input bytes are rejected.
  if (!input.empty()) return E_INVALIDARG;
  std::vector<DWORD> oids;
  const HRESULT hr = replica.ListEntries(&oids);
  return SUCCEEDED(hr) ? Reply(hr, replica_wire::EncodeOids(oids), output) : hr;
}

HRESULT ReadEntry(DeviceReplica& replica, const Bytes& input, Bytes* output) {
  const auto oid = replica_wire::DecodeNumber(input);
  if (!oid) return E_INVALIDARG;
  PacketPieces pieces;
  const HRESULT hr = replica.ReadEntry(*oid, &pieces);
  return SUCCEEDED(hr) ? Reply(hr, replica_wire::EncodePieces(pieces), output) : hr;
}

HRESULT WriteEntry(DeviceReplica& replica, const Bytes& input, Bytes* output) {
  const auto request = replica_wire::DecodeWriteRequest(input);
  if (!request) return E_INVALIDARG;
  DWORD written = 0;
  const HRESULT hr = replica.WriteEntry(request->oid, request->pieces, &written);
  return SUCCEEDED(hr) ? Reply(hr, replica_wire::EncodeNumber(written), output) : hr;
}

// The calls that take one number and answer nothing but their status.
template <HRESULT (DeviceReplica::*Call)(DWORD)>
HRESULT OnOid(DeviceReplica& replica, const Bytes& input, Bytes*) {
  const auto oid = replica_wire::DecodeNumber(input);
  if (!oid) return E_INVALIDARG;
  return (replica.*Call)(*oid);
}

HRESULT EndRun(DeviceReplica& replica, const Bytes& input, Bytes*) {
  // Accepts exactly one byte that is 0 or 1.
  const auto completed = replica_wire::DecodeFlag(input);
  if (!completed) return E_INVALIDARG;
  return replica.EndRun(*completed);
}

}  // namespace

bool RegisterReplicaMethods(wire::MethodTable& methods, ReplicaSource source) {
  // Pairs each wire name with its body; the names are registered in this order.
  const std::pair<std::string_view, Body> bodies[] = {
      {replica_wire::kBeginRun, &BeginRun},
      {replica_wire::kListEntries, &ListEntries},
      {replica_wire::kReadEntry, &ReadEntry},
      {replica_wire::kWriteEntry, &WriteEntry},
      {replica_wire::kDeleteEntry, &OnOid<&DeviceReplica::DeleteEntry>},
      {replica_wire::kConfirmEntry, &OnOid<&DeviceReplica::ConfirmEntry>},
      {replica_wire::kEndRun, &EndRun},
  };
  for (const auto& entry : bodies) {
    const auto body = entry.second;  // a plain copy: lambdas cannot capture structured bindings in C++20 everywhere
    // The source and the body are captured by value, so the handler keeps working after this array
    // goes out of scope.
    const bool registered = methods.Register(entry.first, [source, body](const Bytes& input, Bytes* output) -> HRESULT {
      std::string error;
      // The source is asked on every call, not once at registration.
      DeviceReplica* replica = source(&error);
      if (replica == nullptr) {
        // The source's sentence becomes the payload that the desktop's proxy shows as its error.
        output->assign(error.begin(), error.end());
        return kNoReplica;
      }
      return body(*replica, input, output);
    });
    // Registration stops at the first name that is taken; nothing removes the methods registered
    // before it.
    if (!registered) return false;
  }
  return true;
}

}  // namespace sync_engine
