// A desktop root with a PIM store, a mail API session on it, and the steps
// every mail API test takes to reach the default store and its folders.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/roots.h"
#include "platform/outlook/mapi/mapi.h"
#include "platform/outlook/mapi/mapi_util.h"
#include "platform/outlook/store/pim_store.h"
#include "tests/support/temp_root.h"

namespace mapi_testing {

// Releases an interface pointer when it goes.
template <class T>
struct Ref {
  T* p = nullptr;
  Ref() = default;
  explicit Ref(T* object) : p(object) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Reset(); }
  void Reset() {
    if (p != nullptr) p->Release();
    p = nullptr;
  }
  // For a call that hands out a new pointer: the old one is released first.
  T** operator&() {
    Reset();
    return &p;
  }
  T* operator->() const { return p; }
  T* get() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

// Frees a row set when it goes.
struct Rows {
  LPSRowSet p = nullptr;
  ~Rows() { FreeProws(p); }
  LPSRowSet* operator&() {
    FreeProws(p);
    p = nullptr;
    return &p;
  }
  LPSRowSet operator->() const { return p; }
};

inline std::vector<BYTE> BytesOf(const SPropValue& value) {
  return std::vector<BYTE>(value.Value.bin.lpb, value.Value.bin.lpb + value.Value.bin.cb);
}

// The bytes of a PIM EntryID text, as the mail API's ids carry them.
inline std::vector<BYTE> IdBytes(const std::u16string& hex) {
  std::string text(hex.begin(), hex.end());
  std::vector<BYTE> bytes(text.size() / 2);
  EXPECT_TRUE(FBinFromHex(text.data(), bytes.data()));
  return bytes;
}

inline LPENTRYID AsEntryId(std::vector<BYTE>& bytes) { return reinterpret_cast<LPENTRYID>(bytes.data()); }

class MapiTest : public ::testing::Test {
 protected:
  // The logon flags the synchronization provider passes.
  static constexpr ULONG kProviderLogonFlags = 0x80108060;

  void SetUp() override {
    roots::SetDesktopRoot(root_.path());
    std::string error;
    pim_ = outlook::PimStore::OpenInRoot(root_.path(), &error);
    ASSERT_NE(pim_, nullptr) << error;
  }

  std::u16string AddJournal(const std::u16string& subject, std::vector<std::uint8_t> rtf = {}) {
    outlook::JournalItem item;
    item.subject = subject;
    item.rtf_compressed = std::move(rtf);
    EXPECT_EQ(pim_->SaveJournal(&item), outlook::StoreResult::kOk);
    return item.entry_id;
  }

  std::u16string FolderId(outlook::FolderKind kind) {
    outlook::FolderInfo folder;
    EXPECT_EQ(pim_->GetDefaultFolder(kind, &folder), outlook::StoreResult::kOk);
    return folder.entry_id;
  }

  // Logs on and opens the default store as the provider does: the store
  // table restricted to PR_DEFAULT_STORE == TRUE, its entry id, OpenMsgStore.
  void OpenDefaultStore(ULONG store_flags = MDB_WRITE | MAPI_DEFERRED_ERRORS) {
    ASSERT_EQ(MAPILogonEx(0, nullptr, nullptr, kProviderLogonFlags, &session_), S_OK);
    Ref<IMAPITable> stores;
    ASSERT_EQ(session_->GetMsgStoresTable(0, &stores), S_OK);
    SizedSPropTagArray(2, columns) = {2, {PR_DEFAULT_STORE, PR_ENTRYID}};
    SPropValue is_default{};
    is_default.ulPropTag = PR_DEFAULT_STORE;
    is_default.Value.b = 1;
    SRestriction restriction{};
    restriction.rt = RES_PROPERTY;
    restriction.res.resProperty = SPropertyRestriction{RELOP_EQ, PR_DEFAULT_STORE, &is_default};
    Rows rows;
    ASSERT_EQ(HrQueryAllRows(stores.get(), reinterpret_cast<LPSPropTagArray>(&columns), &restriction, nullptr, 0,
                             &rows),
              S_OK);
    ASSERT_EQ(rows->cRows, 1u);
    ASSERT_EQ(rows->aRow[0].lpProps[1].ulPropTag, PR_ENTRYID);
    const SBinary& id = rows->aRow[0].lpProps[1].Value.bin;
    ASSERT_EQ(session_->OpenMsgStore(0, id.cb, reinterpret_cast<LPENTRYID>(id.lpb), nullptr, store_flags, &store_),
              S_OK);
  }

  // Opens a folder or message of the default store by its PIM EntryID.
  template <class T>
  HRESULT Open(const std::u16string& entry_id, ULONG flags, Ref<T>& out, ULONG* type = nullptr) {
    std::vector<BYTE> bytes = IdBytes(entry_id);
    ULONG object_type = 0;
    IUnknown* object = nullptr;
    const HRESULT hr = store_->OpenEntry(static_cast<ULONG>(bytes.size()), AsEntryId(bytes), nullptr, flags,
                                         &object_type, &object);
    out.Reset();
    out.p = static_cast<T*>(object);
    if (type != nullptr) *type = object_type;
    return hr;
  }

  testing_support::TempRoot root_;
  std::unique_ptr<outlook::PimStore> pim_;
  Ref<IMAPISession> session_;
  Ref<IMsgStore> store_;
};

}  // namespace mapi_testing
