// Reading a journal item of the desktop PIM into the fields the device gets.
#include <functional>

#include "hostsync/contact_lookup.h"
#include "hostsync/pim_items.h"
#include "hostsync/pim_members.h"
#include "hostsync/rtf_body.h"
#include "platform/base/codepage.h"

namespace hostsync {
namespace {

// Calls `each` with the elements 1..Count of a collection.
HRESULT ForEach(PimCalls& calls, const Variant& collection, const std::function<HRESULT(const Variant&)>& each) {
  LONG count = 0;
  if (HRESULT hr = calls.GetNumber(collection, pim::dispid::kCount, &count); FAILED(hr)) return hr;
  // The count is read once before the loop, and indices run 1..count because the collection is
  // 1-based. The first failing call or callback ends the walk with its code.
  for (LONG i = 1; i <= count; ++i) {
    Variant element;
    if (HRESULT hr = calls.Call(collection, pim::dispid::kItem, {Variant(i)}, &element); FAILED(hr)) return hr;
    if (HRESULT hr = each(element); FAILED(hr)) return hr;
  }
  return S_OK;
}

// The contacts an item names: its links ("9.0"), or the contacts its
// recipients' names resolve to ("8.5"); none for other versions.
HRESULT LinkedContacts(PimContext& pim, const Variant& item, const std::function<HRESULT(const Variant&)>& each) {
  std::u16string version;
  if (HRESULT hr = pim.calls.GetText(item, pim::dispid::kOutlookVersion, &version); FAILED(hr)) return hr;
  // The links check comes first, so a version that matches both takes the links path and never the
  // recipients one.
  if (HasVersion(version, pim::kVersionLinks)) {
    Variant links;
    if (HRESULT hr = pim.calls.Get(item, pim::dispid::kLinks, &links); FAILED(hr)) return hr;
    return ForEach(pim.calls, links, [&](const Variant& link) {
      Variant contact;
      if (HRESULT hr = pim.calls.Get(link, pim::dispid::kLinkItem, &contact); FAILED(hr)) return hr;
      return each(contact);
    });
  }
  if (HasVersion(version, pim::kVersionRecipients)) {
    // The recipient lookups below search pim.contacts, so that list is made ready before the first
    // one; a failure here ends the read.
    if (HRESULT hr = EnsureSortedContacts(pim.calls, pim.connection.name_space(), &pim.contacts); FAILED(hr)) {
      return hr;
    }
    Variant recipients;
    if (HRESULT hr = pim.calls.Get(item, pim::dispid::kRecipients, &recipients); FAILED(hr)) return hr;
    return ForEach(pim.calls, recipients, [&](const Variant& recipient) {
      std::u16string name;
      if (HRESULT hr = pim.calls.GetText(recipient, pim::dispid::kRecipientName, &name); FAILED(hr)) return hr;
      Variant contact;
      // Each recipient's display name goes through RecipientLookupName and is matched by full
      // name.
      if (HRESULT hr = FindContact(pim.calls, pim.contacts, FullNameFilter(RecipientLookupName(name)), &contact);
          FAILED(hr)) {
        return hr;
      }
      // A recipient that resolves to no contact is skipped rather than treated as a failure.
      return contact.Object() != nullptr ? each(contact) : S_OK;
    });
  }
  // Versions with neither feature give no contacts and succeed.
  return S_OK;
}

}  // namespace

HRESULT ReadItemFields(PimContext& pim, const Variant& item, JournalItemFields* fields) {
  PimCalls& calls = pim.calls;
  // Reads into a local copy and moves it into *fields only at the end, so a failure at any step
  // leaves *fields unchanged.
  JournalItemFields read;
  LONG duration = 0;
  std::string entry_id;
  if (HRESULT hr = calls.GetNumber(item, pim::dispid::kImportance, &read.importance); FAILED(hr)) return hr;
  if (HRESULT hr = calls.GetNumber(item, pim::dispid::kSensitivity, &read.sensitivity); FAILED(hr)) return hr;
  if (HRESULT hr = calls.GetTicks(item, pim::dispid::kStart, &read.start); FAILED(hr)) return hr;
  if (HRESULT hr = calls.GetTicks(item, pim::dispid::kLastModificationTime, &read.last_modified); FAILED(hr)) return hr;
  if (HRESULT hr = calls.GetNumber(item, pim::dispid::kDuration, &duration); FAILED(hr)) return hr;
  // A zero or negative duration from the PIM becomes 0, keeping the unsigned field from wrapping:
  // 90 stays 90, and -5 becomes 0.
  read.duration_minutes = duration > 0 ? static_cast<DWORD>(duration) : 0;
  if (HRESULT hr = calls.GetAnsi(item, pim::dispid::kSubject, &read.subject); FAILED(hr)) return hr;
  if (HRESULT hr = calls.GetAnsi(item, pim::dispid::kBody, &read.body); FAILED(hr)) return hr;
  // The EntryID is read only to open the item through the mail API for its RTF body.
  if (HRESULT hr = calls.GetAnsi(item, pim::dispid::kEntryID, &entry_id); FAILED(hr)) return hr;
  if (HRESULT hr = ReadRtfBody(pim.connection.message_store(), entry_id, &read.rtf_body); FAILED(hr)) {
    // The mail API's code goes through NonAutomationFailure, whose result is returned instead of
    // the raw code.
    return calls.NonAutomationFailure(hr);
  }
  if (HRESULT hr = calls.GetAnsi(item, pim::dispid::kCompanies, &read.companies); FAILED(hr)) return hr;
  if (HRESULT hr = calls.GetAnsi(item, pim::dispid::kCategories, &read.categories); FAILED(hr)) return hr;
  // Each linked contact adds its FileAs and company name, in the order LinkedContacts visits them.
  // A failure on any contact fails the whole read.
  if (HRESULT hr = LinkedContacts(pim, item,
                                  [&](const Variant& contact) {
                                    ContactNames names;
                                    if (HRESULT hr = calls.GetAnsi(contact, pim::dispid::kFileAs, &names.file_as);
                                        FAILED(hr)) {
                                      return hr;
                                    }
                                    if (HRESULT hr = calls.GetAnsi(contact, pim::dispid::kCompanyName, &names.company);
                                        FAILED(hr)) {
                                      return hr;
                                    }
                                    read.contacts.push_back(std::move(names));
                                    return S_OK;
                                  });
      FAILED(hr)) {
    return hr;
  }
  if (HRESULT hr = calls.GetAnsi(item, pim::dispid::kType, &read.type); FAILED(hr)) return hr;
  *fields = std::move(read);
  return S_OK;
}

// Reads only what IsReplicatedBy needs. Unlike ReadItemFields, it keeps each contact's EntryID,
// which the contacts filter compares with the selected ones.
HRESULT ReadItemFacts(PimContext& pim, const Variant& item, FilterFacts* facts) {
  FilterFacts read;
  if (HRESULT hr = pim.calls.GetTicks(item, pim::dispid::kStart, &read.start); FAILED(hr)) return hr;
  if (HRESULT hr = pim.calls.GetAnsi(item, pim::dispid::kCategories, &read.categories); FAILED(hr)) return hr;
  if (HRESULT hr = LinkedContacts(pim, item,
                                  [&](const Variant& contact) {
                                    std::string id;
                                    if (HRESULT hr = pim.calls.GetAnsi(contact, pim::dispid::kEntryID, &id);
                                        FAILED(hr)) {
                                      return hr;
                                    }
                                    read.contact_entry_ids.push_back(std::move(id));
                                    return S_OK;
                                  });
      FAILED(hr)) {
    return hr;
  }
  *facts = std::move(read);
  return S_OK;
}

}  // namespace hostsync
