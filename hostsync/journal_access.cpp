#include "hostsync/journal_access.h"

#include <cstdio>

#include "hostsync/provider_identity.h"
#include "platform/base/codepage.h"
#include "platform/base/message_box.h"

namespace hostsync {
namespace {

constexpr HRESULT kMapiNotFound = static_cast<HRESULT>(0x8004010Fu);
constexpr HRESULT kCallRejected = static_cast<HRESULT>(0x80010005u);

class UnpluggedAccess final : public JournalAccess {
 public:
  HRESULT Attach(desktop::IReplNotify* notify) override {
    if (notify != nullptr) notify->SetStatusText("Microsoft Outlook Not Available...");
    return E_NOINTERFACE;
  }
  bool MessageStoreOpen() const override { return false; }
  std::string JournalStoreId() const override { return {}; }
  HRESULT JournalFolderId(std::string*) override { return E_NOTIMPL; }
  HRESULT CountItems(const std::string&, DWORD*) override { return E_NOTIMPL; }
  HRESULT ItemAt(const std::string&, DWORD, ItemStamp*) override { return E_NOTIMPL; }
  HRESULT OpenItem(const std::string&, const std::string&, ItemStamp*) override { return E_NOTIMPL; }
  HRESULT ReadItem(const std::string&, const std::string&, JournalItemFields*) override { return E_NOTIMPL; }
  HRESULT ReadFilterFacts(const std::string&, const std::string&, FilterFacts*) override { return E_NOTIMPL; }
  HRESULT PrepareContacts() override { return E_NOTIMPL; }
  HRESULT WriteItem(const std::string&, const std::string&, const JournalItemFields&, ItemStamp*) override {
    return E_NOTIMPL;
  }
  HRESULT DeleteItem(const std::string&, const std::string&) override { return E_NOTIMPL; }
  HRESULT WatchFolder(std::function<void()>, DWORD*) override { return E_NOTIMPL; }
  void Unwatch(DWORD) override {}
  const AccessFailure& LastFailure() const override { return failure_; }

 private:
  AccessFailure failure_;
};

}  // namespace

std::unique_ptr<JournalAccess> MakeJournalAccess() { return std::make_unique<UnpluggedAccess>(); }

void ShowAccessFailure(HRESULT code, const AccessFailure& failure) {
  if (code == kMapiNotFound || code == kCallRejected || code == E_NOTIMPL) return;
  char fallback[64];
  std::snprintf(fallback, sizeof fallback, "Error 0x%08X", static_cast<unsigned>(code));
  const std::string text = failure.description.empty() ? std::string(fallback) : failure.description;
  MessageBoxW(0, AnsiToWide(text).c_str(), AnsiToWide(kMessageCaption).c_str(), MB_OK);
}

}  // namespace hostsync
