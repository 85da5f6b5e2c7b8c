// The registration point of the agent's methods. Each part of the agent
// (the remote API here, the device engine's methods elsewhere) adds one
// registrar, from a static object of its own source file:
//
//   const bool registered = agent::AddMethodRegistrar(&RegisterMyMethods);
//
// and the agent runs every registrar on its method table once it knows its
// device root, before it serves anyone. The source file must be part of the
// journal_device_agent library (linked whole into journal-device).
#pragma once

#include <filesystem>

#include "platform/sync/wire/method_table.h"

namespace agent {

// What a registrar may need to know about the device it serves.
struct AgentContext {
  std::filesystem::path device_root;
};

// Returns false (and the agent stops) when a method cannot be registered,
// e.g. because its name is taken.
using MethodRegistrar = bool (*)(wire::MethodTable& methods, const AgentContext& context);

// Always true, so that a static bool can hold the call.
bool AddMethodRegistrar(MethodRegistrar registrar);

// Runs every registrar, in the order they were added. False at the first
// that fails.
bool RegisterAgentMethods(wire::MethodTable& methods, const AgentContext& context);

}  // namespace agent
