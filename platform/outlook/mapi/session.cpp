// Logon and the session: the desktop's one profile, whose one message store
// is the desktop root's PIM store.
#include <atomic>

#include "platform/base/roots.h"
#include "platform/outlook/mapi/mapi_internal.h"

namespace mapi_internal {
namespace {

// The library keeps no process state that needs setting up; the count only
// pairs MAPIInitialize with MAPIUninitialize.
std::atomic<int> initialize_count{0};

// Serves the single store opened at logon. After Logoff it refuses new tables and stores, but
// objects already handed out keep their own connections.
class Session final : public ComObject<Session, IMAPISession> {
 public:
  explicit Session(std::shared_ptr<outlook::PimStore> store) : store_(std::move(store)) {}

  bool Answers(REFIID iid) const { return iid == IID_IMAPISession; }

  HRESULT GetMsgStoresTable(ULONG, LPMAPITABLE* table) override {
    if (table == nullptr) return MAPI_E_INVALID_PARAMETER;
    *table = nullptr;
    // Each call builds its own read-only connection, and the table lists exactly one store row.
    if (logged_off_) return MAPI_E_CALL_FAILED;
    auto connection = std::make_shared<Connection>(Connection{store_, false});
    *table = NewTable(connection, [store = store_] { return std::vector<PropRow>{StoreRow(*store)}; },
                      {PR_ENTRYID, PR_DISPLAY_NAME, PR_DEFAULT_STORE, PR_OBJECT_TYPE});
    return S_OK;
  }

  HRESULT OpenMsgStore(ULONG_PTR, ULONG cb, LPENTRYID entry_id, LPCIID iid, ULONG flags, LPMDB* store) override {
    if (store == nullptr || entry_id == nullptr || cb == 0) return MAPI_E_INVALID_PARAMETER;
    *store = nullptr;
    if (logged_off_) return MAPI_E_CALL_FAILED;
    // The entry id must be exactly this store's id, compared as hex text.
    if (EntryIdText(cb, entry_id) != store_->StoreId()) return MAPI_E_INVALID_ENTRYID;
    if (iid != nullptr && !(*iid == IID_IMsgStore || *iid == IID_IMAPIProp || *iid == IID_IUnknown)) {
      return MAPI_E_INTERFACE_NOT_SUPPORTED;
    }
    // Either flag makes the store writable. Without them, OpenStoreEntry refuses MAPI_MODIFY.
    const bool writable = (flags & (MDB_WRITE | MAPI_BEST_ACCESS)) != 0;
    *store = NewMsgStore(std::make_shared<Connection>(Connection{store_, writable}));
    return S_OK;
  }

  HRESULT Logoff(ULONG_PTR, ULONG, ULONG) override {
    logged_off_ = true;
    return S_OK;
  }

 private:
  std::shared_ptr<outlook::PimStore> store_;
  bool logged_off_ = false;
};

}  // namespace
}  // namespace mapi_internal

HRESULT MAPIInitialize(void*) {
  // The count changes nothing else. MAPILogonEx does not check it.
  ++mapi_internal::initialize_count;
  return S_OK;
}

void MAPIUninitialize() {
  // Extra MAPIUninitialize calls leave the count at zero.
  if (mapi_internal::initialize_count > 0) --mapi_internal::initialize_count;
}

HRESULT MAPILogonEx(ULONG_PTR, LPTSTR profile_name, LPTSTR, ULONG flags, LPMAPISESSION* session) {
  if (session == nullptr) return MAPI_E_INVALID_PARAMETER;
  *session = nullptr;
  // Without MAPI_USE_DEFAULT a profile name is required, but its text is not used. Any name opens
  // the same desktop store.
  if ((flags & MAPI_USE_DEFAULT) == 0 && profile_name == nullptr) return MAPI_E_LOGON_FAILED;
  std::shared_ptr<outlook::PimStore> store = outlook::PimStore::OpenInRoot(roots::DesktopRoot());
  if (!store) return MAPI_E_LOGON_FAILED;
  *session = new mapi_internal::Session(std::move(store));
  return S_OK;
}
