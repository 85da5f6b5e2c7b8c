/*
 * Wraps the device PIM's application object for the subcommands. Open creates the object in
 * process and logs on, and the destructor logs off only when that logon succeeded. Items maps an
 * item kind to its default folder's collection. Named filters that collection by name and gathers
 * identifiers, and Find fetches one item by identifier and checks its kind. Open must succeed
 * before any other method is used.
 */
#include "tools/device_pim/pim_access.h"

#include <cstdio>

#include "platform/base/codepage.h"
#include "platform/com/activation.h"

bool PimAccess::Open(std::string* error) {
  HRESULT hr = CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, app_.OutVoid());
  if (FAILED(hr)) {
    *error = "cannot create the PIM application object (error 0x" + [&] {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(hr));
      return std::string(buf);
    }() + ")";
    return false;
  }
  hr = app_->Logon(0);
  if (FAILED(hr)) {
    *error = "cannot open the PIM databases of the device";
    return false;
  }
  // Set only after Logon succeeds, so a failed Open never leads to a Logoff.
  logged_on_ = true;
  return true;
}

PimAccess::~PimAccess() {
  if (logged_on_) app_->Logoff();
}

ComPtr<IPOutlookItemCollection> PimAccess::Items(pim::ItemKind kind) const {
  // Contacts is the folder for any kind other than appointment and task.
  int number = olFolderContacts;
  if (kind == pim::ItemKind::kAppointment) number = olFolderCalendar;
  if (kind == pim::ItemKind::kTask) number = olFolderTasks;
  ComPtr<IFolder> folder;
  ComPtr<IPOutlookItemCollection> items;
  if (SUCCEEDED(app_->GetDefaultFolder(number, folder.Out()))) folder->get_Items(items.Out());
  return items;
}

ComPtr<IPimItem> PimAccess::Find(CEOID oid, pim::ItemKind kind) const {
  ComPtr<IUnknown> item;
  if (FAILED(app_->GetItemFromOid(oid, item.Out()))) return {};
  const IID& iid = kind == pim::ItemKind::kContact       ? IID_IContact
                   : kind == pim::ItemKind::kAppointment ? IID_IAppointment
                                                         : IID_ITask;
  // Querying for the kind's own interface rejects an item of another kind, which then yields an
  // empty pointer.
  if (!item.As<IUnknown>(iid)) return {};
  return item.As<IPimItem>(IID_IPimItem);
}

std::string ToUtf8(BSTR text) { return text == nullptr ? std::string() : WideToUtf8(text); }

std::vector<CEOID> PimAccess::Named(const std::string& name, pim::ItemKind kind) const {
  std::string quoted;
  // A double quote is doubled inside the quoted filter, so the subject A "B" becomes [Subject] =
  // "A ""B""".
  for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  const std::string filter =
      std::string(kind == pim::ItemKind::kContact ? "[FileAs]" : "[Subject]") + " = \"" + quoted + "\"";
  std::vector<CEOID> found;
  ComPtr<IPOutlookItemCollection> items = Items(kind);
  ComPtr<IPOutlookItemCollection> matches;
  if (!items) return found;
  BSTR text = SysAllocString(Utf8ToWide(filter).c_str());
  const HRESULT hr = items->Restrict(text, matches.Out());
  SysFreeString(text);
  int count = 0;
  if (FAILED(hr) || !matches || FAILED(matches->get_Count(&count))) return found;
  // The collection counts from 1; items whose Item or get_Oid call fails are left out.
  for (int i = 1; i <= count; ++i) {
    ComPtr<IUnknown> item;
    CEOID oid = 0;
    if (FAILED(matches->Item(i, item.Out()))) continue;
    if (ComPtr<IPimItem> pim_item = item.As<IPimItem>(IID_IPimItem); pim_item && SUCCEEDED(pim_item->get_Oid(&oid)))
      found.push_back(oid);
  }
  return found;
}
