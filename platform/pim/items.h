// The item objects: one class per kind over a shared core that holds the
// item's values as last read or set. Internal to the PIM.
#pragma once

#include <memory>

#include "platform/pim/session.h"

namespace pim::internal {

// The object for an item (oid 0: a new, unsaved one). *out receives an
// IUnknown with one reference; E_OUTOFMEMORY when it cannot be made.
HRESULT MakeItem(std::shared_ptr<Session> session, ItemKind kind, CEOID oid, ItemValues values, IUnknown** out);

// The card Display shows for an item.
std::u16string CardText(const KindSchema& schema, CEOID oid, const ItemValues& values);

}  // namespace pim::internal
