#include "sync/agent/agent_methods.h"

#include <vector>

namespace agent {
namespace {

// A function-local list: registrars run from static initialisers of other
// files, in an order the language leaves open.
std::vector<MethodRegistrar>& Registrars() {
  static std::vector<MethodRegistrar> registrars;
  return registrars;
}

}  // namespace

bool AddMethodRegistrar(MethodRegistrar registrar) {
  Registrars().push_back(registrar);
  return true;
}

bool RegisterAgentMethods(wire::MethodTable& methods, const AgentContext& context) {
  for (MethodRegistrar registrar : Registrars()) {
    if (!registrar(methods, context)) return false;
  }
  return true;
}

}  // namespace agent
