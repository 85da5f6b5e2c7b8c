/*
 * Holds what one synchronization run shares: the categories database and the PIM application's
 * contacts items. Start acquires them in order, and on any failure End releases whatever was
 * acquired. The single run object is reached through CurrentRun.
 */
#include "devsync/sync_run.h"

#include "platform/com/activation.h"
#include "platform/pim/pim_registration.h"

namespace devsync {

SyncRun::~SyncRun() { End(); }

bool SyncRun::Start(UINT partner_bit) {
  // Releases any earlier run first, so Start can be called again without an End.
  End();
  partner_bit_ = partner_bit;
  categories_ = std::make_unique<DbCategories>();
  if (!categories_->Open(categories::kPropName, 0)) {
    categories_.reset();
    return false;
  }
  // The PIM's class object lives in the same process, as it did in ROM.
  pim::RegisterClassObject();
  bool ok = SUCCEEDED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp,
                                       reinterpret_cast<void**>(&app_)));
  ok = ok && SUCCEEDED(app_->Logon(0));
  // Recorded so that End calls Logoff only after a successful Logon.
  logged_on_ = ok;
  ok = ok && SUCCEEDED(app_->GetDefaultFolder(olFolderContacts, &folder_));
  ok = ok && SUCCEEDED(folder_->get_Items(&contacts_));
  if (!ok) {
    End();
    return false;
  }
  return true;
}

void SyncRun::End() {
  if (categories_ != nullptr) {
    categories_->CloseDb();
    categories_.reset();
  }
  // Released in reverse order of acquisition, with each pointer reset, so End can run twice; Start
  // and the destructor both call it.
  if (contacts_ != nullptr) contacts_->Release();
  contacts_ = nullptr;
  if (folder_ != nullptr) folder_->Release();
  folder_ = nullptr;
  if (app_ != nullptr) {
    if (logged_on_) app_->Logoff();
    app_->Release();
  }
  app_ = nullptr;
  logged_on_ = false;
}

SyncRun& CurrentRun() {
  // Allocated once and never deleted, so the destructor does not run at process exit.
  static SyncRun* run = new SyncRun();  // ended explicitly by InitObjType
  return *run;
}

}  // namespace devsync
