// The application object and its namespace: the way in to the folders and
// items of the desktop root's store.
#include <atomic>

#include "platform/base/codepage.h"
#include "platform/base/roots.h"
#include "platform/base/wide_text.h"
#include "platform/com/running_objects.h"
#include "platform/outlook/object_model/objects_internal.h"

namespace outlook::internal {
namespace {

// Counts the objects alive in the process. CountObject changes it and LiveObjectCount reads it,
// and std::atomic keeps updates from different threads from racing.
std::atomic<long> g_live_objects{0};

// Its GetDefaultFolder and ID lookups share the session with every folder and item they return, so
// all of them use one store.
class Namespace final : public Object {
 public:
  explicit Namespace(SessionPtr session) : session_(std::move(session)) {}

 protected:
  MemberTable Members() const override {
    static constexpr Member kMembers[] = {
        {dispid::kGetDefaultFolder, u"GetDefaultFolder", DISPATCH_METHOD, 1, 1},
        {dispid::kGetFolderFromID, u"GetFolderFromID", DISPATCH_METHOD, 1, 2},
        {dispid::kGetItemFromID, u"GetItemFromID", DISPATCH_METHOD, 1, 2},
    };
    return kMembers;
  }

  HRESULT Call(DISPID id, Invocation& call) override {
    // Only the deleted-items, contacts and journal numbers are accepted. Any other number raises
    // an invalid-argument error before the store is touched, and an accepted number goes to the
    // store as a FolderKind.
    if (id == dispid::kGetDefaultFolder) {
      LONG number = 0;
      if (HRESULT hr = call.Number(0, &number); FAILED(hr)) return hr;
      if (number != kFolderDeletedItems && number != kFolderContacts && number != kFolderJournal)
        return RaiseInvalid(call, u"There is no default folder of that number.");
      FolderInfo folder;
      const StoreResult result = session_->store->GetDefaultFolder(static_cast<FolderKind>(number), &folder);
      if (result != StoreResult::kOk) return RaiseStoreError(call, result, *session_->store);
      return call.ReturnObject(MakeFolder(session_, folder));
    }
    // GetFolderFromID and GetItemFromID both take an entry id and an optional store id. A store id
    // that names another store raises not found without any lookup, and an empty one counts as
    // this store's. The dispid then chooses whether a folder or an item is returned.
    std::u16string entry_id, store_id;
    if (HRESULT hr = call.Text(0, &entry_id); FAILED(hr)) return hr;
    if (call.Has(1)) {
      if (HRESULT hr = call.Text(1, &store_id); FAILED(hr)) return hr;
    }
    if (!IsOwnStore(*session_->store, store_id)) return RaiseNotFound(call);
    return id == dispid::kGetFolderFromID ? ReturnFolder(session_, entry_id, call)
                                          : ReturnItem(session_, entry_id, call);
  }

 private:
  SessionPtr session_;
};

// Created stopped; OleRun makes it the running object of its class in this
// process, until it goes away.
class Application final : public Object, public IRunnableObject {
 public:
  explicit Application(SessionPtr session) : session_(std::move(session)) {}
  // The cookie is nonzero only after Run has registered the object, so the destructor revokes
  // exactly the registration that Run made.
  ~Application() override {
    if (cookie_ != 0) RevokeActiveObject(cookie_, nullptr);
  }

  // Object and IRunnableObject both declare IUnknown's methods. These overrides send all three to
  // Object, so the class has one reference count and one QueryInterface.
  HRESULT QueryInterface(REFIID iid, void** object) override { return Object::QueryInterface(iid, object); }
  ULONG AddRef() override { return Object::AddRef(); }
  ULONG Release() override { return Object::Release(); }

  HRESULT GetRunningClass(CLSID* clsid) override {
    if (clsid == nullptr) return E_INVALIDARG;
    *clsid = CLSID_DesktopPimApplication;
    return S_OK;
  }
  // A second Run after a successful one returns S_OK and does not register again.
  HRESULT Run(void*) override {
    if (cookie_ != 0) return S_OK;
    // Weak: the table must not keep the application alive after its last
    // client lets go; the destructor revokes the entry.
    return RegisterActiveObject(static_cast<IDispatch*>(this), CLSID_DesktopPimApplication, ACTIVEOBJECT_WEAK,
                                &cookie_);
  }
  // True from a successful Run until the object is destroyed.
  BOOL IsRunning() override { return cookie_ != 0; }

 protected:
  // Adds IRunnableObject to the interfaces the object gives out and refuses every other one. The
  // AddRef is the reference the caller now owns.
  HRESULT QueryMore(REFIID iid, void** object) override {
    if (iid != IID_IRunnableObject) return Refuse(object);
    *object = static_cast<IRunnableObject*>(this);
    AddRef();
    return S_OK;
  }

  MemberTable Members() const override {
    static constexpr Member kMembers[] = {
        {dispid::kGetNamespace, u"GetNamespace", DISPATCH_METHOD, 1, 1},
        {dispid::kCreateItem, u"CreateItem", DISPATCH_METHOD, 1, 1},
    };
    return kMembers;
  }

  HRESULT Call(DISPID id, Invocation& call) override {
    // The namespace type is compared without case, so "mapi" is accepted too. Each call returns a
    // new Namespace on the same session.
    if (id == dispid::kGetNamespace) {
      std::u16string type;
      if (HRESULT hr = call.Text(0, &type); FAILED(hr)) return hr;
      if (!EqualsNoCase(type, u"MAPI")) return RaiseInvalid(call, u"The only namespace is \"MAPI\".");
      return call.ReturnObject(MakeNamespace(session_));
    }
    // CreateItem returns an empty record that exists only in the object until it is saved. The
    // kinds it accepts are the two that the error text names.
    LONG kind = 0;
    if (HRESULT hr = call.Number(0, &kind); FAILED(hr)) return hr;
    if (kind == kJournalItem) return call.ReturnObject(MakeJournalItem(session_, JournalItem{}));
    if (kind == kContactItem) return call.ReturnObject(MakeContact(session_, Contact{}));
    return RaiseInvalid(call, u"Only journal items (4) and contacts (2) can be created.");
  }

