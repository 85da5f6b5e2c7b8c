/*
 * Turns a named property of a stored journal item or contact into text for comparisons.
 * ReadStoredItem sets the item's class and fills only that class's record from the store.
 * PropertyText then scans that class's table for the name, ignoring letter case. IsKnownProperty
 * checks both tables. Numeric fields come back as decimal text.
 */
#include "platform/outlook/object_model/item_properties.h"

#include "platform/base/codepage.h"
#include "platform/base/wide_text.h"

namespace outlook::internal {
namespace {

// Formats through std::to_string and then widens, so -5 becomes u"-5" with no padding or grouping.
std::u16string Decimal(std::int64_t n) { return Utf8ToWide(std::to_string(n)); }

struct NamedJournalProperty {
  const char16_t* name;
  std::u16string (*read)(const JournalItem&);
};
// Start, End and LastModificationTime are not listed here, so PropertyText returns nullopt for
// them on a journal item.
const NamedJournalProperty kJournalProperties[] = {
    {u"EntryID", [](const JournalItem& i) { return i.entry_id; }},
    {u"Subject", [](const JournalItem& i) { return i.subject; }},
    {u"Body", [](const JournalItem& i) { return i.body; }},
    {u"Categories", [](const JournalItem& i) { return i.categories; }},
    {u"Companies", [](const JournalItem& i) { return i.companies; }},
    {u"Type", [](const JournalItem& i) { return i.type; }},
    {u"OutlookVersion", [](const JournalItem& i) { return i.outlook_version; }},
    {u"Importance", [](const JournalItem& i) { return Decimal(i.importance); }},
    {u"Sensitivity", [](const JournalItem& i) { return Decimal(i.sensitivity); }},
    {u"Duration", [](const JournalItem& i) { return Decimal(i.duration); }},
};

struct NamedContactProperty {
  const char16_t* name;
  std::u16string (*read)(const Contact&);
};
const NamedContactProperty kContactProperties[] = {
    {u"EntryID", [](const Contact& c) { return c.entry_id; }},
    {u"FileAs", [](const Contact& c) { return c.file_as; }},
    {u"CompanyName", [](const Contact& c) { return c.company_name; }},
    {u"FullName", [](const Contact& c) { return c.full_name; }},
};

}  // namespace

StoreResult ReadStoredItem(PimStore& store, const ItemRef& ref, StoredItem* item) {
  item->item_class = ref.item_class;
  // Any class other than kJournal is read as a contact. The record of the other class keeps
  // whatever it held before.
  return ref.item_class == ItemClass::kJournal ? store.ReadJournal(ref.entry_id, &item->journal)
                                               : store.ReadContact(ref.entry_id, &item->contact);
}

std::optional<std::u16string> PropertyText(const StoredItem& item, std::u16string_view name) {
  if (item.item_class == ItemClass::kJournal) {
    for (const auto& p : kJournalProperties)
      if (EqualsNoCase(name, p.name)) return p.read(item.journal);
  } else {
    for (const auto& p : kContactProperties)
      if (EqualsNoCase(name, p.name)) return p.read(item.contact);
  }
  // This is also reached for a name that only the other class has, such as "FileAs" asked of a
  // journal item.
  return std::nullopt;
}

bool IsKnownProperty(std::u16string_view name) {
  for (const auto& p : kJournalProperties)
    if (EqualsNoCase(name, p.name)) return true;
  for (const auto& p : kContactProperties)
    if (EqualsNoCase(name, p.name)) return true;
  return false;
}

}  // namespace outlook::internal
