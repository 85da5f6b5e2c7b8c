// Finding the desktop PIM's contacts that a journal item names: by the
// FileAs and CompanyName the device knows them by, or by a recipient's name
// (items of the earlier PIM version name contacts as recipients).
#pragma once

#include <string>

#include "hostsync/pim_calls.h"

namespace hostsync {

// The default Contacts folder's items, sorted by FileAs, into *contacts
// unless it holds them already (they stay current: the items read the
// store again whenever it changed).
HRESULT EnsureSortedContacts(PimCalls& calls, const Variant& name_space, Variant* contacts);

// Filter texts for the items' Find. Every value is quoted with its quotes
// doubled, so a name can only ever be compared, never read as filter syntax.
std::u16string FileAsAndCompanyFilter(std::u16string_view file_as, std::u16string_view company);
std::u16string FullNameFilter(std::u16string_view full_name);

// The name to look a recipient up by: a trailing parenthesised part (the
// last "(" and what follows) and the blanks before it are cut; a name
// without "(", or with "(" first, stays as it is.
std::u16string RecipientLookupName(std::u16string_view name);

// The first contact of `contacts` matching `filter`; S_OK with an empty
// variant when none does.
HRESULT FindContact(PimCalls& calls, const Variant& contacts, const std::u16string& filter, Variant* contact);

}  // namespace hostsync
