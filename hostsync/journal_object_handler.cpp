/*
 * Carries one journal item at a time between the PIM and the manager's packets, for the store that
 * owns this handler. A read Setup builds the item's packet with PacketFromItem and loads it into
 * sender_, which GetPacket then drains piece by piece. A write Setup only records the setup;
 * SetPacket then feeds receiver_ until the packet is complete, converts it with ItemFromPacket and
 * writes it through the store's access. read_setup_, write_setup_ and sent_last_ describe the
 * transfer in progress, and Reset puts them back to idle.
 */
#include "hostsync/journal_object_handler.h"

#include "hostsync/journal_store.h"
#include "hostsync/packet_fields.h"

namespace hostsync {
namespace {

// Gives the folder's entry id, or an empty id when the handle is not a folder handle.
std::string FolderIdOf(desktop::HREPLFLD folder) {
  const FolderHandle* f = FolderHandle::From(folder);
  return f != nullptr ? f->entry_id : std::string();
}

}  // namespace

// Hands out itself without AddRef, which does nothing here anyway; any other interface id clears
// *object.
HRESULT JournalObjectHandler::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown) {
    *object = static_cast<IUnknown*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT JournalObjectHandler::Setup(desktop::REPLSETUP* setup) {
  if (setup == nullptr) return E_POINTER;
  // A failed PrepareContacts leaves contacts_ready_ false, so the next Setup tries again; once it
  // succeeds it is not repeated.
  if (!contacts_ready_) contacts_ready_ = SUCCEEDED(store_.access().PrepareContacts());
  // A write clears any half-received packet first, so pieces of an earlier write never mix with
  // the new one; write_setup_ stays null when contacts are not ready, which makes SetPacket refuse
  // every piece.
  if (!setup->fRead) {
    receiver_.Clear();
    write_setup_ = nullptr;
    if (!contacts_ready_) return E_UNEXPECTED;
    write_setup_ = setup;
    return S_OK;
  }
  read_setup_ = setup;
  sender_.Clear();
  sent_last_ = false;
  const ItemHandle* item = ItemHandle::From(setup->hItem);
  if (item == nullptr) return E_UNEXPECTED;
  JournalItemFields fields;
  const HRESULT hr = store_.access().ReadItem(FolderIdOf(setup->hFolder), item->entry_id, &fields);
  if (FAILED(hr)) {
    // Only a failure that came from automation is shown and turned into E_UNEXPECTED; any other
    // failure code goes back to the manager unchanged.
    if (!store_.access().LastFailure().automation) return hr;
    store_.ReportFailure(hr);
    return E_UNEXPECTED;
  }
  // The packet is built for device entry setup->oid; its header and chunks move into sender_,
  // which holds them until Clear.
  OutgoingPacket packet = PacketFromItem(fields, setup->oid);
  sender_.Load(packet.header, std::move(packet.chunks));
  return S_OK;
}

HRESULT JournalObjectHandler::Reset(desktop::REPLSETUP*) {
  // Clears the guard that SetPacket sets before saving, so that later folder changes count as the
  // user's again.
  store_.set_writing_guard(false);
  sender_.Clear();
  receiver_.Clear();
  read_setup_ = nullptr;
  write_setup_ = nullptr;
  sent_last_ = false;
  return S_OK;
}

HRESULT JournalObjectHandler::GetPacket(LPBYTE* data, DWORD* size, DWORD recommended) {
  if (data == nullptr || size == nullptr) return E_POINTER;
  *data = nullptr;
  *size = 0;
  // Once the object is out, a further call gets nothing rather than the
  // same object again.
  if (sent_last_) return E_UNEXPECTED;
  // sender_ gives its next piece, and recommended is passed on to it; RWRN_LAST_PACKET marks the
  // final piece and latches sent_last_.
  const HRESULT hr = sender_.Next(data, size, recommended);
  if (hr == RWRN_LAST_PACKET) sent_last_ = true;
  return hr;
}

HRESULT JournalObjectHandler::SetPacket(LPBYTE data, DWORD size) {
  // Without a write setup, whether because Setup was never called for writing, contacts were not
  // ready, or Reset ran, every piece is refused.
  if (write_setup_ == nullptr) return E_UNEXPECTED;
  // kMore means the piece was taken and more are expected; only kComplete goes on to convert and
  // write.
  switch (receiver_.Accept(data, size)) {
    case devsync::PacketReceiver::Result::kRejected:
      return RERR_BAD_OBJECT;
    case devsync::PacketReceiver::Result::kMore:
      return S_OK;
    case devsync::PacketReceiver::Result::kComplete:
      break;
  }
  std::array<std::vector<BYTE>, devsync::kChunkCount> payloads;
  // Each of the kChunkCount payloads is copied out here, because receiver_.Clear below drops them.
  for (int i = 0; i < devsync::kChunkCount; ++i) payloads[static_cast<size_t>(i)] = receiver_.Payload(i);
  const std::optional<JournalItemFields> fields = ItemFromPacket(receiver_.Header(), payloads);
  // The receiver is cleared before the result is checked, so a packet that fails conversion still
  // leaves it ready for the next object.
  receiver_.Clear();
  if (!fields) return RERR_BAD_OBJECT;

  ItemHandle* item = ItemHandle::From(write_setup_->hItem);
  // When the setup carries no item handle, the id passed to WriteItem is empty.
  const std::string entry_id = item != nullptr ? item->entry_id : std::string();
  ItemStamp written;
  // The save changes the folder: that change is ours, not the user's.
  store_.set_writing_guard(true);
  const HRESULT hr = store_.access().WriteItem(FolderIdOf(write_setup_->hFolder), entry_id, *fields, &written);
  // A failed write is shown when it came from automation, but SetPacket still answers S_OK.
  if (FAILED(hr)) store_.ReportFailure(hr);
  // An empty written id leaves the setup's hItem as it is.
  if (written.entry_id.empty()) return S_OK;
  // Only a setup without an item handle gets a new one, holding the written entry id and modified
  // stamp; an existing handle is left unchanged.
  if (item == nullptr) write_setup_->hItem = (new ItemHandle(std::move(written.entry_id), written.modified))->AsObject();
  return S_OK;
}

HRESULT JournalObjectHandler::DeleteObj(desktop::REPLSETUP* setup) {
  // The setup, its item and its folder must all be present, and the item must then be an item
  // handle.
  if (setup == nullptr || setup->hItem == nullptr || setup->hFolder == nullptr) return E_UNEXPECTED;
  const ItemHandle* item = ItemHandle::From(setup->hItem);
  if (item == nullptr) return E_UNEXPECTED;
  const HRESULT hr = store_.access().DeleteItem(FolderIdOf(setup->hFolder), item->entry_id);
  // A failed delete is shown when it came from automation; past the checks the manager gets S_OK
  // either way.
  if (FAILED(hr)) store_.ReportFailure(hr);
  return S_OK;
}

}  // namespace hostsync
