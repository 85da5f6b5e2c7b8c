/*
 * Keeps folders, journal items and contacts in one SQLite file and names each of them by an
 * EntryID. Open applies the schema and, on a new file, seeds the schema version, a new StoreID,
 * the change counter and three default folders, all in one transaction. Impl builds each EntryID
 * from the StoreID, a tag and a hexadecimal number, and parses it back to find the row. Every save
 * and delete runs in a transaction that also increments change_count, which ChangeCount reads.
 * Deleting an item first moves it to Deleted Items; deleting it there removes the row.
 */
#include "platform/outlook/store/pim_store.h"

#include <algorithm>

#include "platform/base/codepage.h"
#include "platform/base/filetime.h"
#include "platform/base/guid.h"
#include "platform/base/roots.h"
#include "platform/sqlite/sqlite_db.h"

namespace outlook {
namespace {

// Open rejects any existing file whose meta row holds a different schema_version.
constexpr int kSchemaVersion = 1;

// Because of IF NOT EXISTS, the script can run on every Open. Both item classes share the items
// table, and the columns a class does not use keep their defaults. Links and recipients are kept
// in order by position and are declared to go with their item through ON DELETE CASCADE.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value NOT NULL);
CREATE TABLE IF NOT EXISTS folders(
  id INTEGER PRIMARY KEY,
  kind INTEGER NOT NULL UNIQUE,
  name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS items(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  folder_id INTEGER NOT NULL REFERENCES folders(id),
  item_class INTEGER NOT NULL,
  modified INTEGER NOT NULL,
  subject TEXT NOT NULL DEFAULT '',
  body TEXT NOT NULL DEFAULT '',
  rtf BLOB,
  categories TEXT NOT NULL DEFAULT '',
  companies TEXT NOT NULL DEFAULT '',
  type TEXT NOT NULL DEFAULT '',
  importance INTEGER NOT NULL DEFAULT 1,
  sensitivity INTEGER NOT NULL DEFAULT 0,
  start REAL NOT NULL DEFAULT 0,
  end_time REAL NOT NULL DEFAULT 0,
  duration INTEGER NOT NULL DEFAULT 0,
  outlook_version TEXT NOT NULL DEFAULT '9.0',
  file_as TEXT NOT NULL DEFAULT '',
  company_name TEXT NOT NULL DEFAULT '',
  full_name TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS items_by_folder ON items(folder_id, id);
CREATE TABLE IF NOT EXISTS links(
  item_id INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  contact_id INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,
  PRIMARY KEY(item_id, position));
CREATE INDEX IF NOT EXISTS links_by_contact ON links(contact_id);
CREATE TABLE IF NOT EXISTS recipients(
  item_id INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  name TEXT NOT NULL,
  PRIMARY KEY(item_id, position));
)sql";

struct DefaultFolder {
  FolderKind kind;
  const char* name;
};
// folders.kind is UNIQUE, so there is one row per kind. The kind number, not the row id, is what a
// folder's EntryID carries.
constexpr DefaultFolder kDefaultFolders[] = {
    {FolderKind::kDeletedItems, "Deleted Items"},
    {FolderKind::kContacts, "Contacts"},
    {FolderKind::kJournal, "Journal"},
};

// EntryIDs are the StoreID, a four-digit tag and an eight-digit number: the
// folder's kind for folders, the row id for items.
constexpr char16_t kFolderTag[] = u"0001";
// The different tags keep a folder's EntryID from parsing as an item's, and the reverse.
constexpr char16_t kItemTag[] = u"0002";
constexpr size_t kTagDigits = 4;
constexpr size_t kNumberDigits = 8;

std::string U8(std::u16string_view text) { return WideToUtf8(text); }
std::u16string U16(const std::string& text) { return Utf8ToWide(text); }

// Fills from the right, one nibble per digit, in upper case with zero padding: Hex(26, 4) gives
// "001A". Digits beyond `digits` are dropped.
std::u16string Hex(std::uint64_t value, size_t digits) {
  std::u16string out(digits, u'0');
  for (size_t i = digits; i-- > 0; value >>= 4) out[i] = u"0123456789ABCDEF"[value & 0xF];
  return out;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Compares digit values, so "1a" equals "1A". Any non-hex character makes the result false, even
// where both texts hold the same character.
bool EqualHex(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const int x = HexDigit(a[i]);
    if (x < 0 || x != HexDigit(b[i])) return false;
  }
  return true;
}

// The StoreID: eight zero digits and the store's GUID in hexadecimal.
std::u16string StoreIdFromGuid(const GUID& guid) {
  // Gives 8 + 8 + 4 + 4 + 16 = 40 hex digits, so every EntryID of the store is 52 characters long.
  std::u16string id = Hex(0, 8) + Hex(guid.Data1, 8) + Hex(guid.Data2, 4) + Hex(guid.Data3, 4);
  for (BYTE b : guid.Data4) id += Hex(b, 2);
  return id;
}

// Scales seconds to FILETIME ticks and converts them through SYSTEMTIME to an automation date, a
// double counting days. It returns 0 when either conversion fails.
double SecondsToDate(std::int64_t seconds) {
  const FILETIME ft = TicksToFileTime(static_cast<ULONGLONG>(seconds) * kTicksPerSecond);
  SYSTEMTIME st;
  double date = 0;
  if (!FileTimeToSystemTime(&ft, &st) || !SystemTimeToVariantTime(&st, &date)) return 0;
  return date;
}

// Uses the local clock, not UTC, so stored modification times are in local seconds.
std::int64_t NowSeconds() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  return static_cast<std::int64_t>(FileTimeToTicks(ft) / kTicksPerSecond);
}

}  // namespace

// Holds the open database and the StoreID read from meta during Open.
struct PimStore::Impl {
  sqlite::Database db;
  std::u16string store_id;

