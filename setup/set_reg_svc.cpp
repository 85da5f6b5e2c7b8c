// SetRegSvcForConnDev: the object type "Journal" in the connected device's
// partnership, pointing at the desktop provider's ProgID.
#include "platform/sync/ceutil/ceutil.h"
#include "setup/orvan_util.h"

std::int32_t SetRegSvcForConnDev() {
  HCESVC root = 0;
  HRESULT result = CeSvcOpen(CESVC_ROOT_CONNECTED_DEVICE, u"", FALSE, &root);
  // If the connected device's root cannot be opened, its HRESULT is returned and nothing is
  // written.
  if (FAILED(result)) return result;

  HCESVC journal = 0;
  result = CeSvcOpenEx(root, u"Objects\\Journal", TRUE, &journal);
  // Each value is written only if every earlier step succeeded, so the result is the first
  // failure's code; the Journal key and the root are closed either way.
  if (SUCCEEDED(result)) {
    result = CeSvcSetString(journal, u"", u"Journal Object");
    if (SUCCEEDED(result)) result = CeSvcSetString(journal, u"Display Name", u"Journal");
    if (SUCCEEDED(result)) result = CeSvcSetString(journal, u"Plural Display Name", u"Journal Items");
    if (SUCCEEDED(result)) result = CeSvcSetString(journal, u"Store", u"Orvan.Journal");
    if (SUCCEEDED(result)) result = CeSvcSetDword(journal, u"Disabled", 0);
    CeSvcClose(journal);
  }
  CeSvcClose(root);
  return result;
}
