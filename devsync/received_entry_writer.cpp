/*
 * Writes one received entry into the journal database, updating the record when it exists.
 * WriteReceivedEntry reads the record's property list, or starts a default one, and overwrites
 * each known property from the entry. It then writes the list back and sets the partner change
 * flags. Category use counts move from the old names to the new ones through the run's categories
 * database, or through one opened for this call; contacts are matched in the run's contacts
 * collection.
 */
#include "devsync/received_entry_writer.h"

#include "devsync/contact_resolver.h"
#include "devsync/sync_run.h"
#include "platform/base/wide_text.h"
#include "store/db_journal.h"
#include "store/journal_schema.h"

namespace devsync {
namespace {

// The type index used when the received name matches none of the entry types.
constexpr SHORT kNoteType = 13;

SHORT TypeIndex(const std::u16string& name) {
  for (int i = 0; i < journal::kEntryTypeCount; ++i) {
    if (EqualsNoCase(name, journal::kEntryTypeNames[i])) return static_cast<SHORT>(i);
  }
  return kNoteType;
}

void SetBlob(DItemObject& item, const std::vector<BYTE>& bytes) {
  CEBLOB blob{static_cast<DWORD>(bytes.size()), const_cast<LPBYTE>(bytes.data())};
  // An empty vector sets no blob at all rather than a zero-length one.
  item.SetBlob(bytes.empty() ? nullptr : &blob);
}

// Releases the old categories' counts and counts the received ones, creating
// those the device lacks. Returns the new blob.
std::vector<BYTE> RecountCategories(DbCategories& categories, const CEBLOB& old_blob,
                                    const std::vector<std::u16string>& names) {
  // Old counts are released first, so a category kept across the edit ends with its count
  // unchanged: down one here, up one below.
  for (const StoredCategory& old : ReadCategoriesBlob(old_blob)) {
    if (old.oid != 0) categories.DecrementUse(old.oid);
  }
  std::vector<StoredCategory> kept;
  for (const std::u16string& name : names) {
    CEOID oid = categories.FindByName(name.c_str());
    // A newly added category is looked up again to learn its oid; when adding fails, the name is
    // still kept, with oid 0 and no count.
    if (oid == 0 && categories.AddCategory(name.c_str())) oid = categories.FindByName(name.c_str());
    if (oid != 0) categories.IncrementUse(oid);
    kept.push_back({oid, name});
  }
  return WriteCategoriesBlob(kept);
}

std::vector<BYTE> ResolveContacts(const std::vector<ContactRef>& contacts) {
  std::vector<StoredContact> resolved;
  for (const ContactRef& ref : contacts) {
    // The found oid is stored with both texts, so a contact that matches nothing is still kept by
    // name.
    resolved.push_back({FindContact(CurrentRun().Contacts(), ref.file_as, ref.company), ref.file_as, ref.company});
  }
  return WriteContactsBlob(resolved);
}

}  // namespace

CEOID WriteReceivedEntry(const ReceivedEntry& entry) {
  DbJournal journal;
  if (!journal.Open(0)) return 0;
  TSList<DbJItem> list;
  // The record counts as existing only when Read returns that same oid; otherwise the list is
  // rebuilt by Initialize and a new record is written.
  bool existing = entry.record != 0 && journal.Read(entry.record, &list) == entry.record;
  if (!existing) {
    list.RemoveAll();
    journal.Initialize(&list);
  }

  // Outside a run the categories database is opened for this write alone.
  DbCategories own_categories;
  DbCategories* categories = CurrentRun().Categories();
  if (categories == nullptr && own_categories.Open(categories::kPropName, 0)) categories = &own_categories;

  // Only properties already in the list are set; a property the list lacks is not added.
  for (TSNode<DbJItem>* node = list.first; node != nullptr; node = node->next) {
    DbJItem& item = *node->element;
    switch (item.GetPropID()) {
      case journal::kPropDate:
        item.SetFileTime(TicksToFileTime(entry.date));
        break;
      case journal::kPropDuration:
        item.SetFileTime(TicksToFileTime(entry.duration));
        break;
      case journal::kPropPriority:
        item.SetShort(entry.priority);
        break;
      case journal::kPropSensitivity:
        item.SetShort(entry.sensitivity);
        break;
      case journal::kPropSubject:
        item.SetStrValue(entry.subject.c_str());
        break;
      case journal::kPropCompany:
        item.SetStrValue(entry.company.c_str());
        break;
      case journal::kPropType:
        item.SetShort(TypeIndex(entry.type_name));
        break;
      case journal::kPropBody:
        SetBlob(item, entry.body);
        break;
      case journal::kPropCategories: {
        std::vector<BYTE> blob;
        if (categories != nullptr) {
          // Passes the item's current blob so that the old names' counts can be released.
          blob = RecountCategories(*categories, *item.GetBlob(), entry.categories);
        } else {
          // Without a categories database, the names are stored with oid 0 and no counts change.
          std::vector<StoredCategory> uncounted;
          for (const auto& name : entry.categories) uncounted.push_back({0, name});
          blob = WriteCategoriesBlob(uncounted);
        }
        SetBlob(item, blob);
        break;
      }
      case journal::kPropContacts:
        SetBlob(item, ResolveContacts(entry.contacts));
        break;
      default:
        break;
    }
  }
  // Closed before the write because it was opened only for this call; the run's database stays
  // open.
  if (categories == &own_categories) own_categories.CloseDb();

  const CEOID written = journal.Write(existing ? entry.record : 0, &list);
  if (written != 0) {
    // Both partners' changed bits except those PartnerMask gives for the run's partner, so the
    // change is marked only for the other partner.
    const DWORD flags = (journal::kChangedForPartner1 | journal::kChangedForPartner2) &
                        ~static_cast<DWORD>(PartnerMask(CurrentRun().PartnerBit()));
    journal.SetFlags(written, flags);
  }
  list.RemoveAll();
  journal.CloseDb();
  return written;
}

}  // namespace devsync