  // Fails with the store's condition, keeping SQLite's message.
  StoreResult Fail(std::string* error) {
    // Copies SQLite's last message into *error when one is given; the result is always kFailed.
    if (error != nullptr) *error = db.LastMessage();
    return StoreResult::kFailed;
  }

  // For example, kind 10 gives store_id + "0001" + "0000000A".
  std::u16string FolderEntryId(std::int64_t kind) const { return store_id + kFolderTag + Hex(kind, kNumberDigits); }
  std::u16string ItemEntryId(std::int64_t row) const { return store_id + kItemTag + Hex(row, kNumberDigits); }

  // The number an EntryID of this store carries after the given tag; nullopt
  // for a text that is not such an EntryID.
  std::optional<std::int64_t> ParseEntryId(std::u16string_view id, std::u16string_view tag) const {
    // The length check comes first, so a text of the wrong length is rejected before any substr.
    // Letter case is ignored throughout, and eight digits always fit in int64.
    if (id.size() != store_id.size() + kTagDigits + kNumberDigits) return std::nullopt;
    if (!EqualHex(id.substr(0, store_id.size()), store_id)) return std::nullopt;
    if (!EqualHex(id.substr(store_id.size(), kTagDigits), tag)) return std::nullopt;
    std::int64_t value = 0;
    for (char16_t c : id.substr(store_id.size() + kTagDigits)) {
      const int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      value = value * 16 + d;
    }
    return value;
  }

  // Row id of the folder with that kind, or 0.
  std::int64_t FolderRow(FolderKind kind) {
    sqlite::Statement s(db, "SELECT id FROM folders WHERE kind = ?");
    s.Bind(1, static_cast<std::int64_t>(kind));
    // Returns 0 both when no row exists and when the query fails; callers treat 0 as "no such
    // folder".
    return s.Step() == SQLITE_ROW ? s.Int(0) : 0;
  }

  // The folder row an EntryID names, or 0.
  std::int64_t FolderRowFromEntryId(const std::u16string& entry_id) {
    const auto kind = ParseEntryId(entry_id, kFolderTag);
    // Decodes the kind, then looks up that kind's row. A kind with no row in folders gives 0.
    return kind ? FolderRow(static_cast<FolderKind>(*kind)) : 0;
  }

  std::u16string FolderEntryIdOfRow(std::int64_t folder_row) {
    sqlite::Statement s(db, "SELECT kind FROM folders WHERE id = ?");
    s.Bind(1, folder_row);
    // Returns an empty text when the folder row does not exist.
    return s.Step() == SQLITE_ROW ? FolderEntryId(s.Int(0)) : std::u16string();
  }

