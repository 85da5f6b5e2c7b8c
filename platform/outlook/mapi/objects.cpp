// The store's objects: the message store, its folders (the root that holds
// them included), and messages with their compressed RTF body.
#include "platform/base/codepage.h"
#include "platform/outlook/mapi/mapi_internal.h"

namespace mapi_internal {
namespace {

using outlook::FolderInfo;
using outlook::FolderKind;
using outlook::ItemClass;
using outlook::PimStore;
using outlook::StoreResult;

// Display name that StoreRow gives the message store.
constexpr char16_t kStoreName[] = u"Personal Folders";

// Maps each store result to the HRESULT callers of these interfaces receive. For example,
// kWrongClass (an id naming the wrong kind of item) becomes MAPI_E_INVALID_ENTRYID. A value
// outside the four cases falls through to MAPI_E_CALL_FAILED.
HRESULT FromStoreResult(StoreResult result) {
  switch (result) {
    case StoreResult::kOk: return S_OK;
    case StoreResult::kNotFound: return MAPI_E_NOT_FOUND;
    case StoreResult::kWrongClass: return MAPI_E_INVALID_ENTRYID;
    case StoreResult::kFailed: return MAPI_E_CALL_FAILED;
  }
  return MAPI_E_CALL_FAILED;
}

// Shorthands that pair a tag with one of the Value kinds, so the row builders below stay one
// expression each.
Prop Binary(ULONG tag, std::vector<BYTE> bytes) { return Prop{tag, Value{std::move(bytes)}}; }
Prop Text(ULONG tag, std::u16string text) { return Prop{tag, Value{std::move(text)}}; }
Prop Number(ULONG tag, std::int32_t number) { return Prop{tag, Value{number}}; }

// Automation dates are local times; the property keeps them as they are.
Prop Time(ULONG tag, double date) {
  SYSTEMTIME st{};
  FILETIME ft{};
  // If the date cannot be converted, the property still appears, holding a zero FILETIME rather
  // than being left out.
  if (!VariantTimeToSystemTime(date, &st) || !SystemTimeToFileTime(&st, &ft)) ft = FILETIME{};
  return Prop{tag, Value{ft}};
}

// What the store supports; messages and folders answer it too.
Prop SupportMask() {
  // The store, contacts and journal items all report this same mask.
  const ULONG support = STORE_ENTRYID_UNIQUE | STORE_MODIFY_OK | STORE_CREATE_OK | STORE_NOTIFY_OK | STORE_RTF_OK |
                        STORE_RESTRICTION_OK;
  return Number(PR_STORE_SUPPORT_MASK, static_cast<std::int32_t>(support));
}

// MAPI_BEST_ACCESS counts as a request to write here. OpenStoreEntry still grants writing only
// when the connection allows it.
bool WantsWrite(ULONG flags) { return (flags & (MAPI_MODIFY | MAPI_BEST_ACCESS)) != 0; }

class Folder;
class Message;

// Everything a folder or message answers: GetProps over its row, and no
// other property opened.
template <class Derived, class Interface>
class PropObject : public ComObject<Derived, Interface> {
 public:
  // Builds a fresh row on every call through the derived class's Row, so each GetProps reads the
  // store again. The flags argument is ignored.
  HRESULT GetProps(LPSPropTagArray tags, ULONG, ULONG* count, LPSPropValue* props) override {
    PropRow row;
    if (const HRESULT hr = static_cast<Derived*>(this)->Row(&row); FAILED(hr)) return hr;
    return GetPropsOf(row, tags, count, props);
  }
  // The default for folders and the store: no property opens as an object. Message overrides this
  // for PR_RTF_COMPRESSED.
  HRESULT OpenProperty(ULONG, LPCIID, ULONG, ULONG, LPUNKNOWN* object) override {
    if (object != nullptr) *object = nullptr;
    return MAPI_E_NO_SUPPORT;
  }
  // A no-op that succeeds. Only Message has changes to write.
  HRESULT SaveChanges(ULONG) override { return S_OK; }

 protected:
  explicit PropObject(ConnectionPtr connection) : connection_(std::move(connection)) {}

