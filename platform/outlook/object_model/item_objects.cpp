// Journal items and contacts, and a journal item's recipients and links.
// An item object holds the item's values as read; setting a property
// changes them there, and Save (or Close(0)) writes them to the store.
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/base/wide_text.h"
#include "platform/outlook/object_model/objects_internal.h"

namespace outlook::internal {
namespace {

// Close's argument.
constexpr LONG kCloseSave = 0;
constexpr LONG kCloseDiscard = 1;
constexpr LONG kClosePromptForSave = 2;  // no one to ask: saves

// These overloads pick the store call by record type, which lets the CommonItemMember template run
// on both journal items and contacts.
StoreResult SaveRecord(PimStore& store, JournalItem* item) { return store.SaveJournal(item); }
StoreResult SaveRecord(PimStore& store, Contact* contact) { return store.SaveContact(contact); }
StoreResult ReadRecord(PimStore& store, const std::u16string& id, JournalItem* item) {
  return store.ReadJournal(id, item);
}
StoreResult ReadRecord(PimStore& store, const std::u16string& id, Contact* contact) {
  return store.ReadContact(id, contact);
}
// Used by Parent for a record that was never saved: the folder that a save puts a new record of
// this type in.
FolderKind DefaultFolderOf(const JournalItem&) { return FolderKind::kJournal; }
FolderKind DefaultFolderOf(const Contact&) { return FolderKind::kContacts; }

// The members every item has.
constexpr Member kItemMembers[] = {
    {dispid::kEntryID, u"EntryID", DISPATCH_PROPERTYGET, 0, 0},
    {dispid::kLastModificationTime, u"LastModificationTime", DISPATCH_PROPERTYGET, 0, 0},
    {dispid::kParent, u"Parent", DISPATCH_PROPERTYGET, 0, 0},
    {dispid::kSave, u"Save", DISPATCH_METHOD, 0, 0},
    {dispid::kClose, u"Close", DISPATCH_METHOD, 1, 1},
    {dispid::kDelete, u"Delete", DISPATCH_METHOD, 0, 0},
};

// The members every item has, followed by those of its class.
std::vector<Member> WithItemMembers(std::initializer_list<Member> own) {
  // The common members come first and the class's own follow, in the order given.
  std::vector<Member> members(std::begin(kItemMembers), std::end(kItemMembers));
  members.insert(members.end(), own.begin(), own.end());
  return members;
}
constexpr WORD kGetPut = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;

// Runs the members every item has on the item's record; DISP_E_MEMBERNOTFOUND
// for any other member.
template <class Record>
HRESULT CommonItemMember(DISPID id, Invocation& call, const SessionPtr& session, Record& record) {
  // The record is the item object's own copy of the values. Save and Close write that copy, and
  // Close(1) and Delete reread the store into it.
  PimStore& store = *session->store;
  const auto save = [&]() -> HRESULT {
    const StoreResult result = SaveRecord(store, &record);
    return result == StoreResult::kOk ? S_OK : RaiseStoreError(call, result, store);
  };
  switch (id) {
    case dispid::kEntryID: return call.ReturnText(record.entry_id);
    case dispid::kLastModificationTime: return call.ReturnDate(record.last_modification_time);
    case dispid::kParent: {
      // For a saved record, the parent is read from the store by the record's folder id on every
      // get.
      if (!record.folder_entry_id.empty()) return ReturnFolder(session, record.folder_entry_id, call);
      FolderInfo folder;  // not saved yet: the folder a save puts it in
      const StoreResult result = store.GetDefaultFolder(DefaultFolderOf(record), &folder);
      if (result != StoreResult::kOk) return RaiseStoreError(call, result, store);
      return call.ReturnObject(MakeFolder(session, folder));
    }
    case dispid::kSave: return save();
    // Modes 0 and 2 save, mode 1 discards, and any other mode raises. Discarding reloads the
    // stored copy, but an unsaved record, or one whose reread fails, keeps its edited values. The
    // object can still be used after Close.
    case dispid::kClose: {
      LONG mode = 0;
      if (HRESULT hr = call.Number(0, &mode); FAILED(hr)) return hr;
      if (mode == kCloseSave || mode == kClosePromptForSave) return save();
      if (mode != kCloseDiscard) return RaiseInvalid(call, u"Close takes 0 (save), 1 (discard) or 2.");
      if (!record.entry_id.empty()) {
        Record stored;
        if (ReadRecord(store, record.entry_id, &stored) == StoreResult::kOk) record = std::move(stored);
      }
      return S_OK;
    }
    // A record that was never saved cannot be deleted. The entry id is kept after a delete. If the
    // record can still be read, it was moved, and its folder id is updated so Parent shows the new
    // folder; if it can no longer be read, the record is left as it was.
    case dispid::kDelete: {
      if (record.entry_id.empty()) return RaiseInvalid(call, u"An item that was never saved cannot be deleted.");
      const StoreResult result = store.Delete(record.entry_id);
      if (result != StoreResult::kOk) return RaiseStoreError(call, result, store);
      // Now in Deleted Items, or gone for good when it was there already.
      Record moved;
      if (ReadRecord(store, record.entry_id, &moved) == StoreResult::kOk) record.folder_entry_id = moved.folder_entry_id;
      return S_OK;
    }
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

// What a journal item shares with its Recipients and Links collections.
struct JournalState {
  // The single copy of the journal values. The item object and every Recipients or Links
  // collection made from it read and edit this copy.
  JournalItem item;
};
using JournalStatePtr = std::shared_ptr<JournalState>;

// Reads a 1-based position from argument 0 and gives index = position - 1. For example, with size
// 2, position 2 gives index 1, while position 0 or 3 raises the bad-index error.
HRESULT CheckPosition(Invocation& call, size_t size, size_t* index) {
  LONG position = 0;
  if (HRESULT hr = call.Number(0, &position); FAILED(hr)) return hr;
  if (position < 1 || static_cast<size_t>(position) > size) return RaiseBadIndex(call);
  *index = static_cast<size_t>(position - 1);
  return S_OK;
}

class Recipient final : public Object {
 public:
  // Holds a copy of the name, so a Recipient is not tied to the list and stays the same after the
  // list changes.
  explicit Recipient(std::u16string name) : name_(std::move(name)) {}

 protected:
  MemberTable Members() const override {
    static constexpr Member kMembers[] = {{dispid::kName, u"Name", DISPATCH_PROPERTYGET, 0, 0}};
    return kMembers;
  }
  // Name is the only member, so Call returns the name without looking at the id.
  HRESULT Call(DISPID, Invocation& call) override { return call.ReturnText(name_); }

 private:
  std::u16string name_;
};

// A list of the journal item's values as a collection: Count, Item(i),
// Add, Remove(i). Changes reach the item's values at once and the store
// with the item's next save.
class ListCollection : public Object {
 public:
  // The list pointer chooses which vector of JournalItem this collection works on. add_id_ is the
  // dispid its Add answers to.
  ListCollection(JournalStatePtr state, std::vector<std::u16string> JournalItem::*list, DISPID add_id)
      : state_(std::move(state)), list_(list), add_id_(add_id) {}

 protected:
  HRESULT Call(DISPID id, Invocation& call) override {
    // A reference into the shared state, so every edit is seen at once by the item object and by
    // other collections on the same item.
    std::vector<std::u16string>& list = state_->item.*list_;
    size_t index = 0;
    // Add is tested before the switch because add_id_ is a runtime value and cannot be a case
    // label.
    if (id == add_id_) return Add(call, list);
    switch (id) {
      case dispid::kCount: return call.ReturnNumber(static_cast<LONG>(list.size()));
      case dispid::kItem:
        if (HRESULT hr = CheckPosition(call, list.size(), &index); FAILED(hr)) return hr;
        return call.ReturnObject(MakeElement(list[index]));
      case dispid::kRemove:
        if (HRESULT hr = CheckPosition(call, list.size(), &index); FAILED(hr)) return hr;
        // Later values move down one position. For example, after Remove(1) on three values, the
        // old second value is at position 1.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        return S_OK;
      default: return DISP_E_MEMBERNOTFOUND;
    }
  }

  // The object for one value of the list (new, with one reference).
  virtual IDispatch* MakeElement(const std::u16string& value) = 0;
  // The subclass reads and checks the argument, appends to the list it is given, and returns the
  // new element's object.
  virtual HRESULT Add(Invocation& call, std::vector<std::u16string>& list) = 0;

 private:
  JournalStatePtr state_;
  std::vector<std::u16string> JournalItem::*list_;
  DISPID add_id_;
};

class Recipients final : public ListCollection {
 public:
  explicit Recipients(JournalStatePtr state)
      : ListCollection(std::move(state), &JournalItem::recipients, dispid::kRecipientsAdd) {}

 protected:
  MemberTable Members() const override {
    static constexpr Member kMembers[] = {
        {dispid::kCount, u"Count", DISPATCH_PROPERTYGET, 0, 0},
        {dispid::kItem, u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, 1, 1},
        {dispid::kRecipientsAdd, u"Add", DISPATCH_METHOD, 1, 1},
        {dispid::kRemove, u"Remove", DISPATCH_METHOD, 1, 1},
    };
    return kMembers;
  }
  IDispatch* MakeElement(const std::u16string& name) override { return new Recipient(name); }
  HRESULT Add(Invocation& call, std::vector<std::u16string>& names) override {
    std::u16string name;
    if (HRESULT hr = call.Text(0, &name); FAILED(hr)) return hr;
    // An empty name is refused. A name already in the list is appended again.
    if (name.empty()) return RaiseInvalid(call, u"A recipient needs a name.");
    names.push_back(name);
    return call.ReturnObject(new Recipient(name));
  }
};

class Link final : public Object {
 public:
  Link(SessionPtr session, std::u16string contact_entry_id)
      : session_(std::move(session)), contact_entry_id_(std::move(contact_entry_id)) {}

 protected:
  MemberTable Members() const override {
    static constexpr Member kMembers[] = {{dispid::kLinkItem, u"Item", DISPATCH_PROPERTYGET, 0, 0}};
    return kMembers;
  }
  // Item reads the contact from the store on each call. A contact that has since been deleted
  // raises the error that ReturnItem gives.
  HRESULT Call(DISPID, Invocation& call) override { return ReturnItem(session_, contact_entry_id_, call); }

 private:
  SessionPtr session_;
  std::u16string contact_entry_id_;
};

class Links final : public ListCollection {
 public:
  Links(SessionPtr session, JournalStatePtr state)
      : ListCollection(std::move(state), &JournalItem::links, dispid::kLinksAdd), session_(std::move(session)) {}

 protected:
  MemberTable Members() const override {
    static constexpr Member kMembers[] = {
        {dispid::kCount, u"Count", DISPATCH_PROPERTYGET, 0, 0},
        {dispid::kItem, u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, 1, 1},
        {dispid::kLinksAdd, u"Add", DISPATCH_METHOD, 1, 1},
        {dispid::kRemove, u"Remove", DISPATCH_METHOD, 1, 1},
    };
    return kMembers;
  }
  IDispatch* MakeElement(const std::u16string& contact_entry_id) override {
    return new Link(session_, contact_entry_id);
  }
  // Links a saved contact of this store; linking it twice keeps one link.
  HRESULT Add(Invocation& call, std::vector<std::u16string>& links) override {
    // The contact must be saved in this store: its EntryID has to be non-empty and must locate as
    // a contact. An unsaved contact, with an empty id, is refused.
    IDispatch* contact = nullptr;
    if (HRESULT hr = call.Object(0, &contact); FAILED(hr)) return hr;
    std::u16string entry_id;
    ItemRef ref;
    if (FAILED(EntryIdOf(contact, &entry_id)) || entry_id.empty() ||
        session_->store->Locate(entry_id, &ref) != StoreResult::kOk || ref.item_class != ItemClass::kContact)
      return RaiseInvalid(call, u"Only a saved contact can be linked.");
    // The id stored is the one from the store's ItemRef, and that same id is used for the
    // duplicate check.
    if (std::find(links.begin(), links.end(), ref.entry_id) == links.end()) links.push_back(ref.entry_id);
    return call.ReturnObject(new Link(session_, ref.entry_id));
  }

 private:
  SessionPtr session_;
};

class JournalItemObject final : public Object {
 public:
  // The state belongs to this item object. Recipients and Links hold it through shared_ptr, so the
  // values outlive the item object while any collection is still alive.
  JournalItemObject(SessionPtr session, JournalItem item)
      : session_(std::move(session)), state_(std::make_shared<JournalState>()) {
    state_->item = std::move(item);
  }

 protected:
  MemberTable Members() const override {
    // The vector is built once, on the first Members call, and shared by every journal item
    // object.
    static const std::vector<Member> kMembers = WithItemMembers({
      {dispid::kSubject, u"Subject", kGetPut, 0, 0},
      {dispid::kBody, u"Body", kGetPut, 0, 0},
      {dispid::kCategories, u"Categories", kGetPut, 0, 0},
      {dispid::kCompanies, u"Companies", kGetPut, 0, 0},
      {dispid::kType, u"Type", kGetPut, 0, 0},
      {dispid::kImportance, u"Importance", kGetPut, 0, 0},
      {dispid::kSensitivity, u"Sensitivity", kGetPut, 0, 0},
      {dispid::kStart, u"Start", kGetPut, 0, 0},
      {dispid::kEnd, u"End", kGetPut, 0, 0},
      {dispid::kDuration, u"Duration", kGetPut, 0, 0},
      {dispid::kOutlookVersion, u"OutlookVersion", kGetPut, 0, 0},
      {dispid::kRecipients, u"Recipients", DISPATCH_PROPERTYGET, 0, 0},
      {dispid::kLinks, u"Links", DISPATCH_PROPERTYGET, 0, 0},
    });
    return kMembers;
  }

  HRESULT Call(DISPID id, Invocation& call) override {
    JournalItem& item = state_->item;
    switch (id) {
      case dispid::kSubject: return TextProperty(call, &item.subject);
      case dispid::kBody: return TextProperty(call, &item.body);
      case dispid::kCategories: return TextProperty(call, &item.categories);
      case dispid::kCompanies: return TextProperty(call, &item.companies);
      case dispid::kType: return TextProperty(call, &item.type);
      case dispid::kImportance: return NumberProperty(call, &item.importance);
      case dispid::kSensitivity: return NumberProperty(call, &item.sensitivity);
      case dispid::kStart: return DateProperty(call, &item.start);
      case dispid::kEnd: return DateProperty(call, &item.end);
      case dispid::kDuration: return NumberProperty(call, &item.duration);
      case dispid::kOutlookVersion: return TextProperty(call, &item.outlook_version);
      // Each get returns a new collection over the same state, so edits made through any of them
      // reach the item.
      case dispid::kRecipients: return call.ReturnObject(new Recipients(state_));
      case dispid::kLinks:
        // Links came with version 9.0; an item of an earlier version has none.
        if (item.outlook_version != u"9.0") return DISP_E_MEMBERNOTFOUND;
        return call.ReturnObject(new Links(session_, state_));
      // The common members run on the same shared item, so Save writes the edits made through its
      // collections as well.
      default: return CommonItemMember(id, call, session_, item);
    }
  }

 private:
  SessionPtr session_;
  JournalStatePtr state_;
};

class ContactObject final : public Object {
 public:
  // Holds the contact's values directly, since no collection shares them.
  ContactObject(SessionPtr session, Contact contact) : session_(std::move(session)), contact_(std::move(contact)) {}

 protected:
  MemberTable Members() const override {
    static const std::vector<Member> kMembers = WithItemMembers({
      {dispid::kFileAs, u"FileAs", kGetPut, 0, 0},
      {dispid::kCompanyName, u"CompanyName", kGetPut, 0, 0},
      {dispid::kFullName, u"FullName", kGetPut, 0, 0},
    });
    return kMembers;
  }

  HRESULT Call(DISPID id, Invocation& call) override {
    switch (id) {
      case dispid::kFileAs: return TextProperty(call, &contact_.file_as);
      case dispid::kCompanyName: return TextProperty(call, &contact_.company_name);
      case dispid::kFullName: return TextProperty(call, &contact_.full_name);
      default: return CommonItemMember(id, call, session_, contact_);
    }
  }

 private:
  SessionPtr session_;
  Contact contact_;
};

}  // namespace

IDispatch* MakeJournalItem(SessionPtr session, JournalItem item) {
  return new JournalItemObject(std::move(session), std::move(item));
}

IDispatch* MakeContact(SessionPtr session, Contact contact) {
  return new ContactObject(std::move(session), std::move(contact));
}

}  // namespace outlook::internal