  bool BumpChangeCount() {
    // If the change_count row is missing, the UPDATE changes nothing and still returns true.
    sqlite::Statement s(db, "UPDATE meta SET value = value + 1 WHERE key = 'change_count'");
    return s.Step() == SQLITE_DONE;
  }

  // Reads the columns shared by both classes; kNotFound / kWrongClass as the
  // public readers report them. Leaves the statement on the row.
  StoreResult SelectItem(sqlite::Statement& s, const std::u16string& entry_id, ItemClass wanted) {
    // The statement must select item_class as column 0 and take the row id as its only parameter.
    const auto row = ParseEntryId(entry_id, kItemTag);
    if (!row) return StoreResult::kNotFound;
    s.Bind(1, *row);
    const int rc = s.Step();
    if (rc == SQLITE_DONE) return StoreResult::kNotFound;
    if (rc != SQLITE_ROW) return StoreResult::kFailed;
    // For example, a contact's EntryID passed to ReadJournal yields kWrongClass.
    if (s.Int(0) != static_cast<std::int64_t>(wanted)) return StoreResult::kWrongClass;
    return StoreResult::kOk;
  }

  // Places a new item: the folder its caller named, else the default one.
  // Returns the folder row, or 0 when the named folder does not exist.
  std::int64_t TargetFolder(const std::u16string& folder_entry_id, FolderKind default_kind) {
    // An empty EntryID means the default folder of the given kind. A named folder that does not
    // exist gives 0.
    return folder_entry_id.empty() ? FolderRow(default_kind) : FolderRowFromEntryId(folder_entry_id);
  }

  // Inserts a row for a new item (of `item_class`, in `folder_row`) or
  // checks that an existing one is still there; then takes the item's next
  // modification time. *row is the item's row on success.
  StoreResult BeginSave(const std::u16string& entry_id, ItemClass item_class, std::int64_t folder_row,
                        std::int64_t* row, std::int64_t* modified) {
    std::int64_t previous = 0;
    if (entry_id.empty()) {
      // Reports a missing target folder before anything is inserted.
      if (folder_row == 0) return StoreResult::kNotFound;
      // Inserts a placeholder row with modified set to 0; the caller's UPDATE then writes the real
      // values.
      sqlite::Statement insert(db, "INSERT INTO items(folder_id, item_class, modified) VALUES(?, ?, 0)");
      insert.Bind(1, folder_row).Bind(2, static_cast<std::int64_t>(item_class));
      if (insert.Step() != SQLITE_DONE) return StoreResult::kFailed;
      *row = db.LastInsertRowId();
    } else {
      sqlite::Statement s(db, "SELECT item_class, modified FROM items WHERE id = ?");
      const StoreResult found = SelectItem(s, entry_id, item_class);
      if (found != StoreResult::kOk) return found;
      // Reads the item's last modification time, so the new time can be placed after it.
      previous = s.Int(1);
      *row = *ParseEntryId(entry_id, kItemTag);
    }
    *modified = std::max(NowSeconds(), previous + 1);
    return StoreResult::kOk;
  }
};

// Copies the StoreID into the public-side member so it can be read without Impl.
PimStore::PimStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) { store_id_ = impl_->store_id; }
PimStore::~PimStore() = default;

