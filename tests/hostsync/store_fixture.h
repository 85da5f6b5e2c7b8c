// A JournalStore over the in-memory journal, and a sync manager's notify
// interface that records what the store tells it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostsync/journal_store.h"
#include "platform/base/message_box.h"
#include "tests/hostsync/fake_journal_access.h"

namespace hostsync_test {

// Stands in for the sync manager's notify interface. It refuses every other interface and records
// each call in a vector the tests read; its reference count never deletes the object.
class RecordingNotify final : public desktop::IReplNotify {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT SetStatusText(LPCSTR text) override {
    status_texts.emplace_back(text);
    return S_OK;
  }
  HRESULT GetWindow(UINT flags, HWND* window) override {
    window_queries.push_back(flags);
    *window = manager_window;
    return S_OK;
  }
  HRESULT OnItemNotify(UINT code, LPCSTR prog_id, LPCSTR object_type, desktop::HREPLITEM item, ULONG) override {
    // Each notice is recorded as "code progid type", followed by "item" or "-" depending on
    // whether an item handle came with it.
    item_notes.push_back(std::to_string(code) + " " + prog_id + " " + object_type + (item == nullptr ? " -" : " item"));
    return S_OK;
  }
  // A given result pointer is cleared, and the call returns device_answer, so a test chooses what
  // the device query reports.
  HRESULT QueryDevice(UINT code, void** result) override {
    device_queries.push_back(code);
    if (result != nullptr) *result = nullptr;
    return device_answer;
  }

  ULONG refs = 1;
  HRESULT device_answer = S_OK;
  std::vector<std::string> status_texts;
  std::vector<std::string> item_notes;
  std::vector<UINT> device_queries;
  HWND manager_window = 0;  // what GetWindow answers
  std::vector<UINT> window_queries;
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Message boxes are recorded and answered with IDOK, so no box waits for input. TearDown
    // removes the responder.
    Testing::SetMessageBoxResponder([this](const MessageBoxRequest& r) {
      boxes_.push_back(r);
      return IDOK;
    });
    // The store is created without an outer object and reads the in-memory PIM state pim_ through
    // the fake access.
    store_ = new hostsync::JournalStore(nullptr, std::make_unique<FakeJournalAccess>(pim_));
  }
  void TearDown() override {
    // Handles are freed through the store before the store's own IUnknown is released, since
    // FreeObject is a call on the store.
    for (desktop::HREPLOBJ object : handles_) store_->FreeObject(object);
    store_->Inner()->Release();
    Testing::SetMessageBoxResponder({});
  }

  // Initializes the store (attached unless the PIM is made absent first).
  HRESULT Attach() { return store_->Initialize(&notify_, 0); }
  // A folder handle from GetFolderInfo, freed at the end of the test.
  desktop::HREPLFLD Folder() {
    desktop::HREPLFLD folder = nullptr;
    IUnknown* handler = nullptr;
    EXPECT_EQ(store_->GetFolderInfo("Journal", &folder, &handler), S_OK);
    return Keep(folder);
  }
  desktop::HREPLOBJ Keep(desktop::HREPLOBJ object) {
    if (object != nullptr) handles_.push_back(object);
    return object;
  }
  desktop::HREPLITEM ItemFor(const std::string& entry_id) {
    // The handle carries the stored item's last_modified. The map's operator[] adds an empty item
    // when entry_id is not there.
    return Keep((new hostsync::ItemHandle(entry_id, pim_.items[entry_id].fields.last_modified))->AsObject());
  }

  FakeJournalAccess::State pim_;
  RecordingNotify notify_;
  hostsync::JournalStore* store_ = nullptr;
  std::vector<desktop::HREPLOBJ> handles_;
  std::vector<MessageBoxRequest> boxes_;
};

}  // namespace hostsync_test