  // Shared with every object and table opened from this one. It carries the store and whether
  // writing is allowed.
  ConnectionPtr connection_;
};

// The store and its folders open any entry of the store.
template <class Derived, class Interface>
class EntryOpener : public PropObject<Derived, Interface> {
 public:
  // Opening through the store or any folder goes through the same lookup, whatever folder it is
  // called on.
  HRESULT OpenEntry(ULONG cb, LPENTRYID entry_id, LPCIID iid, ULONG flags, ULONG* object_type,
                    LPUNKNOWN* object) override {
    return OpenStoreEntry(this->connection_, cb, entry_id, iid, flags, object_type, object);
  }

 protected:
  using PropObject<Derived, Interface>::PropObject;
};

// Rows for the root's hierarchy table, in this fixed order. A default folder the store does not
// report is skipped, not listed empty.
std::vector<PropRow> FolderRows(PimStore& store) {
  std::vector<PropRow> rows;
  for (const FolderKind kind : {FolderKind::kDeletedItems, FolderKind::kContacts, FolderKind::kJournal}) {
    FolderInfo info;
    if (store.GetDefaultFolder(kind, &info) != StoreResult::kOk) continue;
    std::vector<outlook::ItemRef> items;
    store.ListItems(info.entry_id, &items);
    rows.push_back({Binary(PR_ENTRYID, EntryIdBytes(info.entry_id)), Text(PR_DISPLAY_NAME, info.name),
                    Number(PR_OBJECT_TYPE, MAPI_FOLDER), Number(PR_CONTENT_COUNT, static_cast<int>(items.size()))});
  }
  return rows;
}

// PR_RTF_COMPRESSED is added only when the item has bytes for it. An item with an empty body
// therefore has no such property, and opening it for reading gives MAPI_E_NOT_FOUND.
PropRow JournalRow(const outlook::JournalItem& item) {
  PropRow row{Binary(PR_ENTRYID, EntryIdBytes(item.entry_id)), Text(PR_SUBJECT, item.subject),
              Text(PR_MESSAGE_CLASS, u"IPM.Activity"), Time(PR_LAST_MODIFICATION_TIME, item.last_modification_time),
              Number(PR_OBJECT_TYPE, MAPI_MESSAGE), SupportMask()};
  if (!item.rtf_compressed.empty()) row.push_back(Binary(PR_RTF_COMPRESSED, item.rtf_compressed));
  return row;
}

// The display name comes from the contact's file-as text. Contacts never carry an RTF body.
PropRow ContactRow(const outlook::Contact& contact) {
  return {Binary(PR_ENTRYID, EntryIdBytes(contact.entry_id)), Text(PR_DISPLAY_NAME, contact.file_as),
          Text(PR_MESSAGE_CLASS, u"IPM.Contact"), Time(PR_LAST_MODIFICATION_TIME, contact.last_modification_time),
          Number(PR_OBJECT_TYPE, MAPI_MESSAGE), SupportMask()};
}

// Returns no rows if listing fails. Any item that is not a journal item is read as a contact. An
// item that cannot be read is left out silently instead of failing the whole table.
std::vector<PropRow> ItemRows(PimStore& store, const std::u16string& folder_entry_id) {
  std::vector<PropRow> rows;
  std::vector<outlook::ItemRef> items;
  if (store.ListItems(folder_entry_id, &items) != StoreResult::kOk) return rows;
  for (const outlook::ItemRef& ref : items) {
    if (ref.item_class == ItemClass::kJournal) {
      outlook::JournalItem item;
      if (store.ReadJournal(ref.entry_id, &item) == StoreResult::kOk) rows.push_back(JournalRow(item));
    } else {
      outlook::Contact contact;
      if (store.ReadContact(ref.entry_id, &contact) == StoreResult::kOk) rows.push_back(ContactRow(contact));
    }
  }
  return rows;
}

// A folder of the store, or (with no FolderInfo) the root above them whose
// hierarchy table lists them.
class Folder final : public EntryOpener<Folder, IMAPIFolder> {
 public:
  // A null `info` makes this the root. A FolderInfo makes it one of the default folders.
  Folder(ConnectionPtr connection, std::optional<FolderInfo> info)
      : EntryOpener(std::move(connection)), info_(std::move(info)) {}

  bool Answers(REFIID iid) const {
    return iid == IID_IMAPIFolder || iid == IID_IMAPIContainer || iid == IID_IMAPIProp;
  }