std::unique_ptr<PimStore> PimStore::Open(const std::filesystem::path& file, std::string* error) {
  auto impl = std::make_unique<Impl>();
  auto fail = [&](const std::string& why) -> std::unique_ptr<PimStore> {
    if (error != nullptr) *error = why + ": " + impl->db.LastMessage();
    return nullptr;
  };
  if (!impl->db.Open(file)) return fail("cannot open " + file.string());
  {
    // Several processes may create the file at once: the immediate
    // transaction lets one of them set it up while the others wait.
    sqlite::Transaction tx(impl->db);
    if (!tx.Began()) return fail("cannot lock " + file.string());
    // Runs the whole schema script each time; thanks to IF NOT EXISTS, nothing changes in a file
    // that is already set up.
    if (impl->db.Exec(kSchema) != SQLITE_OK) return fail("cannot create the schema");
    sqlite::Statement version(impl->db, "SELECT value FROM meta WHERE key = 'schema_version'");
    // An existing file must carry the expected version. A file with no version row is treated as
    // new and seeded.
    if (version.Step() == SQLITE_ROW) {
      if (version.Int(0) != kSchemaVersion) return fail("unknown schema version " + version.Text(0));
    } else {
      // Each new file gets a fresh GUID, so separate store files get different StoreIDs.
      const GUID guid = NewGuid();
      sqlite::Statement seed(impl->db,
                             "INSERT INTO meta(key, value) VALUES('schema_version', ?), ('store_id', ?), "
                             "('change_count', 0)");
      seed.Bind(1, static_cast<std::int64_t>(kSchemaVersion)).Bind(2, U8(StoreIdFromGuid(guid)));
      if (seed.Step() != SQLITE_DONE) return fail("cannot initialise the store");
      for (const DefaultFolder& folder : kDefaultFolders) {
        sqlite::Statement add(impl->db, "INSERT INTO folders(kind, name) VALUES(?, ?)");
        add.Bind(1, static_cast<std::int64_t>(folder.kind)).Bind(2, std::string_view(folder.name));
        if (add.Step() != SQLITE_DONE) return fail("cannot create the folders");
      }
    }
    // Reads the StoreID back in both cases, so a file made by another process gives the same ids
    // here.
    sqlite::Statement id(impl->db, "SELECT value FROM meta WHERE key = 'store_id'");
    if (id.Step() != SQLITE_ROW) return fail("the store has no StoreID");
    impl->store_id = U16(id.Text(0));
    if (!tx.Commit()) return fail("cannot commit the store's set-up");
  }
  return std::unique_ptr<PimStore>(new PimStore(std::move(impl)));
}

// Makes sure the desktop root exists first; on failure its message is left in *error.
std::unique_ptr<PimStore> PimStore::OpenInRoot(const std::filesystem::path& desktop_root, std::string* error) {
  if (!roots::EnsureDesktopRoot(desktop_root, error)) return nullptr;
  return Open(roots::DesktopPimFile(desktop_root), error);
}

// Builds the EntryID from the kind alone. A kind with no folder row gives kNotFound.
StoreResult PimStore::GetDefaultFolder(FolderKind kind, FolderInfo* folder) {
  sqlite::Statement s(impl_->db, "SELECT name FROM folders WHERE kind = ?");
  s.Bind(1, static_cast<std::int64_t>(kind));
  const int rc = s.Step();
  if (rc == SQLITE_DONE) return StoreResult::kNotFound;
  if (rc != SQLITE_ROW) return impl_->Fail(&last_error_);
  folder->kind = kind;
  folder->name = U16(s.Text(0));
  folder->entry_id = impl_->FolderEntryId(static_cast<std::int64_t>(kind));
  return StoreResult::kOk;
}

// An item EntryID does not parse with the folder tag, so it gives kNotFound here.
StoreResult PimStore::GetFolder(const std::u16string& entry_id, FolderInfo* folder) {
  const auto kind = impl_->ParseEntryId(entry_id, kFolderTag);
  if (!kind) return StoreResult::kNotFound;
  return GetDefaultFolder(static_cast<FolderKind>(*kind), folder);
}

StoreResult PimStore::ListItems(const std::u16string& folder_entry_id, std::vector<ItemRef>* items) {
  const std::int64_t folder = impl_->FolderRowFromEntryId(folder_entry_id);
  if (folder == 0) return StoreResult::kNotFound;
  // Ordering by id lists items in creation order, since AUTOINCREMENT ids keep rising. Items moved
  // to Deleted Items keep their ids, so that folder is also listed in creation order, not deletion
  // order.
  sqlite::Statement s(impl_->db, "SELECT id, item_class FROM items WHERE folder_id = ? ORDER BY id");
  s.Bind(1, folder);
  // The list is cleared only once the folder is found. A step error leaves the rows read so far in
  // place.
  items->clear();
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW)
    items->push_back(ItemRef{impl_->ItemEntryId(s.Int(0)), static_cast<ItemClass>(s.Int(1))});
  return rc == SQLITE_DONE ? StoreResult::kOk : impl_->Fail(&last_error_);
}

