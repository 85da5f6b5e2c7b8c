/*
 * Gives each engine test a fresh device root whose store and registry files are bound, and
 * registers the journal library there; TearDown unbinds them. AddEntry and SaveSubject write
 * journal records directly through DbJournal and set flags 3 on them. OpenEngine and Begin wrap
 * the engine calls with expectations. Describe turns change lists into sorted strings.
 * DecodePacket splits the engine's pieces into a header and chunks, and DesktopPacketFrom rebuilds
 * a decoded packet in the form WriteEntry takes.
 */
#include "tests/sync_engine/engine_fixture.h"

#include <algorithm>

#include "devsync/device_addin.h"
#include "devsync/entry_payloads.h"
#include "platform/base/codepage.h"
#include "platform/base/message_box.h"
#include "platform/base/roots.h"
#include "platform/objectstore/objectstore.h"
#include "platform/registry/registry.h"
#include "store/db_journal.h"
#include "store/journal_schema.h"
#include "tests/devsync/journal_probe.h"

namespace engine_test {

void EngineTest::SetUp() {
  // The device root is set before the store and registry are bound, so the library resolves every
  // path inside the temporary folder.
  roots::SetDeviceRoot(root_.path());
  ASSERT_TRUE(roots::EnsureDeviceRoot(root_.path()));
  const auto store = roots::DeviceStoreFile(root_.path());
  ASSERT_TRUE(objectstore::BindStoreFile(store));
  ASSERT_TRUE(BindRegistryFile(store, RegistryKind::kDevice));
  // A box would mean a store or registry failure inside the library.
  Testing::SetMessageBoxResponder([](const MessageBoxRequest& request) {
    ADD_FAILURE() << "unexpected message box: " << WideToUtf8(request.text);
    // Returns IDOK so the library carries on, while ADD_FAILURE still marks the test as failed.
    return IDOK;
  });
  // Creates the registration that OpenEngine reads. BadRegistrationTest expects the Journal key
  // under kSyncObjectsKey to exist after this.
  ASSERT_EQ(DllRegisterServer(), S_OK);
}

void EngineTest::TearDown() {
  // Unbinds the registry and then the store, the reverse of the order SetUp bound them in.
  Testing::SetMessageBoxResponder({});
  UnbindRegistry();
  objectstore::UnbindStore();
}

std::unique_ptr<sync_engine::DeviceEngine> EngineTest::OpenEngine() {
  std::string error;
  auto engine = sync_engine::DeviceEngine::Open(root_.path(), &error);
  // Uses EXPECT so it can return; callers assert that the result is non-null.
  EXPECT_NE(engine, nullptr) << error;
  return engine;
}

std::vector<sync_engine::DeviceChange> EngineTest::Begin(sync_engine::DeviceEngine& engine, UINT partner) {
  std::vector<sync_engine::DeviceChange> changes;
  EXPECT_EQ(engine.BeginRun(partner, &changes), S_OK);
  return changes;
}

// Strings and blobs are copied into locals because CEPROPVAL keeps raw pointers into them until
// WriteRecord. An empty body, category list or contact list writes no property. Oid 0 creates the
// record, and flags 3 mark it changed for both partners.
CEOID EngineTest::AddEntry(const EntryFields& fields) {
  std::vector<devsync::StoredCategory> categories;
  for (const auto& name : fields.categories) categories.push_back({0, name});
  std::vector<devsync::StoredContact> contacts;
  for (const auto& [file_as, company] : fields.contacts) contacts.push_back({0, file_as, company});
  std::vector<BYTE> category_blob = devsync::WriteCategoriesBlob(categories);
  std::vector<BYTE> contact_blob = devsync::WriteContactsBlob(contacts);
  std::vector<BYTE> body = fields.body;
  std::u16string subject = fields.subject;
  std::u16string company = fields.company;

  std::vector<CEPROPVAL> values;
  // The returned reference is used at once, before the next push_back can move the vector's
  // elements.
  auto add = [&values](CEPROPID id) -> CEVALUNION& {
    values.push_back(CEPROPVAL{});
    values.back().propid = id;
    return values.back().val;
  };
  add(journal::kPropSubject).lpwstr = subject.data();
  add(journal::kPropCompany).lpwstr = company.data();
  add(journal::kPropType).iVal = fields.type;
  add(journal::kPropPriority).iVal = fields.priority;
  add(journal::kPropSensitivity).iVal = fields.sensitivity;
  add(journal::kPropDate).filetime = TicksToFileTime(fields.date);
  add(journal::kPropDuration).filetime = TicksToFileTime(fields.duration);
  auto blob = [&add](CEPROPID id, std::vector<BYTE>& bytes) {
    if (!bytes.empty()) add(id).blob = CEBLOB{static_cast<DWORD>(bytes.size()), bytes.data()};
  };
  blob(journal::kPropBody, body);
  blob(journal::kPropCategories, category_blob);
  blob(journal::kPropContacts, contact_blob);

  DbJournal journal;
  EXPECT_EQ(journal.Open(0), 1);
  const CEOID oid = journal.WriteRecord(0, static_cast<WORD>(values.size()), values.data());
  EXPECT_NE(oid, 0u);
  journal.SetFlags(oid, 3);
  journal.CloseDb();
  return oid;
}

void EngineTest::SaveSubject(CEOID oid, const char16_t* subject) {
  std::u16string text = subject;
  CEPROPVAL value{};
  value.propid = journal::kPropSubject;
  value.val.lpwstr = text.data();
  DbJournal journal;
  ASSERT_EQ(journal.Open(0), 1);
  // Writing one property to an existing oid must return the same oid. Resetting flags to 3 makes
  // the entry changed again for both partners.
  EXPECT_EQ(journal.WriteRecord(oid, 1, &value), oid);
  journal.SetFlags(oid, 3);
  journal.CloseDb();
}

DWORD EngineTest::FlagsOf(CEOID oid) { return journal_probe::FlagsOf(oid); }

DWORD EngineTest::EntryCount() { return journal_probe::EntryCount(); }

std::string Changed(CEOID oid) { return std::to_string(oid) + ":changed"; }
std::string Deleted(CEOID oid) { return std::to_string(oid) + ":deleted"; }

std::vector<std::string> Describe(const std::vector<sync_engine::DeviceChange>& changes) {
  std::vector<std::string> out;
  // Sorting makes the comparison independent of the engine's order. The order is by text, so
  // "10:changed" comes before "9:changed".
  for (const auto& change : changes) out.push_back(change.deleted ? Deleted(change.oid) : Changed(change.oid));
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

DWORD Get32(const std::vector<BYTE>& bytes, std::size_t at) {
  // A little-endian read; callers make sure at + 4 is within the vector.
  return DWORD{bytes[at]} | DWORD{bytes[at + 1]} << 8 | DWORD{bytes[at + 2]} << 16 | DWORD{bytes[at + 3]} << 24;
}

void Put32(std::vector<BYTE>& out, DWORD value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// UTF-16LE, low byte first, with no terminating NUL.
void PutWide(std::vector<BYTE>& out, std::u16string_view text) {
  for (char16_t c : text) {
    out.push_back(static_cast<BYTE>(c));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
}

// Length-prefixed ANSI names, one after another, as the device sends its
// categories and contacts.
std::vector<std::u16string> CountedAnsiNames(const std::vector<BYTE>& payload) {
  std::vector<std::u16string> names;
  std::size_t at = 0;
  // Fewer than 4 remaining bytes, or a length longer than what is left, ends parsing quietly. For
  // example, {4,0,0,0,'W','o','r','k'} gives the single name "Work".
  while (at + 4 <= payload.size()) {
    const DWORD n = Get32(payload, at);
    at += 4;
    // Comparing against size - at avoids overflowing at + n.
    if (n > payload.size() - at) break;
    names.push_back(AnsiToWide(std::string(payload.begin() + static_cast<std::ptrdiff_t>(at),
                                           payload.begin() + static_cast<std::ptrdiff_t>(at + n))));
    at += n;
  }
  return names;
}

// A text chunk as the desktop sends it: UTF-16 with its NUL; an absent
// text stays an empty chunk.
std::vector<BYTE> WideTextPayload(const std::vector<BYTE>& ansi) {
  std::vector<BYTE> out;
  if (ansi.empty()) return out;
  PutWide(out, AnsiPayloadText(ansi));
  out.insert(out.end(), {0, 0});
  return out;
}

}  // namespace

std::u16string AnsiPayloadText(const std::vector<BYTE>& payload) {
  std::string text(payload.begin(), payload.end());
  // Only one trailing NUL is removed.
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return AnsiToWide(text);
}

// Joins the pieces first, because chunks need not line up with piece boundaries. The header's
// Total must equal the joined size. Each chunk is a 32-bit property id and a 32-bit length at the
// start of its head, followed by that many bytes. Any byte left after the last chunk fails.
bool DecodePacket(const sync_engine::PacketPieces& pieces, DecodedPacket* out, std::string* why) {
  std::vector<BYTE> bytes;
  for (const auto& piece : pieces) bytes.insert(bytes.end(), piece.begin(), piece.end());
  if (bytes.size() < devsync::kHeaderSize) {
    *why = "shorter than a header";
    return false;
  }
  std::copy_n(bytes.begin(), devsync::kHeaderSize, out->header.MutableBytes());
  if (out->header.Total() != bytes.size()) {
    *why = "total " + std::to_string(out->header.Total()) + " for " + std::to_string(bytes.size()) + " bytes";
    return false;
  }
  std::size_t at = devsync::kHeaderSize;
  for (int i = 0; i < devsync::kChunkCount; ++i) {
    // The subtraction cannot wrap, because at never passes bytes.size().
    if (bytes.size() - at < devsync::kChunkHeadSize) {
      *why = "chunk " + std::to_string(i) + " has no head";
      return false;
    }
    out->props[i] = Get32(bytes, at);
    const DWORD n = Get32(bytes, at + 4);
    at += devsync::kChunkHeadSize;
    if (n > bytes.size() - at) {
      *why = "chunk " + std::to_string(i) + " runs past the end";
      return false;
    }
    out->payloads[i].assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  }
  if (at != bytes.size()) {
    *why = "bytes left after the last chunk";
    return false;
  }
  return true;
}

// Text chunks become UTF-16 with a NUL, and the body is copied unchanged. Each category becomes a
// byte-length prefix followed by UTF-16 without a NUL. The contacts become one counted string of
// "file-as:company;" pairs; FullEntry's contacts give "Doe, Jane:Acme;Roe:;", which is 20
// characters, so the prefix is 40.
sync_engine::PacketPieces DesktopPacketFrom(const DecodedPacket& device) {
  using namespace devsync;
  std::array<std::vector<BYTE>, kChunkCount> payloads;
  payloads[kSubject] = WideTextPayload(device.payloads[kSubject]);
  payloads[kCompany] = WideTextPayload(device.payloads[kCompany]);
  payloads[kType] = WideTextPayload(device.payloads[kType]);
  payloads[kBody] = device.payloads[kBody];
  for (const auto& name : CountedAnsiNames(device.payloads[kCategories])) {
    Put32(payloads[kCategories], static_cast<DWORD>(name.size() * 2));
    PutWide(payloads[kCategories], name);
  }
  const std::vector<std::u16string> contact_parts = CountedAnsiNames(device.payloads[kContacts]);
  std::u16string pairs;
  // An unpaired last name is dropped.
  for (std::size_t i = 0; i + 1 < contact_parts.size(); i += 2)
    pairs += contact_parts[i] + u":" + contact_parts[i + 1] + u";";
  if (!pairs.empty()) {
    Put32(payloads[kContacts], static_cast<DWORD>(pairs.size() * 2));
    PutWide(payloads[kContacts], pairs);
  }

  PacketHeader header = device.header;
  // Total = kHeaderSize plus, for each chunk, kChunkHeadSize and its payload size. The header's
  // other fields stay as the device sent them.
  DWORD total = kHeaderSize;
  for (const auto& payload : payloads) total += kChunkHeadSize + static_cast<DWORD>(payload.size());
  header.SetTotal(total);
  sync_engine::PacketPieces pieces;
  pieces.emplace_back(header.Bytes(), header.Bytes() + kHeaderSize);
  // Chunks go out in kChunkOrder, one piece each, after the header piece, however large a chunk
  // is.
  for (int i = 0; i < kChunkCount; ++i) pieces.push_back(MakeChunk(kChunkOrder[i], payloads[i]));
  return pieces;
}

}  // namespace engine_test
