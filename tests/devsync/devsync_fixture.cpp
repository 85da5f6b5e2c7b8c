/*
 * Implements the DevsyncTest fixture and free helpers for the device sync tests. SetUp points the
 * device root at a temporary folder, binds the object store there, captures every message box, and
 * starts a journal run for partner 1 whose handler lives in handler_; TearDown undoes these steps
 * in reverse. The entry helpers each open the journal database, act on it and close it again, so
 * no database handle stays open between calls. Send and Receive drive handler_ through Setup,
 * GetPacket or SetPacket, and Reset. Wide, CountedWide, Incoming and CutByHand build the bytes a
 * desktop sends.
 */
#include "tests/devsync/devsync_fixture.h"

#include <algorithm>
#include <cstddef>

#include "devsync/packet_transport.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/pim/pim_registration.h"
#include "store/journal_schema.h"
#include "tests/devsync/journal_probe.h"

namespace devsync_test {

void DevsyncTest::SetUp() {
  roots::SetDeviceRoot(root_.path());
  // Binding must come before InitObjType, which needs the journal and categories databases of this
  // store.
  ASSERT_TRUE(objectstore::BindStoreFile(roots::DeviceStoreFile(root_.path())));
  // Answers every box with IDOK so no test blocks on a dialog, and records it so tests can check
  // captions.
  Testing::SetMessageBoxResponder([this](const MessageBoxRequest& r) {
    boxes_.push_back(r);
    return IDOK;
  });
  ASSERT_TRUE(InitObjType(const_cast<LPWSTR>(u"Journal"), &handler_, 1));
  ASSERT_NE(handler_, nullptr);
}

void DevsyncTest::TearDown() {
  // Released before the run ends; a test that releases the handler itself sets handler_ to null so
  // it is not released twice.
  if (handler_ != nullptr) handler_->Release();
  InitObjType(nullptr, nullptr, 0);
  Testing::SetMessageBoxResponder({});
  objectstore::UnbindStore();
}

namespace {
// An empty vector clears the property with a null blob rather than a zero-length blob whose data
// pointer may itself be null.
void SetBlob(DItemObject& item, const std::vector<BYTE>& bytes) {
  CEBLOB blob{static_cast<DWORD>(bytes.size()), const_cast<LPBYTE>(bytes.data())};
  item.SetBlob(bytes.empty() ? nullptr : &blob);
}
}  // namespace

// Initialize fills the list with one item per schema property. Known properties take the spec's
// value, and the others keep what Initialize gave them. Write with oid 0 is expected to return a
// new, nonzero record oid.
CEOID DevsyncTest::AddEntry(const EntrySpec& spec) {
  DbJournal journal;
  EXPECT_EQ(journal.Open(0), 1);
  TSList<DbJItem> list;
  journal.Initialize(&list);
  for (TSNode<DbJItem>* n = list.first; n != nullptr; n = n->next) {
    DbJItem& item = *n->element;
    switch (item.GetPropID()) {
      case journal::kPropSubject: item.SetStrValue(spec.subject); break;
      case journal::kPropCompany: item.SetStrValue(spec.company); break;
      case journal::kPropType: item.SetShort(spec.type); break;
      case journal::kPropPriority: item.SetShort(spec.priority); break;
      case journal::kPropSensitivity: item.SetShort(spec.sensitivity); break;
      case journal::kPropDate: item.SetFileTime(TicksToFileTime(spec.date)); break;
      case journal::kPropDuration: item.SetFileTime(TicksToFileTime(spec.duration)); break;
      case journal::kPropBody: SetBlob(item, spec.body); break;
      case journal::kPropCategories: SetBlob(item, spec.categories_blob); break;
      case journal::kPropContacts: SetBlob(item, spec.contacts_blob); break;
      default: break;
    }
  }
  const CEOID oid = journal.Write(0, &list);
  EXPECT_NE(oid, 0u);
  // Set after Write, so every entry starts with both partners' bits whatever Write stored.
  journal.SetFlags(oid, 3);
  list.RemoveAll();
  journal.CloseDb();
  return oid;
}

DWORD DevsyncTest::FlagsOf(CEOID oid) { return journal_probe::FlagsOf(oid); }

void DevsyncTest::SetFlagsOf(CEOID oid, DWORD flags) {
  DbJournal journal;
  journal.Open(0);
  journal.SetFlags(oid, flags);
  journal.CloseDb();
}

CEOID DevsyncTest::JournalOid() {
  DbJournal journal;
  journal.Open(0);
  const CEOID oid = journal.GetOid();
  journal.CloseDb();
  return oid;
}

DWORD DevsyncTest::EntryCount() { return journal_probe::EntryCount(); }

// Read must return the same oid. The first item matching prop, and control_type too when that is
// not negative, is copied out before the list is emptied; with no match the blank item with
// property id 0 is returned.
DbJItem DevsyncTest::ItemOf(CEOID oid, CEPROPID prop, int control_type) {
  DbJournal journal;
  journal.Open(0);
  TSList<DbJItem> list;
  EXPECT_EQ(journal.Read(oid, &list), oid);
  DbJItem result(0, 0, u"", 0, 0, 0, u"");
  for (TSNode<DbJItem>* n = list.first; n != nullptr; n = n->next) {
    if (n->element->GetPropID() == prop && (control_type < 0 || n->element->GetCtrlType() == control_type)) {
      result = *n->element;
      break;
    }
  }
  list.RemoveAll();
  journal.CloseDb();
  return result;
}

// Goes through the PIM object model: log on, take the default contacts folder, add an item, set
// FileAs and CompanyName, save, read the oid, then release everything and log off. The BSTRs are
// freed right after the put calls because, under COM rules, the caller keeps ownership of [in]
// strings.
CEOID DevsyncTest::AddContact(const char16_t* file_as, const char16_t* company) {
  IPOutlookApp* app = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp,
                             reinterpret_cast<void**>(&app)),
            S_OK);
  app->Logon(0);
  IFolder* folder = nullptr;
  app->GetDefaultFolder(olFolderContacts, &folder);
  IPOutlookItemCollection* items = nullptr;
  folder->get_Items(&items);
  IUnknown* item = nullptr;
  EXPECT_EQ(items->Add(&item), S_OK);
  IContact* contact = nullptr;
  item->QueryInterface(IID_IContact, reinterpret_cast<void**>(&contact));
  BSTR name = SysAllocString(file_as);
  BSTR firm = SysAllocString(company);
  contact->put_FileAs(name);
  contact->put_CompanyName(firm);
  SysFreeString(name);
  SysFreeString(firm);
  EXPECT_EQ(contact->Save(), S_OK);
  CEOID oid = 0;
  contact->get_Oid(&oid);
  contact->Release();
  item->Release();
  items->Release();
  folder->Release();
  app->Logoff();
  app->Release();
  return oid;
}

