// The provider's link to the desktop PIM: its Application and NameSpace
// objects, the StoreID of the journal's store, and a mail API session with
// the default message store open for writing.
#pragma once

#include <string>

#include "hostsync/pim_calls.h"
#include "platform/com/com_ptr.h"
#include "platform/outlook/mapi/mapi.h"
#include "platform/sync/repl_desktop.h"

namespace hostsync {

class PimConnection {
 public:
  PimConnection() = default;
  PimConnection(const PimConnection&) = delete;
  PimConnection& operator=(const PimConnection&) = delete;
  // Logs the mail API session off.
  ~PimConnection();

  // Finds the PIM by its ProgID, joins its running instance or starts one,
  // and reads the journal's StoreID; then opens the default message store
  // through the mail API. Status texts go through notify (may be null).
  // E_NOINTERFACE when the PIM is not registered or its automation failed
  // (the failure is in calls.failure()); a mail API failure only leaves
  // MessageStoreOpen() false.
  HRESULT Attach(desktop::IReplNotify* notify, PimCalls& calls);

  const Variant& application() const { return app_; }
  const Variant& name_space() const { return namespace_; }
  const std::string& journal_store_id() const { return journal_store_id_; }
  // The default message store, null until it is open.
  IMsgStore* message_store() const { return store_.get(); }

 private:
  HRESULT AttachApplication(desktop::IReplNotify* notify);
  void OpenMessageStore();

  Variant app_;
  Variant namespace_;
  std::string journal_store_id_;
  bool mapi_initialized_ = false;
  ComPtr<IMAPISession> session_;
  ComPtr<IMsgStore> store_;
};

}  // namespace hostsync
