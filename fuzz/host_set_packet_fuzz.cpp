// Feeds random piece sequences to the desktop object handler's SetPacket, the
// way packets from the device arrive, and checks that an item is written
// only when exactly the bytes the header announced have arrived.
//
// Input: pieces, each a 2-byte little-endian length followed by that many
// bytes (cut at the input's end).
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "hostsync/journal_object_handler.h"
#include "hostsync/journal_store.h"

namespace {

// Accepts every write and counts them; nothing else is asked of it here.
class CountingAccess final : public hostsync::JournalAccess {
 public:
  explicit CountingAccess(int& writes) : writes_(writes) {}
  HRESULT Attach(desktop::IReplNotify*) override { return S_OK; }
  bool MessageStoreOpen() const override { return false; }
  std::string JournalStoreId() const override { return {}; }
  HRESULT JournalFolderId(std::string*) override { return E_NOTIMPL; }
  HRESULT CountItems(const std::string&, DWORD*) override { return E_NOTIMPL; }
  HRESULT ItemAt(const std::string&, DWORD, hostsync::ItemStamp*) override { return E_NOTIMPL; }
  HRESULT OpenItem(const std::string&, const std::string&, hostsync::ItemStamp*) override { return E_NOTIMPL; }
  HRESULT ReadItem(const std::string&, const std::string&, hostsync::JournalItemFields*) override {
    return E_NOTIMPL;
  }
  HRESULT ReadFilterFacts(const std::string&, const std::string&, hostsync::FilterFacts*) override {
    return E_NOTIMPL;
  }
  HRESULT PrepareContacts() override { return S_OK; }
  HRESULT WriteItem(const std::string&, const std::string&, const hostsync::JournalItemFields&,
                    hostsync::ItemStamp* written) override {
    ++writes_;
    written->entry_id = "00";
    return S_OK;
  }
  HRESULT DeleteItem(const std::string&, const std::string&) override { return E_NOTIMPL; }
  HRESULT WatchFolder(std::function<void()>, DWORD*) override { return E_NOTIMPL; }
  void Unwatch(DWORD) override {}
  const hostsync::AccessFailure& LastFailure() const override { return failure_; }

 private:
  int& writes_;
  hostsync::AccessFailure failure_;
};

int g_writes = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  auto* store = new hostsync::JournalStore(nullptr, std::make_unique<CountingAccess>(g_writes));
  IUnknown* unknown = nullptr;
  desktop::HREPLFLD folder = nullptr;
  store->GetFolderInfo("Journal", &folder, &unknown);
  auto* handler = static_cast<hostsync::JournalObjectHandler*>(unknown);
  desktop::REPLSETUP setup;
  setup.hFolder = folder;
  handler->Setup(&setup);

  std::uint64_t announced = 0;  // the header's total of the object being received
  std::uint64_t fed = 0;        // bytes of that object fed so far
  size_t at = 0;
  while (at + 2 <= size) {
    size_t length = data[at] | (data[at + 1] << 8);
    at += 2;
    if (length > size - at) length = size - at;
    if (fed == 0 && length >= 4) {
      announced = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (std::uint64_t(data[at + 3]) << 24);
    }
    const int before = g_writes;
    const HRESULT hr = handler->SetPacket(const_cast<BYTE*>(data + at), static_cast<DWORD>(length));
    at += length;
    fed += length;
    if (g_writes != before && fed != announced) std::abort();  // written before or past its end
    if (hr == RERR_BAD_OBJECT || g_writes != before) {
      fed = 0;  // the next piece starts a new object
      if (setup.hItem != nullptr) {
        store->FreeObject(setup.hItem);
        setup.hItem = nullptr;
      }
    }
  }
  handler->Reset(&setup);
  if (setup.hItem != nullptr) store->FreeObject(setup.hItem);
  store->FreeObject(folder);
  store->Inner()->Release();
  return 0;
}
