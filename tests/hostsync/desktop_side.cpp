/*
 * Sets up and drives the desktop half of a sync test. Prepare binds the temporary root's registry,
 * creates two keys, optionally registers the PIM server, loads the provider library and runs its
 * DllRegisterServer. Start then creates the store by ProgID, initializes it and takes the Journal
 * folder and the handler. The item helpers work directly on the root's pim.db through a PimStore
 * opened on first use. Handle builds a serialized item handle, and ReadPieces and WritePieces run
 * Setup, GetPacket or SetPacket, then Reset on the handler. Handles passed through Keep are freed
 * in the destructor before the store is released.
 */
#include "tests/hostsync/desktop_side.h"

#include <dlfcn.h>

#include "hostsync/registration.h"
#include "platform/base/codepage.h"
#include "platform/base/roots.h"
#include "platform/com/activation.h"
#include "platform/outlook/mapi/compressed_rtf.h"
#include "platform/outlook/object_model/server_registration.h"
#include "platform/registry/registry.h"

namespace hostsync_test {
namespace {

// A failed ASSERT here returns only from this helper, so Prepare goes on after it. The key is
// closed at once because only its existence is needed.
void CreateKey(HKEY root, const char16_t* path) {
  HKEY key = 0;
  ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace

// Teardown order matters. Handles and the folder are freed through the store before it is
// released. CoFreeUnusedLibraries runs before dlclose, and the registry is unbound last.
DesktopSide::~DesktopSide() {
  if (store != nullptr) {
    for (desktop::HREPLITEM item : handles_) store->FreeObject(item);
    if (folder != nullptr) store->FreeObject(folder);
    store->Release();
  }
  pim_.reset();
  CoFreeUnusedLibraries();
  if (library_ != nullptr) dlclose(library_);
  if (registry_bound_) UnbindRegistry();
}

void DesktopSide::Prepare(bool with_pim) {
  // The desktop root is set before the registry file inside it is bound.
  roots::SetDesktopRoot(root.path());
  ASSERT_TRUE(roots::EnsureDesktopRoot(root.path()));
  ASSERT_TRUE(BindRegistryFile(roots::DesktopRegistryFile(root.path()), RegistryKind::kDesktop));
  registry_bound_ = true;
  CreateKey(HKEY_CLASSES_ROOT, u"CLSID");
  CreateKey(HKEY_LOCAL_MACHINE, hostsync::kSyncObjectsKey);
  if (with_pim) {
    ASSERT_TRUE(outlook::RegisterServer());
  }
  // The library is loaded with RTLD_LOCAL, so DllRegisterServer is reached only through dlsym
  // below.
  library_ = dlopen(HOSTSYNC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library_, nullptr) << dlerror();
  auto register_server = reinterpret_cast<HRESULT (*)()>(dlsym(library_, "DllRegisterServer"));
  ASSERT_NE(register_server, nullptr);
  ASSERT_EQ(register_server(), S_OK);
}

desktop::IReplStore* DesktopSide::NewStore() {
  CLSID clsid{};
  // The ProgID resolves only through the registration done in Prepare. On failure the EXPECTs let
  // the function go on and return null.
  EXPECT_EQ(CLSIDFromProgID(u"Orvan.Journal", &clsid), S_OK);
  desktop::IReplStore* created = nullptr;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, desktop::IID_IReplStore,
                             reinterpret_cast<void**>(&created)),
            S_OK);
  return created;
}

HRESULT DesktopSide::Start() {
  store = NewStore();
  if (store == nullptr) return E_FAIL;
  // The store reports through the recording notify. A result other than S_OK returns before folder
  // and handler are set, so both stay null.
  const HRESULT hr = store->Initialize(&notify, 0);
  if (hr != S_OK) return hr;
  IUnknown* unknown = nullptr;
  EXPECT_EQ(store->GetFolderInfo("Journal", &folder, &unknown), S_OK);
  // The handler answers IUnknown only; the manager takes it as the
  // handler interface it is.
  handler = static_cast<desktop::IReplObjHandler*>(unknown);
  return hr;
}

void DesktopSide::ReleaseRegistry() {
  if (registry_bound_) UnbindRegistry();
  registry_bound_ = false;
}

outlook::PimStore& DesktopSide::pim() {
  // Opened once and reused by every item helper after that.
  if (pim_ == nullptr) {
    std::string error;
    pim_ = outlook::PimStore::OpenInRoot(root.path(), &error);
    EXPECT_NE(pim_, nullptr) << error;
  }
  return *pim_;
}

std::string DesktopSide::JournalId() {
  outlook::FolderInfo journal;
  EXPECT_EQ(pim().GetDefaultFolder(outlook::FolderKind::kJournal, &journal), outlook::StoreResult::kOk);
  return WideToAnsi(journal.entry_id);
}

std::string DesktopSide::AddContact(const std::u16string& file_as, const std::u16string& company,
                                    const std::u16string& full_name) {
  outlook::Contact contact;
  contact.file_as = file_as;
  contact.company_name = company;
  contact.full_name = full_name;
  EXPECT_EQ(pim().SaveContact(&contact), outlook::StoreResult::kOk);
  // SaveContact fills in entry_id, which is returned converted with WideToAnsi.
  return WideToAnsi(contact.entry_id);
}

std::string DesktopSide::AddItem(outlook::JournalItem item, const std::string& rtf) {
  if (!rtf.empty()) {
    // The RTF text is compressed before it is stored. With an empty `rtf` the item keeps whatever
    // rtf_compressed it already had.
    const std::string stored = mapi::CompressRtf(rtf);
    item.rtf_compressed.assign(stored.begin(), stored.end());
  }
  EXPECT_EQ(pim().SaveJournal(&item), outlook::StoreResult::kOk);
  return WideToAnsi(item.entry_id);
}

outlook::JournalItem DesktopSide::Item(const std::string& entry_id) {
  outlook::JournalItem item;
  EXPECT_EQ(pim().ReadJournal(AnsiToWide(entry_id), &item), outlook::StoreResult::kOk) << entry_id;
  return item;
}

std::string DesktopSide::RtfOf(const std::string& entry_id) {
  const outlook::JournalItem item = Item(entry_id);
  // An item without a stored body gives an empty string without decoding.
  if (item.rtf_compressed.empty()) return {};
  const mapi::RtfDecodeResult decoded =
      mapi::DecompressRtf(std::string_view(reinterpret_cast<const char*>(item.rtf_compressed.data()),
                                     item.rtf_compressed.size()));
  // On a decode failure, the codec status description is attached to the test message.
  EXPECT_TRUE(decoded.ok()) << mapi::DescribeRtfCodecStatus(decoded.status);
  return decoded.text;
}

desktop::HREPLITEM DesktopSide::Handle(const std::string& entry_id) {
  // A handle as the store writes them: version 2, kind 1, the EntryID and
  // a time of 0; UpdateItem then gives it the item's own time.
  std::vector<BYTE> bytes = {2, 1, 0, 0, 0};
  // The EntryID length is stored as four bytes, low byte first; a 5-byte id gives 5, 0, 0, 0.
  const DWORD n = static_cast<DWORD>(entry_id.size());
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(n >> (8 * i)));
  bytes.insert(bytes.end(), entry_id.begin(), entry_id.end());
  // Eight zero bytes form the time of 0.
  bytes.resize(bytes.size() + 8, 0);
  desktop::HREPLITEM handle = store->BytesToObject(bytes.data(), static_cast<UINT>(bytes.size()));
  EXPECT_NE(handle, nullptr);
  store->UpdateItem(folder, handle, nullptr);
  return Keep(handle);
}

