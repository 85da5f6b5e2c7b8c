// Finds a received contact among the PIM's contacts.
#pragma once

#include <string>

#include "platform/objectstore/cedb_types.h"
#include "platform/pim/pim_object_model.h"

namespace devsync {

// The oid of the first contact whose file-as name equals file_as and whose
// company equals company ignoring case; 0 when none does or contacts is
// null. The file-as name goes into the filter quoted, so a quote in it
// cannot change what is searched.
CEOID FindContact(IPOutlookItemCollection* contacts, const std::u16string& file_as, const std::u16string& company);

}  // namespace devsync
