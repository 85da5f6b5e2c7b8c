// Writing the fields received from the device into a journal item of the
// desktop PIM.
#include <string>

#include "hostsync/contact_lookup.h"
#include "hostsync/pim_items.h"
#include "hostsync/pim_members.h"
#include "hostsync/rtf_body.h"
#include "platform/base/codepage.h"
#include "platform/ink/rtf_reader.h"

namespace hostsync {
namespace {

// Removes every element of a collection, last first.
HRESULT RemoveAll(PimCalls& calls, const Variant& collection) {
  LONG count = 0;
  if (HRESULT hr = calls.GetNumber(collection, pim::dispid::kCount, &count); FAILED(hr)) return hr;
  for (LONG i = count; i >= 1; --i) {
    if (HRESULT hr = calls.Call(collection, pim::dispid::kRemove, {Variant(i)}); FAILED(hr)) return hr;
  }
  return S_OK;
}

// Replaces the item's links ("9.0") or recipients ("8.5") with the received
// contacts that are found among the PIM's contacts; others are skipped.
HRESULT WriteContacts(PimContext& pim, const Variant& item, const std::vector<ContactNames>& contacts) {
  PimCalls& calls = pim.calls;
  std::u16string version;
  if (HRESULT hr = calls.GetText(item, pim::dispid::kOutlookVersion, &version); FAILED(hr)) return hr;
  const bool links = HasVersion(version, pim::kVersionLinks);
  if (!links && !HasVersion(version, pim::kVersionRecipients)) return S_OK;
  Variant list;
  if (HRESULT hr = calls.Get(item, links ? pim::dispid::kLinks : pim::dispid::kRecipients, &list); FAILED(hr)) {
    return hr;
  }
  if (HRESULT hr = RemoveAll(calls, list); FAILED(hr)) return hr;
  if (contacts.empty()) return S_OK;
  if (HRESULT hr = EnsureSortedContacts(pim.calls, pim.connection.name_space(), &pim.contacts); FAILED(hr)) {
    return hr;
  }
  for (const ContactNames& names : contacts) {
    Variant contact;
    if (HRESULT hr = FindContact(calls, pim.contacts,
                                 FileAsAndCompanyFilter(AnsiToWide(names.file_as), AnsiToWide(names.company)),
                                 &contact);
        FAILED(hr)) {
      return hr;
    }
    if (contact.Object() == nullptr) continue;
    HRESULT hr = S_OK;
    if (links) {
      hr = calls.Call(list, pim::dispid::kLinksAdd, {contact});
    } else {
      std::u16string file_as;
      hr = calls.GetText(contact, pim::dispid::kFileAs, &file_as);
      if (SUCCEEDED(hr)) hr = calls.Call(list, pim::dispid::kRecipientsAdd, {Variant(file_as)});
    }
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// The plain Body for a received body: a note's text for its RTF, else the
// bytes themselves. Texts of the PIM are in the ANSI code page.
std::u16string PlainBody(const std::string& body, bool rtf) {
  if (!rtf) return AnsiToWide(body);
  return AnsiToWide(WideToAnsi(ink::ReadRtfPlainText(body)));
}

}  // namespace

HRESULT WriteItemFields(PimContext& pim, Variant item, const JournalItemFields& fields, ItemStamp* stamp) {
  PimCalls& calls = pim.calls;
  namespace id = pim::dispid;
  const bool is_new = item.Object() == nullptr;
  if (is_new) {
    if (HRESULT hr = calls.Call(pim.connection.application(), id::kCreateItem, {Variant(pim::kJournalItem)}, &item);
        FAILED(hr)) {
      return hr;
    }
  }
  const bool rtf = IsRtfText(fields.body);
  const struct {
    DISPID member;
    Variant value;
  } puts[] = {
      {id::kStart, Variant::Date(DateFromTicks(fields.start))},
      {id::kEnd, Variant::Date(DateFromTicks(fields.end))},
      {id::kDuration, Variant(static_cast<LONG>(fields.duration_minutes))},
      {id::kImportance, Variant(fields.importance)},
      {id::kSensitivity, Variant(fields.sensitivity)},
      {id::kBody, Variant(PlainBody(fields.body, rtf))},
      {id::kCategories, Variant(AnsiToWide(fields.categories))},
      {id::kType, Variant(AnsiToWide(fields.type))},
      {id::kSubject, Variant(AnsiToWide(fields.subject))},
      {id::kCompanies, Variant(AnsiToWide(fields.companies))},
  };
  for (const auto& put : puts) {
    if (HRESULT hr = calls.Put(item, put.member, put.value); FAILED(hr)) return hr;
  }
  if (HRESULT hr = calls.Call(item, id::kSave, {}); FAILED(hr)) return hr;
  if (HRESULT hr = WriteContacts(pim, item, fields.contacts); FAILED(hr)) return hr;
  if (HRESULT hr = calls.Call(item, id::kClose, {Variant(pim::kCloseSave)}); FAILED(hr)) return hr;

  std::string entry_id;
  if (HRESULT hr = calls.GetAnsi(item, id::kEntryID, &entry_id); FAILED(hr)) return hr;
  // The rich body goes in last, through the mail API: the item object keeps
  // the body it was read with and would write that back on its own saves.
  // A plain body replaces any rich body an existing item had.
  if (rtf || !is_new) {
    const std::string_view rich = rtf ? std::string_view(fields.body) : std::string_view();
    if (HRESULT hr = WriteRtfBody(pim.connection.message_store(), entry_id, rich); FAILED(hr)) {
      stamp->entry_id = entry_id;
      return calls.NonAutomationFailure(hr);
    }
    // The body's save moved the item's time on: read it from the item anew.
    Variant saved;
    if (HRESULT hr = calls.Call(pim.connection.name_space(), id::kGetItemFromID,
                                {Variant(AnsiToWide(entry_id)), Variant(AnsiToWide(pim.connection.journal_store_id()))},
                                &saved);
        FAILED(hr)) {
      stamp->entry_id = entry_id;
      return hr;
    }
    item = std::move(saved);
  }
  return StampOf(pim, item, stamp);
}

}  // namespace hostsync
