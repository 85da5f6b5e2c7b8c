// The options dialog's PIM in memory: numbered contacts in FileAs order,
// the Categories text of each journal item, a count of every call, and a
// failure that can be switched on.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "hostsync/options/options_pim.h"

namespace hostsync_test {

class FakeOptionsPim final : public hostsync::OptionsPim {
 public:
  // Contacts "Contact 000", "Contact 001", ... of companies "Firm 000", ...
  // with EntryIDs "E000", "E001", ...
  static hostsync::ContactRef Numbered(int n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", n);
    return {std::string("E") + digits, std::string("Contact ") + digits, std::string("Firm ") + digits};
  }
  void AddNumberedContacts(int count) {
    for (int i = 0; i < count; ++i) contacts.push_back(Numbered(i));
  }

  HRESULT ContactCount(DWORD* count) override {
    ++calls;
    *count = 0;
    if (failure != S_OK) return Fail();
    *count = static_cast<DWORD>(contacts.size());
    return S_OK;
  }
  HRESULT ContactAt(DWORD position, hostsync::ContactRef* contact) override {
    ++calls;
    ++rows_read;
    *contact = hostsync::ContactRef();
    if (failure != S_OK) return Fail();
    if (position < 1 || position > contacts.size()) return static_cast<HRESULT>(0x8002000Bu);  // bad index
    *contact = contacts[position - 1];
    return S_OK;
  }
  HRESULT JournalCategoryTexts(std::vector<std::string>* texts) override {
    ++calls;
    texts->clear();
    if (failure != S_OK) return Fail();
    *texts = journal_categories;
    return S_OK;
  }
  const hostsync::AccessFailure& LastFailure() const override { return last_failure; }

  std::vector<hostsync::ContactRef> contacts;
  std::vector<std::string> journal_categories;  // one text per journal item
  HRESULT failure = S_OK;                        // every call fails with it when set
  int calls = 0;
  int rows_read = 0;
  hostsync::AccessFailure last_failure;

 private:
  HRESULT Fail() {
    last_failure = hostsync::AccessFailure{true, "The PIM refused the call."};
    return failure;
  }
};

}  // namespace hostsync_test