StoreResult PimStore::Locate(const std::u16string& entry_id, ItemRef* item, std::u16string* folder_entry_id) {
  const auto row = impl_->ParseEntryId(entry_id, kItemTag);
  if (!row) return StoreResult::kNotFound;
  sqlite::Statement s(impl_->db, "SELECT item_class, folder_id FROM items WHERE id = ?");
  s.Bind(1, *row);
  const int rc = s.Step();
  if (rc == SQLITE_DONE) return StoreResult::kNotFound;
  if (rc != SQLITE_ROW) return impl_->Fail(&last_error_);
  // The EntryID is rebuilt from the row, so a lower-case input comes back in upper case.
  item->entry_id = impl_->ItemEntryId(*row);
  item->item_class = static_cast<ItemClass>(s.Int(0));
  const std::int64_t folder = s.Int(1);
  // The folder is looked up only when the caller asks for it.
  if (folder_entry_id != nullptr) *folder_entry_id = impl_->FolderEntryIdOfRow(folder);
  return StoreResult::kOk;
}

StoreResult PimStore::ReadJournal(const std::u16string& entry_id, JournalItem* item) {
  sqlite::Statement s(impl_->db,
                      "SELECT item_class, folder_id, modified, subject, body, rtf, categories, companies, type, "
                      "importance, sensitivity, start, end_time, duration, outlook_version FROM items WHERE id = ?");
  const StoreResult found = impl_->SelectItem(s, entry_id, ItemClass::kJournal);
  // Only kFailed records a message. kNotFound and kWrongClass are returned without touching
  // last_error_.
  if (found == StoreResult::kFailed) return impl_->Fail(&last_error_);
  if (found != StoreResult::kOk) return found;
  const std::int64_t row = *impl_->ParseEntryId(entry_id, kItemTag);
  JournalItem read;
  read.entry_id = impl_->ItemEntryId(row);
  const std::int64_t folder = s.Int(1);
  read.last_modification_time = SecondsToDate(s.Int(2));
  read.subject = U16(s.Text(3));
  read.body = U16(s.Text(4));
  // A NULL rtf leaves rtf_compressed empty, and SaveJournal writes NULL for an empty one, so the
  // two round-trip.
  if (!s.IsNull(5)) read.rtf_compressed = s.Blob(5);
  read.categories = U16(s.Text(6));
  read.companies = U16(s.Text(7));
  read.type = U16(s.Text(8));
  read.importance = static_cast<std::int32_t>(s.Int(9));
  read.sensitivity = static_cast<std::int32_t>(s.Int(10));
  read.start = s.Double(11);
  read.end = s.Double(12);
  read.duration = static_cast<std::int32_t>(s.Int(13));
  read.outlook_version = U16(s.Text(14));
  read.folder_entry_id = impl_->FolderEntryIdOfRow(folder);

  // These loops stop at the first non-row step, so a step error shortens the lists instead of
  // failing the read.
  sqlite::Statement links(impl_->db, "SELECT contact_id FROM links WHERE item_id = ? ORDER BY position");
  links.Bind(1, row);
  while (links.Step() == SQLITE_ROW) read.links.push_back(impl_->ItemEntryId(links.Int(0)));
  sqlite::Statement recipients(impl_->db, "SELECT name FROM recipients WHERE item_id = ? ORDER BY position");
  recipients.Bind(1, row);
  while (recipients.Step() == SQLITE_ROW) read.recipients.push_back(U16(recipients.Text(0)));
  *item = std::move(read);
  // *item is assigned only on success; on every failure it stays as it was.
  return StoreResult::kOk;
}

StoreResult PimStore::ReadContact(const std::u16string& entry_id, Contact* contact) {
  sqlite::Statement s(impl_->db,
                      "SELECT item_class, folder_id, modified, file_as, company_name, full_name FROM items WHERE id = ?");
  const StoreResult found = impl_->SelectItem(s, entry_id, ItemClass::kContact);
  if (found == StoreResult::kFailed) return impl_->Fail(&last_error_);
  if (found != StoreResult::kOk) return found;
  Contact read;
  read.entry_id = impl_->ItemEntryId(*impl_->ParseEntryId(entry_id, kItemTag));
  const std::int64_t folder = s.Int(1);
  read.last_modification_time = SecondsToDate(s.Int(2));
  read.file_as = U16(s.Text(3));
  read.company_name = U16(s.Text(4));
  read.full_name = U16(s.Text(5));
  read.folder_entry_id = impl_->FolderEntryIdOfRow(folder);
  *contact = std::move(read);
  return StoreResult::kOk;
}

