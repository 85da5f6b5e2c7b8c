// The options dialog's view of the real desktop PIM, through its automation
// objects: the Contacts folder's items sorted by FileAs, and the Journal
// folder's items.
#pragma once

#include <memory>

#include "hostsync/options/options_pim.h"

namespace hostsync {

// Attaches to the running PIM (or starts it) through its ProgID in the
// desktop registry and opens both folders. Never null: when the PIM or a
// folder cannot be reached the failure is shown once here and the source
// reports no contacts and no journal items.
std::unique_ptr<OptionsPim> OpenOptionsPim();

}  // namespace hostsync
