// The agent's port file is read on the desktop too, so it lives with the
// wire (platform/sync/wire/agent_port_file.h); the agent's names for it.
#pragma once

#include "platform/sync/wire/agent_port_file.h"

namespace agent {

using wire::PortFile;
using wire::ReadPortFile;
using wire::WritePortFile;

}  // namespace agent