StoreResult PimStore::SaveJournal(JournalItem* item) {
  // Everything up to Commit shares this transaction: the new row, the update, the link and
  // recipient rows and the change count.
  sqlite::Transaction tx(impl_->db);
  if (!tx.Began()) return impl_->Fail(&last_error_);
  std::int64_t row = 0, modified = 0;
  // The folder matters only for a new item, because BeginSave uses it only when entry_id is empty.
  // Saving an existing item never moves it.
  const std::int64_t folder = impl_->TargetFolder(item->folder_entry_id, FolderKind::kJournal);
  StoreResult result = impl_->BeginSave(item->entry_id, ItemClass::kJournal, folder, &row, &modified);
  if (result == StoreResult::kFailed) return impl_->Fail(&last_error_);
  if (result != StoreResult::kOk) return result;

  // Links name contacts by EntryID; each must be a contact of this store.
  std::vector<std::int64_t> contact_rows;
  for (const std::u16string& link : item->links) {
    ItemRef ref;
    // A link that is missing, belongs to another store or names a journal item makes the whole
    // save return kNotFound.
    if (Locate(link, &ref) != StoreResult::kOk || ref.item_class != ItemClass::kContact) return StoreResult::kNotFound;
    contact_rows.push_back(*impl_->ParseEntryId(link, kItemTag));
  }

  sqlite::Statement update(impl_->db,
                           "UPDATE items SET modified = ?, subject = ?, body = ?, rtf = ?, categories = ?, "
                           "companies = ?, type = ?, importance = ?, sensitivity = ?, start = ?, end_time = ?, "
                           "duration = ?, outlook_version = ? WHERE id = ?");
  update.Bind(1, modified).Bind(2, U8(item->subject)).Bind(3, U8(item->body));
  // An empty RTF buffer is stored as NULL, not as a zero-length blob.
  if (item->rtf_compressed.empty()) update.BindNull(4);
  else update.BindBlob(4, item->rtf_compressed.data(), item->rtf_compressed.size());
  update.Bind(5, U8(item->categories)).Bind(6, U8(item->companies)).Bind(7, U8(item->type));
  update.Bind(8, static_cast<std::int64_t>(item->importance)).Bind(9, static_cast<std::int64_t>(item->sensitivity));
  update.Bind(10, item->start).Bind(11, item->end).Bind(12, static_cast<std::int64_t>(item->duration));
  update.Bind(13, U8(item->outlook_version)).Bind(14, row);
  if (update.Step() != SQLITE_DONE) return impl_->Fail(&last_error_);

  // Links and recipients are replaced entirely: the old rows are removed and the vectors are
  // inserted again with positions 0 to n-1.
  sqlite::Statement clear_links(impl_->db, "DELETE FROM links WHERE item_id = ?");
  sqlite::Statement clear_recipients(impl_->db, "DELETE FROM recipients WHERE item_id = ?");
  clear_links.Bind(1, row);
  clear_recipients.Bind(1, row);
  if (clear_links.Step() != SQLITE_DONE || clear_recipients.Step() != SQLITE_DONE) return impl_->Fail(&last_error_);
  for (size_t i = 0; i < contact_rows.size(); ++i) {
    sqlite::Statement add(impl_->db, "INSERT INTO links(item_id, position, contact_id) VALUES(?, ?, ?)");
    add.Bind(1, row).Bind(2, static_cast<std::int64_t>(i)).Bind(3, contact_rows[i]);
    if (add.Step() != SQLITE_DONE) return impl_->Fail(&last_error_);
  }
  for (size_t i = 0; i < item->recipients.size(); ++i) {
    sqlite::Statement add(impl_->db, "INSERT INTO recipients(item_id, position, name) VALUES(?, ?, ?)");
    add.Bind(1, row).Bind(2, static_cast<std::int64_t>(i)).Bind(3, U8(item->recipients[i]));
    if (add.Step() != SQLITE_DONE) return impl_->Fail(&last_error_);
  }
  // The change count is bumped inside the transaction, so it moves only when the save commits.
  if (!impl_->BumpChangeCount() || !tx.Commit()) return impl_->Fail(&last_error_);

  // Reads the folder back after the commit to report it; it is empty if the row has gone.
  sqlite::Statement where(impl_->db, "SELECT folder_id FROM items WHERE id = ?");
  where.Bind(1, row);
  // A new item learns its EntryID here, so saving it again updates the same row.
  item->entry_id = impl_->ItemEntryId(row);
  item->folder_entry_id = where.Step() == SQLITE_ROW ? impl_->FolderEntryIdOfRow(where.Int(0)) : std::u16string();
  item->last_modification_time = SecondsToDate(modified);
  return StoreResult::kOk;
}