// On a failed Setup it returns no pieces and skips Reset. Otherwise it keeps every piece,
// including the one whose status is not S_OK, so callers see RWRN_LAST_PACKET or the failure; the
// guard of 10000 only bounds a sender that never stops.
std::vector<Piece> DevsyncTest::Send(CEOID oid, DWORD r, HRESULT* setup_result) {
  REPLSETUP setup;
  setup.fRead = TRUE;
  setup.oid = oid;
  const HRESULT hr = handler_->Setup(&setup);
  if (setup_result != nullptr) *setup_result = hr;
  std::vector<Piece> pieces;
  if (FAILED(hr)) return pieces;
  for (int guard = 0; guard < 10000; ++guard) {
    LPBYTE data = nullptr;
    DWORD size = 0;
    const HRESULT status = handler_->GetPacket(&data, &size, r);
    pieces.push_back({std::vector<BYTE>(data, data + size), status});
    if (status != S_OK) break;
  }
  handler_->Reset(&setup);
  return pieces;
}

// Stops at the first piece not answered with S_OK, so the result is the last status seen; Setup's
// own result is ignored. oidNew is read after the last SetPacket and before Reset.
HRESULT DevsyncTest::Receive(CEOID oid, const std::vector<std::vector<BYTE>>& pieces, CEOID* new_oid) {
  REPLSETUP setup;
  setup.fRead = FALSE;
  setup.oid = oid;
  handler_->Setup(&setup);
  HRESULT status = S_OK;
  for (const auto& piece : pieces) {
    status = handler_->SetPacket(const_cast<LPBYTE>(piece.data()), static_cast<DWORD>(piece.size()));
    if (status != S_OK) break;
  }
  if (new_oid != nullptr) *new_oid = setup.oidNew;
  handler_->Reset(&setup);
  return status;
}

