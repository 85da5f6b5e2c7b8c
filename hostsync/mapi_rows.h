// A row set the mail API handed out, freed with its rows when it goes.
#pragma once

#include "platform/outlook/mapi/mapi_util.h"

namespace hostsync {

struct RowSet {
  LPSRowSet rows = nullptr;
  RowSet() = default;
  RowSet(const RowSet&) = delete;
  RowSet& operator=(const RowSet&) = delete;
  ~RowSet() { FreeProws(rows); }
};

}  // namespace hostsync
