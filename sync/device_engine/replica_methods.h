// The device replica served over the wire: one method per DeviceReplica
// call, registered on the agent's method table. A failed call's reply
// payload is a sentence (UTF-8) saying why, when there is one.
#pragma once

#include <functional>
#include <string>

#include "platform/sync/wire/method_table.h"
#include "sync/device_replica.h"

namespace sync_engine {

// The replica that serves a call; null with a sentence in *error when there
// is none (the calls then fail with kNoReplica and that sentence). Asked on
// every call, so that a replica that could not be opened at first (the
// library was not registered yet) can be opened later.
using ReplicaSource = std::function<DeviceReplica*(std::string* error)>;

// The status of every call while the source has no replica.
inline constexpr HRESULT kNoReplica = HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);

// Registers the methods of replica_payloads.h. False when a name is taken.
bool RegisterReplicaMethods(wire::MethodTable& methods, ReplicaSource source);

}  // namespace sync_engine