 private:
  SessionPtr session_;
  DWORD cookie_ = 0;
};

}  // namespace

// The delta may be negative, for an object going away.
void CountObject(long delta) { g_live_objects += delta; }

IDispatch* MakeNamespace(SessionPtr session) { return new Namespace(std::move(session)); }

HRESULT ReturnFolder(const SessionPtr& session, const std::u16string& entry_id, Invocation& call) {
  FolderInfo folder;
  const StoreResult result = session->store->GetFolder(entry_id, &folder);
  if (result != StoreResult::kOk) return RaiseStoreError(call, result, *session->store);
  return call.ReturnObject(MakeFolder(session, folder));
}

// Locate finds the item's class. A journal item is read as a journal item and any other class is
// read as a contact. When any step fails, its result goes to RaiseStoreError; for example, a
// Locate that gives kNotFound raises the not-found error.
HRESULT ReturnItem(const SessionPtr& session, const std::u16string& entry_id, Invocation& call) {
  PimStore& store = *session->store;
  ItemRef ref;
  StoreResult result = store.Locate(entry_id, &ref);
  if (result == StoreResult::kOk && ref.item_class == ItemClass::kJournal) {
    JournalItem item;
    result = store.ReadJournal(entry_id, &item);
    if (result == StoreResult::kOk) return call.ReturnObject(MakeJournalItem(session, std::move(item)));
  } else if (result == StoreResult::kOk) {
    Contact contact;
    result = store.ReadContact(entry_id, &contact);
    if (result == StoreResult::kOk) return call.ReturnObject(MakeContact(session, std::move(contact)));
  }
  return RaiseStoreError(call, result, store);
}

// kFailed becomes E_FAIL, carrying the store's last error converted from UTF-8. Every other result
// that isn't kOk becomes the not-found error.
HRESULT RaiseStoreError(Invocation& call, StoreResult result, const PimStore& store) {
  if (result == StoreResult::kFailed)
    return call.Raise(E_FAIL, u"The desktop PIM's store cannot be used: " + Utf8ToWide(store.LastError()));
  return RaiseNotFound(call);
}

HRESULT RaiseNotFound(Invocation& call) {
  return call.Raise(MAPI_E_NOT_FOUND, u"The operation failed. An object could not be found.");
}

HRESULT RaiseBadIndex(Invocation& call) { return call.Raise(DISP_E_BADINDEX, u"Array index out of bounds."); }

HRESULT RaiseInvalid(Invocation& call, std::u16string_view what) { return call.Raise(E_INVALIDARG, what); }

// An empty store id counts as this store, so callers may leave it out. Any other id must equal
// this store's id, ignoring case.
bool IsOwnStore(const PimStore& store, const std::u16string& store_id) {
  return store_id.empty() || EqualsNoCase(store_id, store.StoreId());
}

// Reads the EntryID property through a late-bound property get, so it works on any dispatch object
// that answers that dispid. A value that isn't a string gives DISP_E_TYPEMISMATCH, and a null BSTR
// gives an empty id. VariantClear runs on every path, which frees the BSTR.
HRESULT EntryIdOf(IDispatch* item, std::u16string* entry_id) {
  VARIANT value;
  VariantInit(&value);
  DISPPARAMS none;
  HRESULT hr = item->Invoke(dispid::kEntryID, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
  if (SUCCEEDED(hr) && value.vt != VT_BSTR) hr = DISP_E_TYPEMISMATCH;
  if (SUCCEEDED(hr)) entry_id->assign(value.bstrVal == nullptr ? u"" : value.bstrVal, SysStringLen(value.bstrVal));
  VariantClear(&value);
  return hr;
}

// One member serves both get and put: a put copies argument 0 into the field, and a get returns
// the field.
HRESULT TextProperty(Invocation& call, std::u16string* field) {
  return call.IsPut() ? call.Text(0, field) : call.ReturnText(*field);
}

// On a put, the field is written only after the argument converts, so a failed put leaves the old
// value in place.
HRESULT NumberProperty(Invocation& call, std::int32_t* field) {
  if (!call.IsPut()) return call.ReturnNumber(*field);
  LONG value = 0;
  const HRESULT hr = call.Number(0, &value);
  if (SUCCEEDED(hr)) *field = value;
  return hr;
}

HRESULT DateProperty(Invocation& call, double* field) {
  if (!call.IsPut()) return call.ReturnDate(*field);
  return call.Date(0, field);
}

}  // namespace outlook::internal

namespace outlook {

// When no store can be opened in the desktop root, the call returns E_FAIL and creates no object.
// QueryInterface adds the caller's reference and Release drops the creation reference, so if
// QueryInterface fails the object is destroyed and *object stays null.
HRESULT CreateApplication(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  auto session = std::make_shared<internal::Session>();
  session->store = PimStore::OpenInRoot(roots::DesktopRoot());
  if (session->store == nullptr) return E_FAIL;
  IDispatch* app = new internal::Application(std::move(session));
  const HRESULT hr = app->QueryInterface(iid, object);
  app->Release();
  return hr;
}

long LiveObjectCount() { return internal::g_live_objects.load(); }

}  // namespace outlook
