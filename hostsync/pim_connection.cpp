/*
 * Attaches the provider to the PIM in two stages. First it uses automation: it joins a running
 * instance or starts one, then fetches the NameSpace and the journal folder's StoreID. Second it
 * uses the mail API: it logs on to the default profile and opens the default message store for
 * writing. An automation failure stops Attach, but a mail API failure only leaves store_ null. The
 * destructor tears these down in reverse order.
 */
#include "hostsync/pim_connection.h"

#include "hostsync/pim_members.h"
#include "platform/com/activation.h"
#include "platform/com/running_objects.h"
#include "hostsync/mapi_rows.h"
#include "platform/outlook/mapi/mapi_util.h"

namespace hostsync {
namespace {

// Default profile, extended interface, no mail.
constexpr ULONG kLogonFlags = MAPI_UNICODE | MAPI_TIMEOUT_SHORT | MAPI_NO_MAIL | MAPI_EXTENDED | MAPI_USE_DEFAULT;
// Pins the combined flag value, so a change to the list above breaks the build.
static_assert(kLogonFlags == 0x80108060);
constexpr ULONG kStoreOpenFlags = MDB_WRITE | MAPI_DEFERRED_ERRORS;

void Status(desktop::IReplNotify* notify, const char* text) {
  if (notify != nullptr) notify->SetStatusText(text);
}

}  // namespace

PimConnection::~PimConnection() {
  // The store is released before its session logs off, and MAPIUninitialize runs only if
  // MAPIInitialize succeeded.
  store_.Reset();
  if (session_) session_->Logoff(0, 0, 0);
  session_.Reset();
  if (mapi_initialized_) MAPIUninitialize();
}

HRESULT PimConnection::AttachApplication(desktop::IReplNotify* notify) {
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID(pim::kProgId, &clsid))) {
    Status(notify, "Microsoft Outlook Not Available...");
    return E_NOINTERFACE;
  }
  ComPtr<IUnknown> running;
  ComPtr<IDispatch> app;
  // When a running instance does not answer IDispatch, app stays null and no new instance is
  // created, so the result is E_NOINTERFACE.
  if (SUCCEEDED(GetActiveObject(clsid, nullptr, running.Out()))) {
    if (SUCCEEDED(running->QueryInterface(IID_IDispatch, app.OutVoid()))) {
      Status(notify, "Orvan Journal linking to Microsoft Outlook...");
    }
  } else {
    Status(notify, "Orvan Journal creating link to Microsoft Outlook...");
    // A newly created instance must be put in the running state; if OleRun fails the object is
    // dropped.
    if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, app.OutVoid())) &&
        FAILED(OleRun(app.get()))) {
      app.Reset();
    }
  }
  if (!app) return E_NOINTERFACE;
  app_ = Variant::Dispatch(app.get());
  return S_OK;
}

HRESULT PimConnection::Attach(desktop::IReplNotify* notify, PimCalls& calls) {
  if (HRESULT hr = AttachApplication(notify); FAILED(hr)) return hr;
  Variant journal;
  if (FAILED(calls.Call(app_, pim::dispid::kGetNamespace, {Variant(pim::kNamespaceType)}, &namespace_)) ||
      FAILED(calls.Call(namespace_, pim::dispid::kGetDefaultFolder, {Variant(pim::kJournalFolder)}, &journal)) ||
      FAILED(calls.GetAnsi(journal, pim::dispid::kStoreID, &journal_store_id_))) {
    return E_NOINTERFACE;
  }
  OpenMessageStore();
  return S_OK;
}

// The default store: the session's store table restricted to the row with
// PR_DEFAULT_STORE set, and its entry id. Failures leave the store closed.
void PimConnection::OpenMessageStore() {
  // Initialization is attempted again only until it succeeds, and it is uninitialized once, in the
  // destructor.
  if (!mapi_initialized_) mapi_initialized_ = SUCCEEDED(MAPIInitialize(nullptr));
  if (!mapi_initialized_) return;
  if (FAILED(MAPILogonEx(0, nullptr, nullptr, kLogonFlags, session_.Out()))) return;
  ComPtr<IMAPITable> stores;
  if (FAILED(session_->GetMsgStoresTable(0, stores.Out()))) return;
  SizedSPropTagArray(2, columns) = {2, {PR_DEFAULT_STORE, PR_ENTRYID}};
  SPropValue is_default{};
  is_default.ulPropTag = PR_DEFAULT_STORE;
  is_default.Value.b = 1;
  SRestriction restriction{};
  restriction.rt = RES_PROPERTY;
  restriction.res.resProperty = SPropertyRestriction{RELOP_EQ, PR_DEFAULT_STORE, &is_default};
  RowSet found;
  // Zero rows, or a row missing either column, leaves the store closed; lpProps[1] is the entry id
  // only because of the column order above.
  if (FAILED(HrQueryAllRows(stores.get(), reinterpret_cast<LPSPropTagArray>(&columns), &restriction, nullptr, 0,
                            &found.rows)) ||
      found.rows == nullptr || found.rows->cRows == 0 || found.rows->aRow[0].cValues < 2) {
    return;
  }
  const SPropValue& id = found.rows->aRow[0].lpProps[1];
  if (id.ulPropTag != PR_ENTRYID) return;
  session_->OpenMsgStore(0, id.Value.bin.cb, reinterpret_cast<LPENTRYID>(id.Value.bin.lpb), nullptr, kStoreOpenFlags,
                         store_.Out());
}

}  // namespace hostsync