// Follows the same steps as SaveJournal but writes only the contact columns; a contact has no
// links or recipients.
StoreResult PimStore::SaveContact(Contact* contact) {
  sqlite::Transaction tx(impl_->db);
  if (!tx.Began()) return impl_->Fail(&last_error_);
  std::int64_t row = 0, modified = 0;
  const std::int64_t folder = impl_->TargetFolder(contact->folder_entry_id, FolderKind::kContacts);
  const StoreResult result = impl_->BeginSave(contact->entry_id, ItemClass::kContact, folder, &row, &modified);
  if (result == StoreResult::kFailed) return impl_->Fail(&last_error_);
  if (result != StoreResult::kOk) return result;
  sqlite::Statement update(impl_->db,
                           "UPDATE items SET modified = ?, file_as = ?, company_name = ?, full_name = ? WHERE id = ?");
  update.Bind(1, modified).Bind(2, U8(contact->file_as)).Bind(3, U8(contact->company_name));
  update.Bind(4, U8(contact->full_name)).Bind(5, row);
  if (update.Step() != SQLITE_DONE || !impl_->BumpChangeCount() || !tx.Commit()) return impl_->Fail(&last_error_);

  sqlite::Statement where(impl_->db, "SELECT folder_id FROM items WHERE id = ?");
  where.Bind(1, row);
  contact->entry_id = impl_->ItemEntryId(row);
  contact->folder_entry_id = where.Step() == SQLITE_ROW ? impl_->FolderEntryIdOfRow(where.Int(0)) : std::u16string();
  contact->last_modification_time = SecondsToDate(modified);
  return StoreResult::kOk;
}

// Works for either item class, since the class is never checked.
StoreResult PimStore::Delete(const std::u16string& entry_id) {
  const auto row = impl_->ParseEntryId(entry_id, kItemTag);
  if (!row) return StoreResult::kNotFound;
  sqlite::Transaction tx(impl_->db);
  if (!tx.Began()) return impl_->Fail(&last_error_);
  const std::int64_t deleted_items = impl_->FolderRow(FolderKind::kDeletedItems);
  sqlite::Statement s(impl_->db, "SELECT folder_id FROM items WHERE id = ?");
  s.Bind(1, *row);
  const int rc = s.Step();
  if (rc == SQLITE_DONE) return StoreResult::kNotFound;
  if (rc != SQLITE_ROW) return impl_->Fail(&last_error_);
  // For example, an item in Journal is moved to Deleted Items. A second Delete with the same
  // EntryID finds it there and removes the row, with its links, its recipients and any links that
  // point to it.
  const bool already_deleted = s.Int(0) == deleted_items;
  sqlite::Statement change(impl_->db, already_deleted ? "DELETE FROM items WHERE id = ?"
                                                      : "UPDATE items SET folder_id = ? WHERE id = ?");
  if (already_deleted) change.Bind(1, *row);
  else change.Bind(1, deleted_items).Bind(2, *row);
  if (change.Step() != SQLITE_DONE || !impl_->BumpChangeCount() || !tx.Commit()) return impl_->Fail(&last_error_);
  return StoreResult::kOk;
}

std::int64_t PimStore::ChangeCount() {
  sqlite::Statement s(impl_->db, "SELECT value FROM meta WHERE key = 'change_count'");
  // Returns -1 when the change_count row is missing or the query fails.
  return s.Step() == SQLITE_ROW ? s.Int(0) : -1;
}

}  // namespace outlook
