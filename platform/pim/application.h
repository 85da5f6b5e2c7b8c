// The application object (IPOutlookApp) and its folders. Internal.
#pragma once

#include "platform/pim/pim_object_model.h"

namespace pim::internal {

// A new application object, not logged on, as the interface asked for.
HRESULT MakeApplication(REFIID iid, void** object);

}  // namespace pim::internal