  HRESULT Row(PropRow* row) {
    PimStore& store = *connection_->store;
    // The root's entry id is the subtree id built from the store id. It has an empty name and no
    // content count.
    if (!info_) {
      *row = {Binary(PR_ENTRYID, EntryIdBytes(SubtreeEntryId(store.StoreId()))), Text(PR_DISPLAY_NAME, u""),
              Number(PR_OBJECT_TYPE, MAPI_FOLDER)};
      return S_OK;
    }
    std::vector<outlook::ItemRef> items;
    // Listing is repeated here only to count the items. A folder that can no longer be listed
    // fails GetProps.
    if (const HRESULT hr = FromStoreResult(store.ListItems(info_->entry_id, &items)); FAILED(hr)) return hr;
    *row = {Binary(PR_ENTRYID, EntryIdBytes(info_->entry_id)), Text(PR_DISPLAY_NAME, info_->name),
            Number(PR_OBJECT_TYPE, MAPI_FOLDER), Number(PR_CONTENT_COUNT, static_cast<int>(items.size()))};
    return S_OK;
  }

  HRESULT GetContentsTable(ULONG, LPMAPITABLE* table) override {
    if (table == nullptr) return MAPI_E_INVALID_PARAMETER;
    // The root holds no messages, so its contents table is always empty.
    RowSource source = [] { return std::vector<PropRow>(); };
    if (info_) {
      // Captures the shared connection and the folder id by value, so the table keeps working
      // after this folder is released.
      source = [connection = connection_, folder = info_->entry_id] { return ItemRows(*connection->store, folder); };
    }
    *table = NewTable(connection_, std::move(source),
                      {PR_ENTRYID, PR_SUBJECT, PR_MESSAGE_CLASS, PR_LAST_MODIFICATION_TIME});
    return S_OK;
  }

  HRESULT GetHierarchyTable(ULONG, LPMAPITABLE* table) override {
    if (table == nullptr) return MAPI_E_INVALID_PARAMETER;
    RowSource source = [] { return std::vector<PropRow>(); };
    // Only the root lists folders. The default folders have no subfolders and return an empty
    // hierarchy table.
    if (!info_) source = [connection = connection_] { return FolderRows(*connection->store); };
    *table = NewTable(connection_, std::move(source), {PR_ENTRYID, PR_DISPLAY_NAME, PR_OBJECT_TYPE, PR_CONTENT_COUNT});
    return S_OK;
  }

 private:
  // Empty exactly for the root; Row and both table methods branch on it.
  std::optional<FolderInfo> info_;
};

// A property stream of a message: what Commit leaves becomes the message's
// value, which the message's SaveChanges writes to the store.
class PropertyStream final : public MemoryStream {
 public:
  PropertyStream(Message* message, std::string bytes, bool writable);
  ~PropertyStream() override;
  HRESULT Commit(DWORD flags) override;

 private:
  // Held with a reference from construction to destruction, so Commit can always reach the
  // message.
  Message* message_;
};

// A contact or journal item opened by entry id. RTF written through a property stream is kept in
// pending_rtf_ until SaveChanges. Row overlays it, so GetProps already shows the unsaved body.
class Message final : public PropObject<Message, IMessage> {
 public:
  Message(ConnectionPtr connection, std::u16string entry_id, ItemClass item_class, bool writable)
      : PropObject(std::move(connection)), entry_id_(std::move(entry_id)), class_(item_class), writable_(writable) {}

  bool Answers(REFIID iid) const { return iid == IID_IMessage || iid == IID_IMAPIProp; }

  HRESULT Row(PropRow* row) {
    PimStore& store = *connection_->store;
    if (class_ == ItemClass::kContact) {
      outlook::Contact contact;
      if (const HRESULT hr = FromStoreResult(store.ReadContact(entry_id_, &contact)); FAILED(hr)) return hr;
      *row = ContactRow(contact);
      return S_OK;
    }
    outlook::JournalItem item;
    if (const HRESULT hr = FromStoreResult(store.ReadJournal(entry_id_, &item)); FAILED(hr)) return hr;
    // Unsaved RTF replaces what the store holds, even when it is empty.
    if (pending_rtf_) item.rtf_compressed = *pending_rtf_;
    *row = JournalRow(item);
    return S_OK;
  }

