/*
 * Opens the desktop PIM's automation server once, at construction, and keeps its Contacts items,
 * sorted by FileAs, and its Journal items for the options dialog to read. Every read goes through
 * Call or Get, which record the last failure in failure_ for ReportSourceFailure. Calls on an
 * object that never opened return E_NOINTERFACE with a failure not marked as automation, so
 * nothing is shown twice.
 */
#include "hostsync/options/pim_options_source.h"

#include "platform/base/codepage.h"
#include "platform/com/dispatch_driver.h"
#include "platform/outlook/object_model/object_model.h"

namespace hostsync {
namespace {

namespace dispid = outlook::dispid;
using automation::AutomationError;
using automation::Variant;

class AutomationOptionsPim final : public OptionsPim {
 public:
  AutomationOptionsPim() { Open(); }

  HRESULT ContactCount(DWORD* count) override {
    *count = 0;
    Variant value;
    const HRESULT hr = Get(contacts_, dispid::kCount, &value);
    if (SUCCEEDED(hr)) *count = static_cast<DWORD>(value.Number());
    return hr;
  }

  HRESULT ContactAt(DWORD position, ContactRef* contact) override {
    *contact = ContactRef();
    Variant item;
    // Collection indexes are 1-based, like ContactSource's positions. The three reads stop at the
    // first failure, which leaves *contact empty as cleared above.
    HRESULT hr = Call(contacts_, dispid::kItem, {Variant(static_cast<LONG>(position))}, &item);
    Variant entry_id, file_as, company;
    if (SUCCEEDED(hr)) hr = Get(item, dispid::kEntryID, &entry_id);
    if (SUCCEEDED(hr)) hr = Get(item, dispid::kFileAs, &file_as);
    if (SUCCEEDED(hr)) hr = Get(item, dispid::kCompanyName, &company);
    if (FAILED(hr)) return hr;
    contact->entry_id = WideToAnsi(entry_id.Text());
    contact->file_as = WideToAnsi(file_as.Text());
    contact->company = WideToAnsi(company.Text());
    return S_OK;
  }

  HRESULT JournalCategoryTexts(std::vector<std::string>* texts) override {
    texts->clear();
    Variant count;
    HRESULT hr = Get(journal_, dispid::kCount, &count);
    // hr is tested on every pass, so a failed count runs no pass and a failed item ends the loop
    // with the earlier texts kept. Example: 5 items with item 3 failing give two texts and item
    // 3's error.
    for (LONG i = 1; SUCCEEDED(hr) && i <= count.Number(); ++i) {
      Variant item, categories;
      hr = Call(journal_, dispid::kItem, {Variant(i)}, &item);
      if (SUCCEEDED(hr)) hr = Get(item, dispid::kCategories, &categories);
      if (SUCCEEDED(hr)) texts->push_back(WideToAnsi(categories.Text()));
    }
    return hr;
  }

  const AccessFailure& LastFailure() const override { return failure_; }

 private:
  void Open() {
    const Variant app = automation::AttachToServer(kDesktopPimProgId);
    // The attach failure is shown here, once. contacts_ and journal_ stay empty, so later calls go
    // through Refused.
    if (app.Object() == nullptr) {
      failure_ = AccessFailure{true, "Microsoft Outlook Not Available..."};
      ShowAccessFailure(E_NOINTERFACE, failure_);
      return;
    }
    Variant name_space, contacts_folder, journal_folder;
    HRESULT hr = Call(app, dispid::kGetNamespace, {Variant(u"MAPI")}, &name_space);
    if (SUCCEEDED(hr)) hr = Call(name_space, dispid::kGetDefaultFolder, {Variant(outlook::kFolderContacts)}, &contacts_folder);
    if (SUCCEEDED(hr)) hr = Get(contacts_folder, dispid::kItems, &contacts_);
    if (SUCCEEDED(hr)) hr = Call(contacts_, dispid::kSort, {Variant(u"[FileAs]"), Variant::Bool(false)}, nullptr);
    if (SUCCEEDED(hr)) hr = Call(name_space, dispid::kGetDefaultFolder, {Variant(outlook::kFolderJournal)}, &journal_folder);
    if (SUCCEEDED(hr)) hr = Get(journal_folder, dispid::kItems, &journal_);
    // Any failure clears both collections, even one that opened. Example: a missing Journal folder
    // also leaves the source with no contacts.
    if (FAILED(hr)) {
      contacts_ = Variant();
      journal_ = Variant();
      ShowAccessFailure(hr, failure_);
    }
  }

  // Calls on a missing object fail like a call the PIM refused, so that a
  // source that could not attach reports nothing rather than crashing.
  HRESULT Call(const Variant& object, DISPID id, const std::vector<Variant>& args, Variant* result) {
    if (object.Object() == nullptr) return Refused();
    AutomationError error;
    const HRESULT hr = automation::Call(object.Object(), id, args, result, &error);
    return Checked(hr, error);
  }
  HRESULT Get(const Variant& object, DISPID id, Variant* result) {
    if (object.Object() == nullptr) return Refused();
    AutomationError error;
    const HRESULT hr = automation::Get(object.Object(), id, result, &error);
    return Checked(hr, error);
  }
  HRESULT Checked(HRESULT hr, const AutomationError& error) {
    if (SUCCEEDED(hr)) return hr;
    failure_ = AccessFailure{true, WideToAnsi(error.description)};
    // For DISP_E_EXCEPTION the server's own code from the exception info is returned instead, so
    // the caller sees the PIM's error rather than the generic one.
    return hr == DISP_E_EXCEPTION ? error.code : hr;
  }
  // Not shown again: opening already showed why the PIM is missing.
  HRESULT Refused() {
    failure_ = AccessFailure{false, {}};
    return E_NOINTERFACE;
  }

  Variant contacts_;  // the Contacts folder's items, sorted by FileAs
  Variant journal_;   // the Journal folder's items
  AccessFailure failure_;
};

}  // namespace

std::unique_ptr<OptionsPim> OpenOptionsPim() { return std::make_unique<AutomationOptionsPim>(); }

}  // namespace hostsync