desktop::HREPLITEM DesktopSide::Keep(desktop::HREPLITEM item) {
  // Null is not stored, so the destructor frees only real handles.
  if (item != nullptr) handles_.push_back(item);
  return item;
}

std::vector<std::vector<BYTE>> DesktopSide::ReadPieces(desktop::HREPLITEM item, DWORD r, HRESULT* setup_result) {
  desktop::REPLSETUP setup;
  setup.fRead = TRUE;
  setup.hFolder = folder;
  setup.hItem = item;
  const HRESULT setup_hr = handler->Setup(&setup);
  // The Setup result is reported even when no piece is read.
  if (setup_result != nullptr) *setup_result = setup_hr;
  std::vector<std::vector<BYTE>> pieces;
  // The loop runs while the last call returned S_OK. A success code other than S_OK still keeps
  // its piece and then ends the loop. A failure ends it without keeping one.
  for (HRESULT hr = setup_hr; hr == S_OK;) {
    LPBYTE data = nullptr;
    DWORD size = 0;
    hr = handler->GetPacket(&data, &size, r);
    if (FAILED(hr)) break;
    pieces.emplace_back(data, data + size);
  }
  // Reset runs whether or not Setup succeeded.
  handler->Reset(&setup);
  return pieces;
}

HRESULT DesktopSide::WritePieces(const std::vector<std::vector<BYTE>>& pieces, desktop::HREPLITEM* item) {
  desktop::REPLSETUP setup;
  setup.hFolder = folder;
  setup.hItem = *item;
  HRESULT hr = handler->Setup(&setup);
  // Writing stops at the first result that is not S_OK. A failed Setup sends no piece.
  for (const std::vector<BYTE>& piece : pieces) {
    if (hr != S_OK) break;
    hr = handler->SetPacket(const_cast<LPBYTE>(piece.data()), static_cast<DWORD>(piece.size()));
  }
  // For a new item, the handle the handler put in setup.hItem is handed back and kept for freeing.
  if (*item == nullptr && setup.hItem != nullptr) *item = Keep(setup.hItem);
  handler->Reset(&setup);
  return hr;
}

}  // namespace hostsync_test
