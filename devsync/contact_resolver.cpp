/*
 * Narrows the PIM's contacts with a file-as filter, then walks the matches in order and takes the
 * first whose company name matches without regard to case. Every COM object it obtains, including
 * the BSTRs, is released before it returns.
 */
#include "devsync/contact_resolver.h"

#include "platform/base/wide_text.h"
#include "platform/com/bstr.h"

namespace devsync {

CEOID FindContact(IPOutlookItemCollection* contacts, const std::u16string& file_as, const std::u16string& company) {
  if (contacts == nullptr) return 0;
  const std::u16string filter_text = u"[FileAs] = " + pim::QuoteFilterValue(file_as);
  BSTR filter = SysAllocString(filter_text.c_str());
  IPOutlookItemCollection* matches = nullptr;
  const HRESULT hr = contacts->Restrict(filter, &matches);
  SysFreeString(filter);
  if (FAILED(hr) || matches == nullptr) return 0;
  CEOID found = 0;
  int count = 0;
  matches->get_Count(&count);
  // Collection items are numbered from 1, and the loop stops as soon as an oid is set, so any
  // later matching contact is ignored.
  for (int i = 1; i <= count && found == 0; ++i) {
    IUnknown* item = nullptr;
    if (FAILED(matches->Item(i, &item)) || item == nullptr) continue;
    IContact* contact = nullptr;
    if (SUCCEEDED(item->QueryInterface(IID_IContact, reinterpret_cast<void**>(&contact))) && contact != nullptr) {
      BSTR name = nullptr;
      contact->get_CompanyName(&name);
      // A null company BSTR is compared as empty text.
      const std::u16string_view have = name != nullptr ? std::u16string_view(name, SysStringLen(name)) : u"";
      if (EqualsNoCase(have, company)) contact->get_Oid(&found);
      SysFreeString(name);
      contact->Release();
    }
    item->Release();
  }
  matches->Release();
  return found;
}

}  // namespace devsync
