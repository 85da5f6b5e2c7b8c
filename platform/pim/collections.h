// Item collections: a folder's live collection over a database handle, and
// the fixed collections Restrict makes. Internal to the PIM.
#pragma once

#include <memory>

#include "platform/pim/session.h"

namespace pim::internal {

// A folder's items in the database's default order. *out receives the
// collection with one reference; E_FAIL when the database cannot be opened.
HRESULT MakeFolderItems(std::shared_ptr<Session> session, ItemKind kind, IPOutlookItemCollection** out);

}  // namespace pim::internal