// Each UTF-16 unit goes low byte first: u"Hi" gives 48 00 69 00, followed by 00 00 when with_nul
// is set.
std::vector<BYTE> Wide(std::u16string_view text, bool with_nul) {
  std::vector<BYTE> out;
  for (char16_t c : text) {
    out.push_back(static_cast<BYTE>(c));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  if (with_nul) out.insert(out.end(), {0, 0});
  return out;
}

// The four-byte little-endian prefix counts bytes, not characters: u"Hi" gives 04 00 00 00, then
// 48 00 69 00 with no NUL.
std::vector<BYTE> CountedWide(std::u16string_view text) {
  std::vector<BYTE> out;
  const DWORD n = static_cast<DWORD>(text.size() * 2);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(n >> (8 * i)));
  const auto body = Wide(text, false);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Wraps payload i as a chunk for kChunkOrder[i], loads the chunks behind header into a real
// PacketSender, and collects pieces cut with recommended size r until Next stops returning S_OK,
// keeping that final piece.
std::vector<std::vector<BYTE>> Incoming(const devsync::PacketHeader& header,
                                        const std::array<std::vector<BYTE>, devsync::kChunkCount>& payloads, DWORD r) {
  std::array<std::vector<BYTE>, devsync::kChunkCount> chunks;
  for (int i = 0; i < devsync::kChunkCount; ++i) chunks[i] = devsync::MakeChunk(devsync::kChunkOrder[i], payloads[i]);
  devsync::PacketSender sender;
  sender.Load(header, chunks);
  std::vector<std::vector<BYTE>> pieces;
  for (;;) {
    LPBYTE data = nullptr;
    DWORD size = 0;
    const HRESULT hr = sender.Next(&data, &size, r);
    pieces.emplace_back(data, data + size);
    if (hr != S_OK) break;
  }
  return pieces;
}

namespace {
// Little-endian: 0x11223344 appends 44 33 22 11.
void Put32(std::vector<BYTE>& out, DWORD value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}
// Low half first, so the value goes out as eight little-endian bytes.
void Put64(std::vector<BYTE>& out, ULONGLONG value) {
  Put32(out, static_cast<DWORD>(value));
  Put32(out, static_cast<DWORD>(value >> 32));
}
}  // namespace

std::vector<std::vector<BYTE>> CutByHand(const WireHeader& header,
                                         const std::array<std::vector<BYTE>, devsync::kChunkCount>& payloads,
                                         DWORD piece) {
  // Subject, Body, Contacts, Categories, Type, Company.
  constexpr DWORD kProps[] = {0x0066001F, 0x00670041, 0x006E0041, 0x00680041, 0x00690002, 0x006F001F};
  // The header's 64 bytes plus an 8-byte head and the payload for each chunk; six empty payloads
  // give 64 + 6 × 8 = 112.
  DWORD total = 64;
  for (const auto& payload : payloads) total += 8 + static_cast<DWORD>(payload.size());
  std::vector<BYTE> head;
  Put32(head, total);
  Put32(head, header.record_id);
  Put32(head, static_cast<DWORD>(header.priority));
  Put32(head, static_cast<DWORD>(header.sensitivity));
  Put64(head, header.date);
  Put64(head, header.modified);
  Put64(head, header.duration);
  // The fields fill bytes 0 to 39: total, record id, priority and sensitivity at 0, 4, 8 and 12,
  // then date, modified and duration at 16, 24 and 32. Resize pads bytes 40 to 63 with filler.
  head.resize(64, header.filler);
  // The header goes as a single piece; only the chunks are cut.
  std::vector<std::vector<BYTE>> pieces{head};
  // kProps is indexed by payload position, so the payloads must come in the order listed above
  // kProps.
  for (std::size_t i = 0; i < payloads.size(); ++i) {
    std::vector<BYTE> chunk;
    Put32(chunk, kProps[i]);
    Put32(chunk, static_cast<DWORD>(payloads[i].size()));
    chunk.insert(chunk.end(), payloads[i].begin(), payloads[i].end());
    // Cuts the whole chunk, head included, into slices of piece bytes: a 13-byte chunk with piece
    // 8 becomes 8 and 5.
    for (std::size_t at = 0; at < chunk.size(); at += piece)
      pieces.emplace_back(chunk.begin() + static_cast<std::ptrdiff_t>(at),
                          chunk.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(at + piece, chunk.size())));
  }
  return pieces;
}

}  // namespace devsync_test
