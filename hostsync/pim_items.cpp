/*
 * Finds the PIM's journal folder and items again from stored EntryIDs and reads their stamps. Each
 * lookup goes through the NameSpace and then checks the result against what was asked for, such as
 * the folder's own EntryID or the item's parent. A mismatch becomes the recorded not-found.
 */
#include "hostsync/pim_items.h"

#include "hostsync/pim_members.h"
#include "platform/base/codepage.h"
#include "platform/base/wide_text.h"

namespace hostsync {

HRESULT OpenFolder(PimContext& pim, const std::string& folder_id, Variant* folder) {
  // An empty id is never sent to the PIM; it is recorded as not-found directly.
  if (folder_id.empty()) return pim.calls.NotFound();
  const std::vector<Variant> ids = {Variant(AnsiToWide(folder_id)),
                                    Variant(AnsiToWide(pim.connection.journal_store_id()))};
  Variant found;
  if (HRESULT hr = pim.calls.Call(pim.connection.name_space(), pim::dispid::kGetFolderFromID, ids, &found);
      FAILED(hr)) {
    return hr;
  }
  std::string id;
  if (HRESULT hr = pim.calls.GetAnsi(found, pim::dispid::kEntryID, &id); FAILED(hr)) return hr;
  if (id != folder_id) return pim.calls.NotFound();
  *folder = std::move(found);
  return S_OK;
}

HRESULT OpenItem(PimContext& pim, const std::string& folder_id, const std::string& entry_id, Variant* item) {
  Variant folder;
  if (HRESULT hr = OpenFolder(pim, folder_id, &folder); FAILED(hr)) return hr;
  std::u16string store_id;
  // The item is looked up in the store the folder itself reports, not in the journal store id used
  // to find the folder.
  if (HRESULT hr = pim.calls.GetText(folder, pim::dispid::kStoreID, &store_id); FAILED(hr)) return hr;
  Variant found;
  if (HRESULT hr = pim.calls.Call(pim.connection.name_space(), pim::dispid::kGetItemFromID,
                                  {Variant(AnsiToWide(entry_id)), Variant(store_id)}, &found);
      FAILED(hr)) {
    return hr;
  }
  Variant parent;
  std::string parent_id;
  if (HRESULT hr = pim.calls.Get(found, pim::dispid::kParent, &parent); FAILED(hr)) return hr;
  if (HRESULT hr = pim.calls.GetAnsi(parent, pim::dispid::kEntryID, &parent_id); FAILED(hr)) return hr;
  // An item whose parent is another folder, for example after a move, is treated as absent.
  if (parent_id != folder_id) return pim.calls.NotFound();
  *item = std::move(found);
  return S_OK;
}

HRESULT StampOf(PimContext& pim, const Variant& item, ItemStamp* stamp) {
  ItemStamp read;
  if (HRESULT hr = pim.calls.GetAnsi(item, pim::dispid::kEntryID, &read.entry_id); FAILED(hr)) return hr;
  // Both reads fill a local stamp, so *stamp is unchanged unless both succeed.
  if (HRESULT hr = pim.calls.GetTicks(item, pim::dispid::kLastModificationTime, &read.modified); FAILED(hr)) return hr;
  *stamp = std::move(read);
  return S_OK;
}

bool HasVersion(const std::u16string& version, std::u16string_view wanted) {
  return CompareWideNoCase(version, wanted) == 0;
}

}  // namespace hostsync