  HRESULT OpenProperty(ULONG tag, LPCIID iid, ULONG, ULONG flags, LPUNKNOWN* object) override {
    if (object == nullptr) return MAPI_E_INVALID_PARAMETER;
    *object = nullptr;
    // Only PR_RTF_COMPRESSED opens, and only as IStream.
    if (tag != PR_RTF_COMPRESSED || iid == nullptr || !(*iid == IID_IStream)) return MAPI_E_NO_SUPPORT;
    const bool modify = (flags & (MAPI_MODIFY | MAPI_CREATE)) != 0;
    // A write request is checked against the message's access before the item class is looked at.
    if (modify && !writable_) return MAPI_E_NO_ACCESS;
    // Contacts have no RTF body. Reading one reports it missing, and creating one is refused.
    if (class_ != ItemClass::kJournal) return modify ? MAPI_E_NO_SUPPORT : MAPI_E_NOT_FOUND;
    std::string bytes;
    // With MAPI_CREATE the stream starts empty. Otherwise it starts with the current body (pending
    // or stored), and a journal item with no body gives MAPI_E_NOT_FOUND even when MAPI_MODIFY is
    // set.
    if ((flags & MAPI_CREATE) == 0) {
      PropRow row;
      if (const HRESULT hr = Row(&row); FAILED(hr)) return hr;
      const Prop* rtf = FindProp(row, PR_RTF_COMPRESSED);
      if (rtf == nullptr) return MAPI_E_NOT_FOUND;
      const auto& value = std::get<std::vector<BYTE>>(rtf->value);
      bytes.assign(value.begin(), value.end());
    }
    *object = static_cast<IStream*>(new PropertyStream(this, std::move(bytes), modify));
    return S_OK;
  }

  HRESULT SaveChanges(ULONG) override {
    // A read-only message refuses SaveChanges even when nothing is pending.
    if (!writable_) return MAPI_E_NO_ACCESS;
    // Nothing was committed through a stream, so there is nothing to write.
    if (!pending_rtf_) return S_OK;
    PimStore& store = *connection_->store;
    outlook::JournalItem item;
    if (const HRESULT hr = FromStoreResult(store.ReadJournal(entry_id_, &item)); FAILED(hr)) {
      // An item removed from the store since it was opened is reported as deleted, not as missing.
      return hr == MAPI_E_NOT_FOUND ? MAPI_E_OBJECT_DELETED : hr;
    }
    item.rtf_compressed = *pending_rtf_;
    if (const HRESULT hr = FromStoreResult(store.SaveJournal(&item)); FAILED(hr)) {
      return hr == MAPI_E_NOT_FOUND ? MAPI_E_OBJECT_DELETED : hr;
    }
    // Cleared only after the store accepts the item. After a failure the body stays pending, and a
    // later SaveChanges can retry.
    pending_rtf_.reset();
    return S_OK;
  }

  // Replaces any earlier pending body. Called from PropertyStream::Commit.
  void SetPendingRtf(const std::string& bytes) { pending_rtf_ = std::vector<BYTE>(bytes.begin(), bytes.end()); }

 private:
  std::u16string entry_id_;
  ItemClass class_;
  bool writable_;
  std::optional<std::vector<BYTE>> pending_rtf_;
};

// The stream reads or writes its own copy of the bytes. The message sees them only when Commit
// runs.
PropertyStream::PropertyStream(Message* message, std::string bytes, bool writable)
    : MemoryStream(std::move(bytes), writable), message_(message) {
  message_->AddRef();
}
PropertyStream::~PropertyStream() { message_->Release(); }

HRESULT PropertyStream::Commit(DWORD) {
  if (!writable_) return STG_E_ACCESSDENIED;
  // Hands over the whole buffer, whatever the stream's position. Nothing reaches the store until
  // the message's SaveChanges.
  message_->SetPendingRtf(bytes_);
  return S_OK;
}

// The message store. Its row comes from StoreRow, and OpenEntry comes from EntryOpener.
class MsgStore final : public EntryOpener<MsgStore, IMsgStore> {
 public:
  explicit MsgStore(ConnectionPtr connection) : EntryOpener(std::move(connection)) {}

  bool Answers(REFIID iid) const { return iid == IID_IMsgStore || iid == IID_IMAPIProp; }

