/*
 * Implements the sync engine's per-object handler for journal entries. Setup chooses the
 * direction. For a read, PrepareRead packs the entry into a header and six chunks held by sender_,
 * and GetPacket then hands these out. For a write, Setup clears receiver_, and SetPacket feeds
 * pieces into it until the whole object has arrived; WriteReceived then turns it into a
 * ReceivedEntry and writes it. Reset drops both directions, and DeleteObj removes one entry by
 * oid.
 */
#include "devsync/device_entry_handler.h"

#include <string>
#include <vector>

#include "devsync/entry_payloads.h"
#include "devsync/received_entry_writer.h"
#include "platform/base/wide_text.h"
#include "store/db_journal.h"
#include "store/journal_schema.h"

namespace devsync {
namespace {

std::u16string TextOf(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// Copies the blob's bytes. A null pointer or a zero count gives an empty payload, which still goes
// out as a chunk of length 0.
std::vector<BYTE> BlobBytes(DItemObject& item) {
  const CEBLOB* blob = item.GetBlob();
  if (blob->lpb == nullptr || blob->dwCount == 0) return {};
  return std::vector<BYTE>(blob->lpb, blob->lpb + blob->dwCount);
}

}  // namespace

DeviceEntryHandler::~DeviceEntryHandler() = default;

HRESULT DeviceEntryHandler::QueryInterface(REFIID, void** object) {
  if (object != nullptr) *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DeviceEntryHandler::AddRef() { return ++refs_; }

ULONG DeviceEntryHandler::Release() {
  const ULONG count = --refs_;
  if (count == 0) delete this;
  return count;
}

HRESULT DeviceEntryHandler::Setup(REPLSETUP* setup) {
  if (setup == nullptr) return E_POINTER;
  // A write setup only resets the receiver and keeps the setup. WriteReceived later reads the oid
  // from it and stores the new oid back into it.
  if (!setup->fRead) {
    receiver_.Clear();
    write_setup_ = setup;
    return S_OK;
  }
  read_setup_ = setup;
  return PrepareRead(setup->oid) ? S_OK : E_FAIL;
}

bool DeviceEntryHandler::PrepareRead(CEOID oid) {
  sender_.Clear();
  PacketHeader header;
  header.SetRecordId(oid);
  DbJournal journal;
  if (!journal.Open(0)) return false;
  TSList<DbJItem> list;
  // The read counts only when the database returns the same nonzero oid. Otherwise the loop below
  // does nothing and the method fails after closing the database.
  const bool read = journal.Read(oid, &list) == oid && oid != 0;
  // Indexed by ChunkIndex. Any property the entry lacks leaves its payload empty.
  std::array<std::vector<BYTE>, kChunkCount> payloads;
  for (TSNode<DbJItem>* node = list.first; read && node != nullptr; node = node->next) {
    DbJItem& item = *node->element;
    switch (item.GetPropID()) {
      case journal::kPropDate:
        header.SetDate(FileTimeToTicks(item.GetFileTime()));
        break;
      case journal::kPropDuration:
        header.SetDuration(FileTimeToTicks(item.GetFileTime()));
        break;
      case journal::kPropPriority:
        header.SetPriority(item.GetShort());
        break;
      case journal::kPropSensitivity:
        header.SetSensitivity(item.GetShort());
        break;
      case journal::kPropSubject:
      case journal::kPropCompany: {
        // An entry without the property sends an empty chunk; an empty text
        // sends its NUL.
        const int chunk = item.GetPropID() == journal::kPropSubject ? kSubject : kCompany;
        if (item.GetStrValue() != nullptr) payloads[chunk] = AnsiTextPayload(TextOf(item.GetStrValue()));
        break;
      }
      case journal::kPropType: {
        // An index outside the list (a type never set) goes as "Note", the
        // type a received entry takes when its name is unknown.
        int index = item.GetShort();
        // For example, -1 or kEntryTypeCount both become index 13.
        if (index < 0 || index >= journal::kEntryTypeCount) index = 13;
        payloads[kType] = AnsiTextPayload(journal::kEntryTypeNames[index]);
        break;
      }
      case journal::kPropBody:
        payloads[kBody] = BlobBytes(item);
        break;
      case journal::kPropCategories:
        payloads[kCategories] = CategoriesPayloadFromBlob(*item.GetBlob());
        break;
      case journal::kPropContacts:
        payloads[kContacts] = ContactsPayloadFromBlob(*item.GetBlob());
        break;
      default:
        break;
    }
  }
  // The list and the database are released before the read result is checked, so a failed read
  // leaves nothing open.
  list.RemoveAll();
  journal.CloseDb();
  if (!read) return false;
  std::array<std::vector<BYTE>, kChunkCount> chunks;
  // Chunk i takes its identifier from kChunkOrder[i], which lines up with ChunkIndex. The wire
  // order therefore stays fixed whatever order the properties came out of the database.
  for (int i = 0; i < kChunkCount; ++i) chunks[i] = MakeChunk(kChunkOrder[i], payloads[i]);
  sender_.Load(header, std::move(chunks));
  return true;
}

HRESULT DeviceEntryHandler::GetPacket(LPBYTE* data, DWORD* size, DWORD recommended) {
  return sender_.Next(data, size, recommended);
}

HRESULT DeviceEntryHandler::SetPacket(LPBYTE data, DWORD size) {
  switch (receiver_.Accept(data, size)) {
    case PacketReceiver::Result::kRejected:
      return RERR_BAD_OBJECT;
    case PacketReceiver::Result::kComplete:
      // The receiver is cleared after the write so the next object starts from an empty buffer.
      WriteReceived();
      receiver_.Clear();
      return S_OK;
    case PacketReceiver::Result::kMore:
      return S_OK;
  }
  // Reached only for a result outside the three listed.
  return S_OK;
}

void DeviceEntryHandler::WriteReceived() {
  ReceivedEntry entry;
  entry.record = write_setup_ != nullptr ? write_setup_->oid : 0;
  const PacketHeader& header = receiver_.Header();
  entry.date = header.Date();
  entry.duration = header.Duration();
  // Only the low 16 bits of the 32-bit fields are kept; for example, 0x00010002 becomes 2.
  entry.priority = static_cast<SHORT>(header.Priority() & 0xFFFF);
  entry.sensitivity = static_cast<SHORT>(header.Sensitivity() & 0xFFFF);
  entry.subject = WideTextFromPayload(receiver_.Payload(kSubject));
  entry.company = WideTextFromPayload(receiver_.Payload(kCompany));
  entry.type_name = WideTextFromPayload(receiver_.Payload(kType));
  entry.body = receiver_.Payload(kBody);
  entry.categories = CategoryNamesFromPayload(receiver_.Payload(kCategories));
  entry.contacts = ContactsFromPayload(receiver_.Payload(kContacts));
  const CEOID written = WriteReceivedEntry(entry);
  // The engine is told of a new oid only when the write produced a record different from the one
  // requested. A failed write (0) changes nothing, yet SetPacket still returns S_OK.
  if (written != 0 && entry.record != written && write_setup_ != nullptr) write_setup_->oidNew = written;
}

HRESULT DeviceEntryHandler::Reset(REPLSETUP*) {
  sender_.Clear();
  receiver_.Clear();
  read_setup_ = nullptr;
  write_setup_ = nullptr;
  return 0;
}

HRESULT DeviceEntryHandler::DeleteObj(REPLSETUP* setup) {
  // The HRESULT form of the Win32 file-not-found error.
  constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80070002u);
  if (setup == nullptr || setup->oid == 0) return kNotFound;
  DbJournal journal;
  if (!journal.Open(0)) return kNotFound;
  HRESULT result = kNotFound;
  // The seek confirms the entry exists before deleting it. A failed open, a missing entry or a
  // failed delete all give the not-found code.
  if (journal.SeekOid(setup->oid) == setup->oid && journal.DeleteRecord(setup->oid)) result = 0;
  journal.CloseDb();
  return result;
}

}  // namespace devsync
