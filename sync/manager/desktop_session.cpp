#include "sync/manager/desktop_session.h"

#include <cstdio>
#include <vector>

namespace sync_manager {

DesktopSession::~DesktopSession() = default;

std::unique_ptr<DesktopSession> DesktopSession::Start(desktop::IReplStore* store, const std::string& object_type,
                                                      std::function<void(const std::string&)> on_status,
                                                      std::string* error) {
  std::unique_ptr<DesktopSession> session(new DesktopSession(std::move(on_status)));
  const HRESULT hr = store->Initialize(session->notify_.GiveToStore(), 0);
  // From here the side owns the store's end: it tells the store it is done.
  session->side_ = std::make_unique<ReplStoreSide>(store, &session->notify_, object_type);
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  if (FAILED(hr)) {
    *error = std::string("the desktop store cannot reach the desktop PIM (") + code + ")";
    return nullptr;
  }
  // A store that reached its data names it by a store id.
  desktop::STOREINFO info;
  info.cbMaxStoreId = 0;
  store->GetStoreInfo(&info);
  if (info.cbStoreId == 0) {
    *error = "the desktop store reports no data store (is the desktop PIM there?)";
    return nullptr;
  }
  std::vector<BYTE> id(info.cbStoreId);
  info.cbMaxStoreId = info.cbStoreId;
  info.lpbStoreId = id.data();
  if (store->GetStoreInfo(&info) == S_OK && !id.empty())
    session->store_id_.assign(reinterpret_cast<const char*>(id.data()), id.size() - 1);
  return session;
}

}  // namespace sync_manager