  HRESULT Row(PropRow* row) {
    *row = StoreRow(*connection_->store);
    return S_OK;
  }
};

// Hands out `object` as `iid` (its natural interface when null).
HRESULT Hand(IUnknown* object, IUnknown* natural, LPCIID iid, LPUNKNOWN* out) {
  // A null iid returns the object with the reference it was created with.
  if (iid == nullptr) {
    *out = natural;
    return S_OK;
  }
  void* answer = nullptr;
  const HRESULT hr = object->QueryInterface(*iid, &answer);
  // The object's own reference is released whether or not QueryInterface succeeds. On success the
  // caller holds only the reference QueryInterface added, and on failure the object is not held
  // from here.
  object->Release();
  if (FAILED(hr)) return MAPI_E_INTERFACE_NOT_SUPPORTED;
  *out = static_cast<IUnknown*>(answer);
  return S_OK;
}

}  // namespace

// The single row of the session's message-store table, and the store's own GetProps row.
// PR_IPM_SUBTREE_ENTRYID names the root folder that OpenStoreEntry recognizes.
PropRow StoreRow(PimStore& store) {
  return {Binary(PR_ENTRYID, EntryIdBytes(store.StoreId())),
          Text(PR_DISPLAY_NAME, kStoreName),
          Prop{PR_DEFAULT_STORE, Value{true}},
          Number(PR_OBJECT_TYPE, MAPI_STORE),
          Binary(PR_IPM_SUBTREE_ENTRYID, EntryIdBytes(SubtreeEntryId(store.StoreId()))),
          SupportMask()};
}

IMsgStore* NewMsgStore(ConnectionPtr connection) { return new MsgStore(std::move(connection)); }

HRESULT OpenStoreEntry(const ConnectionPtr& connection, ULONG cb, LPENTRYID entry_id, LPCIID iid, ULONG flags,
                       ULONG* object_type, LPUNKNOWN* object) {
  if (object == nullptr || object_type == nullptr) return MAPI_E_INVALID_PARAMETER;
  *object = nullptr;
  *object_type = 0;
  // An explicit MAPI_MODIFY on a read-only connection is refused. MAPI_BEST_ACCESS instead falls
  // back to read-only on the next line.
  if ((flags & MAPI_MODIFY) != 0 && !connection->writable) return MAPI_E_NO_ACCESS;
  const bool writable = WantsWrite(flags) && connection->writable;
  PimStore& store = *connection->store;
  const std::u16string& store_id = store.StoreId();
  std::u16string id = EntryIdText(cb, entry_id);
  // An empty or missing entry id opens the root folder.
  if (id.empty()) id = SubtreeEntryId(store_id);
  // Every id of this store starts with the store id and is longer than it. The bare store id is
  // rejected here, as is an id from another store.
  if (id.size() <= store_id.size() || id.compare(0, store_id.size(), store_id) != 0) return MAPI_E_INVALID_ENTRYID;

  // For example, store id u"AB" gives root id u"AB000000000000".
  if (id == SubtreeEntryId(store_id)) {
    auto* folder = new Folder(connection, std::nullopt);
    *object_type = MAPI_FOLDER;
    return Hand(static_cast<IMAPIFolder*>(folder), static_cast<IMAPIFolder*>(folder), iid, object);
  }
  FolderInfo info;
  // Folders are tried first. Not-found and wrong-class answers fall through to a message lookup,
  // and only kFailed stops here.
  const StoreResult as_folder = store.GetFolder(id, &info);
  if (as_folder == StoreResult::kOk) {
    auto* folder = new Folder(connection, info);
    *object_type = MAPI_FOLDER;
    return Hand(static_cast<IMAPIFolder*>(folder), static_cast<IMAPIFolder*>(folder), iid, object);
  }
  if (as_folder == StoreResult::kFailed) return MAPI_E_CALL_FAILED;
  outlook::ItemRef item;
  if (const HRESULT hr = FromStoreResult(store.Locate(id, &item)); FAILED(hr)) return hr;
  // Locate supplies the item class, which decides whether Row reads a contact or a journal item.
  auto* message = new Message(connection, id, item.item_class, writable);
  *object_type = MAPI_MESSAGE;
  return Hand(static_cast<IMessage*>(message), static_cast<IMessage*>(message), iid, object);
}

}  // namespace mapi_internal
