/*
 * Turns stored field values into the texts the editor shows and back: the choice list of a
 * property, tidied typed text, parsed durations and joined category or contact names. It also
 * decodes the Categories and Contacts blobs into item lists, reading records one after another
 * from a byte stream.
 */
#include "app/editing/field_text.h"

#include "app/editing/reference_fields.h"
#include "platform/base/wide_text.h"
#include "store/byte_stream.h"
#include "store/journal_schema.h"
#include "store/db_categories.h"

namespace field_text {

PickList PickListOf(CEPROPID property) {
  switch (property) {
    case journal::kPropPriority:
      return {journal::kPriorityNames, 3, 1};
    case journal::kPropSensitivity:
      return {journal::kSensitivityNames, 4, 0};
    case journal::kPropType:
      return {journal::kEntryTypeNames, journal::kEntryTypeCount, 13};
    // Properties without a fixed choice list get an empty PickList.
    default:
      return {};
  }
}

WString WithoutTrailingBlanks(LPCWSTR text) {
  // Null text counts as empty, and only trailing spaces are trimmed, not tabs or other blanks.
  WString out(text != nullptr ? text : u"");
  out.TrimRight(u' ');
  return out;
}

WString Capitalised(LPCWSTR text) {
  WString out = WithoutTrailingBlanks(text);
  out.ProperCase();
  // ProperCase capitalises only a to z; the first character becomes a
  // capital whatever letter it is.
  if (!out.IsEmpty()) out.GetBuffer()[0] = CharUpperOne(out.GetBuffer()[0]);
  return out;
}

DateTime ParsedDuration(LPCWSTR text) {
  WString typed(text != nullptr ? text : u"");
  DateTime span;
  span.ParseDuration(typed);
  return span;
}

namespace {

template <class Item, class Name>
WString Joined(const TSList<Item>& list, LPCWSTR separator, Name name) {
  WString out(u"");
  for (TSNode<Item>* node = list.first; node != nullptr; node = node->next) {
    if (node->element == nullptr) continue;
    // The separator goes only between names, so two categories give "A, B"; null elements add
    // neither a name nor a separator.
    if (!out.IsEmpty()) out.Append(separator);
    const LPCWSTR text = name(*node->element);
    out.Append(text != nullptr ? text : u"");
  }
  return out;
}

}  // namespace

WString CategoryNames(const TSList<DbCItem>& categories) {
  return Joined(categories, u", ", [](const DbCItem& c) { return CategoryReferenceName(c); });
}

WString ContactNames(const TSList<DbAItem>& contacts) {
  // Contacts are joined with "; " rather than ", ", and a contact without a file-as name adds
  // empty text.
  return Joined(contacts, u"; ", [](const DbAItem& c) { return c.GetFileAs() != nullptr ? c.GetFileAs() : u""; });
}

namespace {

// Reads records from the blob with `read_one` (false: the rest is damaged)
// and appends each item it makes to the list.
template <class Item, class ReadOne>
int DecodeEach(const CEBLOB* blob, TSList<Item>* out, ReadOne read_one) {
  // A missing list, a missing blob or an empty blob returns 0 and leaves the list as it was.
  if (out == nullptr || blob == nullptr || blob->dwCount == 0 || blob->lpb == nullptr) return 0;
  ByteStream stream(*blob);
  int added = 0;
  while (stream.HasMore()) {
    Item* item = read_one(stream);
    // A record that cannot be read in full ends decoding; the items already appended stay, so the
    // count returned may be less than the records present.
    if (item == nullptr) break;
    out->AddItem(item);
    ++added;
  }
  return added;
}

}  // namespace

int DecodeCategories(const CEBLOB* blob, TSList<DbCItem>* out) {
  return DecodeEach(blob, out, [](ByteStream& stream) -> DbCItem* {
    DWORD record = 0;
    WString name;
    // Each category record is a ULONG record number followed by a wide string. The name serves as
    // both the value and the match name.
    if (!stream.ReadULong(&record) || !stream.ReadWideString(name)) return nullptr;
    auto* item = new DbCItem(categories::kPropName);
    item->SetStrValue(name.CStr());
    item->SetMatchName(name.CStr());
    item->SetRecordOid(static_cast<LONG>(record));
    return item;
  });
}

int DecodeContacts(const CEBLOB* blob, TSList<DbAItem>* out) {
  return DecodeEach(blob, out, [](ByteStream& stream) -> DbAItem* {
    DWORD contact = 0;
    WString file_as;
    WString company;
    // Each contact record is read in this order: its record number, then its file-as name, then
    // its company.
    if (!stream.ReadULong(&contact) || !stream.ReadWideString(file_as) || !stream.ReadWideString(company))
      return nullptr;
    auto* item = new DbAItem();
    item->SetFileAs(file_as.CStr());
    item->SetCompany(company.CStr());
    item->SetContactOid(static_cast<LONG>(contact));
    return item;
  });
}

}  // namespace field_text
