/*
 * Looks up desktop PIM contacts through PimCalls. EnsureSortedContacts fetches the default
 * Contacts folder's items once and sorts them by FileAs. The filter builders quote each value for
 * the items' Find, RecipientLookupName trims a recipient's name, and FindContact runs one Find on
 * the sorted items.
 */
#include "hostsync/contact_lookup.h"

#include "hostsync/pim_members.h"
#include "platform/com/filter_text.h"

namespace hostsync {

HRESULT EnsureSortedContacts(PimCalls& calls, const Variant& name_space, Variant* contacts) {
  // The caller keeps the sorted items; once set they are reused, and no folder or sort call is
  // made again.
  if (contacts->Object() != nullptr) return S_OK;
  Variant folder;
  if (HRESULT hr = calls.Call(name_space, pim::dispid::kGetDefaultFolder, {Variant(pim::kContactsFolder)}, &folder);
      FAILED(hr)) {
    return hr;
  }
  Variant items;
  if (HRESULT hr = calls.Get(folder, pim::dispid::kItems, &items); FAILED(hr)) return hr;
  if (HRESULT hr = calls.Call(items, pim::dispid::kSort, {Variant(u"[FileAs]"), Variant::Byte(0)}); FAILED(hr)) {
    return hr;
  }
  *contacts = std::move(items);
  return S_OK;
}

std::u16string FileAsAndCompanyFilter(std::u16string_view file_as, std::u16string_view company) {
  return u"[FileAs] = " + automation::QuoteFilterValue(file_as) + u" AND [CompanyName] = " +
         automation::QuoteFilterValue(company);
}

std::u16string FullNameFilter(std::u16string_view full_name) {
  return u"[FullName] = " + automation::QuoteFilterValue(full_name);
}

std::u16string RecipientLookupName(std::u16string_view name) {
  const size_t paren = name.rfind(u'(');
  // With "(" at position 0 nothing would be left before it, so the name is kept whole.
  if (paren == std::u16string_view::npos || paren == 0) return std::u16string(name);
  size_t end = paren;
  while (end > 0 && name[end - 1] == u' ') --end;
  // Blanks and a parenthesised part alone are not a name to cut down to.
  if (end == 0) return std::u16string(name);
  // For "Ann Lee (Work)", paren is 8 and the blank at 7 moves end to 7, giving "Ann Lee".
  return std::u16string(name.substr(0, end));
}

HRESULT FindContact(PimCalls& calls, const Variant& contacts, const std::u16string& filter, Variant* contact) {
  Variant found;
  if (HRESULT hr = calls.Call(contacts, pim::dispid::kFind, {Variant(filter)}, &found); FAILED(hr)) return hr;
  *contact = found.Object() != nullptr ? std::move(found) : Variant();
  return S_OK;
}

}  // namespace hostsync
