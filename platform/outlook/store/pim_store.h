// The desktop PIM's store: its folders, journal items and contacts, kept in
// the desktop root's pim.db (FORMAT.md beside this file has the schema).
//
// Every process working on a desktop root opens the same file: the PIM's
// object model, the mail API, the desktop-pim tool. Each write is one
// transaction, so another process sees either all of a save or none of it,
// and bumps the store's change counter (ChangeCount), which a process polls
// to learn that anyone on the root changed something.
//
// Identifiers are texts of upper-case hexadecimal digits: one StoreID for
// the whole store, an EntryID per folder and per item. An item keeps its
// EntryID for its whole life, also when Delete moves it to Deleted Items.
//
// Dates are automation dates (days since 30 December 1899, local time, no
// time-zone conversion), as the object model hands them out.
//
// A PimStore is used by one thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace outlook {

// The default folders, numbered as GetDefaultFolder numbers them.
enum class FolderKind { kDeletedItems = 3, kContacts = 10, kJournal = 11 };

enum class ItemClass { kJournal = 1, kContact = 2 };

// What a call reports. "Not found" is an ordinary answer; kFailed means the
// file could not be read or written (the reason is in LastError()).
enum class StoreResult { kOk, kNotFound, kWrongClass, kFailed };

struct FolderInfo {
  std::u16string entry_id;
  FolderKind kind = FolderKind::kJournal;
  std::u16string name;  // "Journal", "Contacts", "Deleted Items"
};

// One item of a folder's listing.
struct ItemRef {
  std::u16string entry_id;
  ItemClass item_class = ItemClass::kJournal;
};

struct JournalItem {
  std::u16string entry_id;         // empty until the first save
  std::u16string folder_entry_id;  // the folder holding it; empty: Journal
  std::u16string subject;
  std::u16string body;  // plain text
  // The rich body in its compressed RTF form, kept as given; empty when the
  // item has no rich body.
  std::vector<std::uint8_t> rtf_compressed;
  std::u16string categories;  // names separated by ", "
  std::u16string companies;
  std::u16string type;
  std::int32_t importance = 1;   // 0 low, 1 normal, 2 high
  std::int32_t sensitivity = 0;  // 0 normal .. 3 confidential
  double start = 0;
  double end = 0;
  std::int32_t duration = 0;  // minutes
  // Set by every save (read-only for callers).
  double last_modification_time = 0;
  std::u16string outlook_version = u"9.0";
  std::vector<std::u16string> links;       // EntryIDs of linked contacts, in order
  std::vector<std::u16string> recipients;  // recipient names, in order
};

struct Contact {
  std::u16string entry_id;         // empty until the first save
  std::u16string folder_entry_id;  // empty: Contacts
  std::u16string file_as;
  std::u16string company_name;
  std::u16string full_name;
  double last_modification_time = 0;
};

class PimStore {
 public:
  ~PimStore();
  PimStore(const PimStore&) = delete;
  PimStore& operator=(const PimStore&) = delete;

  // Opens the store file, creating it with its three folders and a fresh
  // StoreID when it is new. Returns null on failure with the reason in
  // *error (when error is not null).
  static std::unique_ptr<PimStore> Open(const std::filesystem::path& file, std::string* error = nullptr);
  // The store of a desktop root (pim.db in it); creates the root's folder
  // when missing.
  static std::unique_ptr<PimStore> OpenInRoot(const std::filesystem::path& desktop_root,
                                              std::string* error = nullptr);

  const std::u16string& StoreId() const { return store_id_; }

  StoreResult GetDefaultFolder(FolderKind kind, FolderInfo* folder);
  StoreResult GetFolder(const std::u16string& entry_id, FolderInfo* folder);

  // The items of a folder in the order they were first saved. An unknown
  // folder gives kNotFound.
  StoreResult ListItems(const std::u16string& folder_entry_id, std::vector<ItemRef>* items);
  // Which kind of item an EntryID names, and its folder.
  StoreResult Locate(const std::u16string& entry_id, ItemRef* item, std::u16string* folder_entry_id = nullptr);

  // kWrongClass when the EntryID names an item of the other class.
  StoreResult ReadJournal(const std::u16string& entry_id, JournalItem* item);
  StoreResult ReadContact(const std::u16string& entry_id, Contact* contact);

  // Writes the item: a new item (given the next EntryID, placed in its
  // folder or the default one) when entry_id is empty, else the item with
  // that EntryID (kNotFound when it is gone). On success the item's
  // entry_id, folder_entry_id and last_modification_time are updated.
  // LastModificationTime is the current local time in whole seconds, but
  // always at least one second after the item's previous value, so that two
  // saves in the same second still give two different times.
  // Links must name contacts of this store (kNotFound otherwise); a link to
  // a contact that is later removed for good is dropped.
  StoreResult SaveJournal(JournalItem* item);
  StoreResult SaveContact(Contact* contact);

  // Moves the item to Deleted Items; an item already there is removed for
  // good. kNotFound for an unknown EntryID.
  StoreResult Delete(const std::u16string& entry_id);

  // A number that grows with every committed write by any process on this
  // file; compare two readings to learn whether anything changed. Cheap
  // enough to poll. Returns -1 when the file cannot be read.
  std::int64_t ChangeCount();

  const std::string& LastError() const { return last_error_; }

 private:
  struct Impl;
  explicit PimStore(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
  std::u16string store_id_;
  std::string last_error_;
};

}  // namespace outlook
