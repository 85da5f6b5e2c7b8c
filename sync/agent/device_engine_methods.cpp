// Serves the device engine over the wire (sync/device_engine/
// replica_methods.h). The engine is opened at the first call, and again at
// a later one while it could not be: the journal's library may be
// registered after the agent started.
#include <memory>
#include <string>

#include "sync/agent/agent_methods.h"
#include "sync/device_engine/device_engine.h"
#include "sync/device_engine/replica_methods.h"

namespace agent {
namespace {

bool RegisterDeviceEngine(wire::MethodTable& methods, const AgentContext& context) {
  auto engine = std::make_shared<std::unique_ptr<sync_engine::DeviceEngine>>();
  const std::filesystem::path root = context.device_root;
  return sync_engine::RegisterReplicaMethods(
      methods, [engine, root](std::string* error) -> sync_engine::DeviceReplica* {
        if (*engine == nullptr) *engine = sync_engine::DeviceEngine::Open(root, error);
        return engine->get();
      });
}

[[maybe_unused]] const bool registered = AddMethodRegistrar(&RegisterDeviceEngine);

}  // namespace
}  // namespace agent
