/*
 * Implements the application object and the folder objects it hands out. Logon opens a Session and
 * keeps it in a shared pointer; each Folder, collection and item made afterwards holds its own
 * reference to that Session, so Logoff's Close reaches all of them. GetDefaultFolder maps three
 * folder numbers to an item kind, and a Folder turns that kind into a collection through
 * MakeFolderItems.
 */
#include "platform/pim/application.h"

#include <memory>
#include <new>

#include "platform/pim/collections.h"
#include "platform/pim/com_object.h"
#include "platform/pim/items.h"
#include "platform/pim/session.h"

namespace pim::internal {
namespace {

class Folder final : public ComObject<IFolder> {
 public:
  Folder(std::shared_ptr<Session> session, ItemKind kind) : session_(std::move(session)), kind_(kind) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IFolder) return Answer(object);
    return Refuse(object);
  }

  HRESULT get_Items(IPOutlookItemCollection** items) override {
    if (items == nullptr) return E_INVALIDARG;
    *items = nullptr;
    // A Folder can outlive Logoff through its shared Session; once Close has run, is_open is false
    // and no collection is made.
    if (!session_->is_open()) return E_FAIL;
    return MakeFolderItems(session_, kind_, items);
  }

 private:
  std::shared_ptr<Session> session_;
  ItemKind kind_;
};

class Application final : public ComObject<IPOutlookApp> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPOutlookApp) return Answer(object);
    return Refuse(object);
  }

  HRESULT Logon(HWND) override {
    // A second Logon keeps the open session, so folders and items already handed out stay on it.
    if (session_ != nullptr && session_->is_open()) return S_OK;
    std::shared_ptr<Session> session;
    if (const HRESULT hr = Session::Open(&session); FAILED(hr)) return hr;
    session_ = std::move(session);
    return S_OK;
  }

  HRESULT Logoff() override {
    // Close runs before the reset because other objects share this Session and keep it alive;
    // closing it is what makes their later calls fail.
    if (session_ != nullptr) session_->Close();
    session_.reset();
    return S_OK;
  }

  HRESULT GetDefaultFolder(int folder, IFolder** result) override {
    if (result == nullptr) return E_INVALIDARG;
    *result = nullptr;
    ItemKind kind;
    switch (folder) {
      case olFolderContacts: kind = ItemKind::kContact; break;
      case olFolderCalendar: kind = ItemKind::kAppointment; break;
      case olFolderTasks: kind = ItemKind::kTask; break;
      default: return E_INVALIDARG;
    }
    // The folder number is checked first, so an unsupported number gives E_INVALIDARG even while
    // logged off.
    if (session_ == nullptr) return E_FAIL;
    auto* made = new (std::nothrow) Folder(session_, kind);
    if (made == nullptr) return E_OUTOFMEMORY;
    *result = made;
    return S_OK;
  }

  HRESULT GetItemFromOid(CEOID oid, IUnknown** item) override {
    if (item == nullptr) return E_INVALIDARG;
    *item = nullptr;
    // Zero is the identifier Add gives an item not yet in the store, so it names no record here.
    if (oid == 0) return E_INVALIDARG;
    if (session_ == nullptr) return E_FAIL;
    ItemKind kind;
    ItemValues values;
    if (const HRESULT hr = session_->Load(oid, &kind, &values); FAILED(hr)) return hr;
    return MakeItem(session_, kind, oid, std::move(values), item);
  }

 private:
  std::shared_ptr<Session> session_;  // null while not logged on
};

}  // namespace

HRESULT MakeApplication(REFIID iid, void** object) {
  auto* app = new (std::nothrow) Application();
  if (app == nullptr) return E_OUTOFMEMORY;
  const HRESULT hr = app->QueryInterface(iid, object);
  // Release drops this function's own reference, leaving the one a successful QueryInterface gave
  // the caller.
  app->Release();
  return hr;
}

}  // namespace pim::internal
