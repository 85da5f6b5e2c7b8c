/*
 * Tests the device-side handler that sends, receives and deletes journal entries for sync, plus
 * its COM-style reference counting. Sending gives a 64-byte header piece, then one or more pieces
 * per chunk in kChunkOrder, each chunk starting with an 8-byte head: its identifier, then its
 * payload length. Receiving takes such pieces and writes a new or existing entry, resolving
 * category and contact names against their databases. The DevsyncTest fixture supplies AddEntry,
 * Send, Receive and inspection of stored entries. The helpers here read little-endian fields from
 * raw pieces and build expected payloads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devsync/entry_payloads.h"
#include "platform/base/codepage.h"
#include "store/db_categories.h"
#include "store/journal_schema.h"
#include "tests/devsync/devsync_fixture.h"

namespace devsync_test {
namespace {

using devsync::kChunkCount;
using devsync::PacketHeader;

// Lists piece lengths so a test can compare a whole layout at once.
std::vector<size_t> Sizes(const std::vector<Piece>& pieces) {
  std::vector<size_t> sizes;
  for (const Piece& p : pieces) sizes.push_back(p.bytes.size());
  return sizes;
}

// Reads a little-endian 32-bit value starting at byte at; the caller keeps at + 4 within b.
DWORD Le32(const std::vector<BYTE>& b, size_t at) {
  return DWORD(b[at]) | (DWORD(b[at + 1]) << 8) | (DWORD(b[at + 2]) << 16) | (DWORD(b[at + 3]) << 24);
}

// The payload of chunk i of a packet sent whole (r large).
std::vector<BYTE> PayloadOf(const std::vector<Piece>& pieces, int chunk) {
  // Piece 0 is the header, so chunk i sits in piece i + 1; its 8-byte head is dropped. This holds
  // only when every chunk fits in one piece.
  const auto& bytes = pieces[static_cast<size_t>(chunk) + 1].bytes;
  return std::vector<BYTE>(bytes.begin() + 8, bytes.end());
}

// Copies each char as one byte with no conversion, so a literal holding Latin-1 bytes gives the
// narrow text the desktop is sent.
std::vector<BYTE> Ansi(const std::string& text) {
  std::vector<BYTE> out;
  for (char c : text) out.push_back(static_cast<BYTE>(c));
  return out;
}

class EntryHandlerTest : public DevsyncTest {};

TEST_F(EntryHandlerTest, AnEmptyEntryIs119Bytes) {
  const CEOID oid = AddEntry(EntrySpec{});
  // 119 = 64 + 9 + 8 + 8 + 8 + 13 + 9. Three chunks are bare heads, two hold a single NUL, and the
  // type holds "Note" and its NUL (8 + 5 = 13). Header bytes 0 to 3 hold that total, and bytes 4
  // to 7 the object id.
  const auto pieces = Send(oid, 4096);
  EXPECT_EQ(Sizes(pieces), (std::vector<size_t>{64, 9, 8, 8, 8, 13, 9}));
  EXPECT_EQ(Le32(pieces[0].bytes, 0), 119u);
  EXPECT_EQ(Le32(pieces[0].bytes, 4), oid);
  EXPECT_EQ(PayloadOf(pieces, devsync::kType), Ansi(std::string("Note") + '\0'));
  EXPECT_EQ(PayloadOf(pieces, devsync::kSubject), std::vector<BYTE>{0});
  for (size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_EQ(pieces[i].status, S_OK);
  EXPECT_EQ(pieces.back().status, RWRN_LAST_PACKET);
  // Chunk heads carry the fixed identifiers in the fixed order.
  for (int i = 0; i < kChunkCount; ++i) EXPECT_EQ(Le32(pieces[i + 1].bytes, 0), devsync::kChunkOrder[i]);
}

TEST_F(EntryHandlerTest, HeaderAndTextsGoAsTheDesktopExpects) {
  // UTF-16 texts go out as single-byte text, type 14 goes out as the name "Phone call", and each
  // 64-bit time is split into its low half and then its high half.
  EntrySpec spec;
  spec.subject = u"Call";
  spec.company = u"Caf\u00e9 Ltd";
  spec.type = 14;
  spec.priority = -1;
  spec.sensitivity = 3;
  spec.date = 0x01D2000011112222ULL;
  // 36,000,000,000 does not fit in 32 bits, so the check at offset 36 covers a non-zero high half.
  spec.duration = 36'000'000'000ULL;
  spec.body = {1, 2, 3, 0, 255};
  // Each category goes as a 4-byte character count without NUL, then its bytes, and oids are not
  // sent: 4 + 8 ("Business") + 4 + 3 ("Für") = 19.
  spec.categories_blob = devsync::WriteCategoriesBlob({{7, u"Business"}, {0, u"F\u00fcr"}});
  // Each contact goes as its file-as and then its company, each counted the same way. Bob's empty
  // company is a zero count: 4 + 10 + 4 + 4 + 4 + 3 + 4 = 33.
  spec.contacts_blob = devsync::WriteContactsBlob({{12, u"Smith, Ann", u"Acme"}, {0, u"Bob", u""}});
  const CEOID oid = AddEntry(spec);
  const auto pieces = Send(oid, 4096);
  ASSERT_EQ(pieces.size(), 7u);
  const auto& header = pieces[0].bytes;
  EXPECT_EQ(Le32(header, 8), 0xFFFFFFFFu);  // priority sign-extended
  EXPECT_EQ(Le32(header, 12), 3u);
  EXPECT_EQ(Le32(header, 16), 0x11112222u);
  EXPECT_EQ(Le32(header, 20), 0x01D20000u);
  EXPECT_EQ(Le32(header, 24), 0u);  // no modification time from the device
  EXPECT_EQ(Le32(header, 32), static_cast<DWORD>(36'000'000'000ULL));
  EXPECT_EQ(Le32(header, 36), static_cast<DWORD>(36'000'000'000ULL >> 32));

  EXPECT_EQ(Le32(pieces[1].bytes, 4), 5u);  // "Call" and its NUL
  EXPECT_EQ(PayloadOf(pieces, devsync::kSubject), Ansi(std::string("Call") + '\0'));
  EXPECT_EQ(PayloadOf(pieces, devsync::kCompany), Ansi(std::string("Caf\xe9 Ltd") + '\0'));
  EXPECT_EQ(PayloadOf(pieces, devsync::kType), Ansi(std::string("Phone call") + '\0'));
  // Body bytes pass through unchanged, 0 and 255 included.
  EXPECT_EQ(PayloadOf(pieces, devsync::kBody), spec.body);
  EXPECT_EQ(PayloadOf(pieces, devsync::kCategories),
            Ansi(std::string("\x08\0\0\0Business\x03\0\0\0F\xfcr", 19)));
  EXPECT_EQ(PayloadOf(pieces, devsync::kContacts),
            Ansi(std::string("\x0a\0\0\0Smith, Ann\x04\0\0\0" "Acme\x03\0\0\0" "Bob\0\0\0\0", 33)));
  // The total adds up.
  DWORD total = 0;
  // The header total counts every piece, the header itself included.
  for (const Piece& p : pieces) total += static_cast<DWORD>(p.bytes.size());
  EXPECT_EQ(Le32(header, 0), total);
}

TEST_F(EntryHandlerTest, PiecesAroundTheRecommendedSize) {
  EntrySpec spec;
  spec.body.assign(150, 7);  // R < N < 2R - 8
  // Here the body chunk is 158 bytes with its head and goes as 100 + 58.
  auto pieces = Send(AddEntry(spec), 100);
  EXPECT_EQ(Sizes(pieces), (std::vector<size_t>{64, 9, 100, 58, 8, 8, 13, 9}));
  spec.body.assign(94, 7);  // N = R - 6: one piece of R + 2
  pieces = Send(AddEntry(spec), 100);
  // The 102-byte chunk is sent whole, above the recommended 100, rather than leaving a 2-byte
  // piece.
  EXPECT_EQ(Sizes(pieces), (std::vector<size_t>{64, 9, 102, 8, 8, 13, 9}));
}

TEST_F(EntryHandlerTest, AnEntryThatCannotBeReadSendsNothing) {
  HRESULT setup = S_OK;
  // 987654 is an object id with no entry. The setup result comes back through the third argument.
  const auto pieces = Send(987654, 4096, &setup);
  EXPECT_EQ(setup, E_FAIL);
  EXPECT_TRUE(pieces.empty());
  LPBYTE data = nullptr;
  DWORD size = 0;
  // After the failed setup, GetPacket is refused.
  EXPECT_EQ(handler_->GetPacket(&data, &size, 100), E_UNEXPECTED);
}

std::array<std::vector<BYTE>, kChunkCount> Payloads(std::u16string_view subject, std::u16string_view type,
                                                    std::vector<BYTE> categories = {},
                                                    std::vector<BYTE> contacts = {}) {
  // Subject, type and an empty company become wide strings; categories and contacts are used as
  // given, and every other chunk stays empty.
  std::array<std::vector<BYTE>, kChunkCount> p;
  p[devsync::kSubject] = Wide(subject);
  p[devsync::kType] = Wide(type);
  p[devsync::kCategories] = std::move(categories);
  p[devsync::kContacts] = std::move(contacts);
  p[devsync::kCompany] = Wide(u"");
  return p;
}

// The same packet cut by the production sender and by hand from the byte
// layout: a fault the sender and the receiver share shows in the second.
TEST_F(EntryHandlerTest, AReceivedEntryIsCreatedAndMarkedForTheOtherPartner) {
  // The same values are set through PacketHeader for the sender and through WireHeader fields for
  // hand cutting. Piece sizes of 10 and 11 split the two streams at different places.
  PacketHeader header;
  header.SetPriority(2);
  header.SetSensitivity(0x00010001);  // only the low 16 bits count
  header.SetDate(0x01D2000011112222ULL);
  header.SetDuration(600'000'000ULL);
  WireHeader wire;
  wire.record_id = 0x7777;  // ignored on receipt
  wire.priority = 2;
  wire.sensitivity = 0x00010001;
  wire.date = 0x01D2000011112222ULL;
  wire.modified = 0x01D3000033334444ULL;  // ignored by every receiver
  wire.duration = 600'000'000ULL;
  wire.filler = 0x5A;
  // "PHONE call" is stored as type 14, so the type name is matched ignoring case.
  auto payloads = Payloads(u"From the desktop", u"PHONE call");
  payloads[devsync::kBody] = {9, 8, 7};
  const std::pair<const char*, std::vector<std::vector<BYTE>>> streams[] = {
      {"cut by the sender", Incoming(header, payloads, 10)},
      {"cut by hand", CutByHand(wire, payloads, 11)},
  };
  for (const auto& [name, pieces] : streams) {
    SCOPED_TRACE(name);
    const DWORD before = EntryCount();
    CEOID created = 0;
    EXPECT_EQ(Receive(555555, pieces, &created), S_OK);
    ASSERT_NE(created, 0u);
    EXPECT_EQ(EntryCount(), before + 1);
    EXPECT_EQ(FlagsOf(created), 2u);  // 3 without partner 1's bit
    EXPECT_EQ(std::u16string(ItemOf(created, journal::kPropSubject).GetStrValue()), u"From the desktop");
    EXPECT_EQ(ItemOf(created, journal::kPropType).GetShort(), 14);
    EXPECT_EQ(ItemOf(created, journal::kPropPriority).GetShort(), 2);
    // 0x00010001 is stored as 1.
    EXPECT_EQ(ItemOf(created, journal::kPropSensitivity).GetShort(), 1);
    EXPECT_EQ(FileTimeToTicks(ItemOf(created, journal::kPropDate, journal::kCtrlDate).GetFileTime()),
              0x01D2000011112222ULL);
    EXPECT_EQ(FileTimeToTicks(ItemOf(created, journal::kPropDuration).GetFileTime()), 600'000'000ULL);
    DbJItem body = ItemOf(created, journal::kPropBody);
    ASSERT_EQ(body.GetBlob()->dwCount, 3u);
    EXPECT_EQ(std::vector<BYTE>(body.GetBlob()->lpb, body.GetBlob()->lpb + 3), (std::vector<BYTE>{9, 8, 7}));
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(EntryHandlerTest, AReceivedEntryUpdatesTheExistingOne) {
  EntrySpec spec;
  spec.subject = u"Old";
  spec.body = {1, 2, 3};
  const CEOID oid = AddEntry(spec);
  const DWORD before = EntryCount();
  CEOID created = 0;
  // An existing oid is updated in place, so created stays 0.
  EXPECT_EQ(Receive(oid, Incoming(PacketHeader(), Payloads(u"New", u"No such type")), &created), S_OK);
  EXPECT_EQ(created, 0u);  // not a new object
  EXPECT_EQ(EntryCount(), before);
  EXPECT_EQ(std::u16string(ItemOf(oid, journal::kPropSubject).GetStrValue()), u"New");
  EXPECT_EQ(ItemOf(oid, journal::kPropType).GetShort(), 13);  // an unknown name is a Note
  EXPECT_EQ(ItemOf(oid, journal::kPropBody).GetBlob()->dwCount, 0u);  // an empty chunk empties the body
  EXPECT_EQ(FlagsOf(oid), 2u);
}

TEST_F(EntryHandlerTest, ReceivedCategoriesAreCreatedAndCounted) {
  // Receiving replaces the entry's categories. Family drops to 0 uses, Business gains one, and
  // Brand New, absent before, is created with one use.
  DbCategories cats;
  ASSERT_EQ(cats.Open(categories::kPropName, 0), 1);
  const CEOID business = cats.FindByName(u"Business");
  const CEOID family = cats.FindByName(u"Family");
  ASSERT_NE(business, 0u);
  cats.IncrementUse(family);  // the entry's old category
  cats.CloseDb();
  EntrySpec spec;
  spec.categories_blob = devsync::WriteCategoriesBlob({{family, u"Family"}});
  const CEOID oid = AddEntry(spec);

  std::vector<BYTE> names = CountedWide(u"Business");
  const auto more = CountedWide(u"Brand New");
  names.insert(names.end(), more.begin(), more.end());
  ASSERT_EQ(Receive(oid, Incoming(PacketHeader(), Payloads(u"s", u"Note", names)), nullptr), S_OK);

  ASSERT_EQ(cats.Open(categories::kPropName, 0), 1);
  const CEOID brand_new = cats.FindByName(u"Brand New");
  ASSERT_NE(brand_new, 0u);
  // Reads the journal-use count of one category record. It gives -1 when the record cannot be read
  // or lacks the property, and frees the buffer ReadRecord returned.
  auto uses = [&cats](CEOID record) {
    WORD count = 1;
    const CEPROPID id = categories::kPropJournalUses;
    LPBYTE buffer = nullptr;
    cats.SeekOid(record);
    if (cats.ReadRecord(&count, &id, &buffer) == 0) return -1;
    const auto* v = reinterpret_cast<CEPROPVAL*>(buffer);
    const int n = (v->wFlags & CEDB_PROPNOTFOUND) != 0 ? -1 : v->val.iVal;
    LocalFree(buffer);
    return n;
  };
  EXPECT_EQ(uses(brand_new), 1);
  EXPECT_EQ(uses(business), 1);
  EXPECT_EQ(uses(family), 0);
  cats.CloseDb();

  // The stored blob keeps the received order and the oids of the resolved categories.
  const auto stored = devsync::ReadCategoriesBlob(*ItemOf(oid, journal::kPropCategories).GetBlob());
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].oid, business);
  EXPECT_EQ(stored[0].name, u"Business");
  EXPECT_EQ(stored[1].oid, brand_new);
  EXPECT_EQ(stored[1].name, u"Brand New");
}

TEST_F(EntryHandlerTest, ReceivedContactsAreResolvedByFileAsAndCompany) {
  const CEOID ann = AddContact(u"Smith, Ann", u"Acme");
  AddContact(u"Smith, Ann", u"Other Co");
  const CEOID quoted = AddContact(u"Lee \"Q\" Ann", u"Co");
  // Contacts arrive as "file-as:company" entries separated by semicolons. One is resolved only
  // when its file-as and company both match an existing contact, the company ignoring case. The
  // others keep oid 0, including "Smith, Ann:" with an empty company, although two contacts of
  // that name exist. The stored text stays as received, so "ACME" is kept.
  const auto text = CountedWide(u"Smith, Ann:ACME;Nobody:X;Lee \"Q\" Ann:co;Lee \" OR \"1:Co;Smith, Ann:");
  const CEOID oid = AddEntry(EntrySpec{});
  ASSERT_EQ(Receive(oid, Incoming(PacketHeader(), Payloads(u"s", u"Note", {}, text)), nullptr), S_OK);
  const auto stored = devsync::ReadContactsBlob(*ItemOf(oid, journal::kPropContacts).GetBlob());
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_EQ(stored[0].oid, ann);  // the company compared ignoring case
  EXPECT_EQ(stored[0].file_as, u"Smith, Ann");
  EXPECT_EQ(stored[0].company, u"ACME");
  EXPECT_EQ(stored[1].oid, 0u);
  EXPECT_EQ(stored[2].oid, quoted);  // quotes in the name cannot change the search
  EXPECT_EQ(stored[3].oid, 0u);
  EXPECT_EQ(stored[4].file_as, u"Smith, Ann");
  EXPECT_EQ(stored[4].company, u"");
  EXPECT_EQ(stored[4].oid, 0u);
}

TEST_F(EntryHandlerTest, ABadFirstPieceIsRejectedAndNothingIsWritten) {
  const DWORD before = EntryCount();
  // 63 bytes is shorter than the 64-byte header.
  std::vector<BYTE> short_header(63, 0);
  EXPECT_EQ(Receive(0, {short_header}, nullptr), RERR_BAD_OBJECT);
  PacketHeader lying;
  // The header claims 82 bytes in all, yet the next piece holds a chunk with 500 payload bytes.
  // Both streams are refused, and no entry is added.
  lying.SetTotal(64 + 8 + 10);
  std::vector<BYTE> head = devsync::MakeChunk(devsync::kSubjectProp, std::vector<BYTE>(500, 1));
  EXPECT_EQ(Receive(0, {std::vector<BYTE>(lying.Bytes(), lying.Bytes() + 64), head}, nullptr), RERR_BAD_OBJECT);
  EXPECT_EQ(EntryCount(), before);
}

TEST_F(EntryHandlerTest, DeleteObj) {
  const CEOID oid = AddEntry(EntrySpec{});
  REPLSETUP setup;
  setup.oid = oid;
  // The first delete returns 0. Deleting the same oid again, or oid 0, returns the same failure.
  EXPECT_EQ(handler_->DeleteObj(&setup), 0);
  EXPECT_EQ(handler_->DeleteObj(&setup), static_cast<HRESULT>(0x80070002u));
  setup.oid = 0;
  EXPECT_EQ(handler_->DeleteObj(&setup), static_cast<HRESULT>(0x80070002u));
}

TEST_F(EntryHandlerTest, HandlerAnswersNoInterfaceAndCountsReferences) {
  // object is set non-null first so the test sees QueryInterface clear it. The fixture's reference
  // makes AddRef return 2 and Release return 1.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(handler_->QueryInterface(IID_IUnknown, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(handler_->AddRef(), 2u);
  EXPECT_EQ(handler_->Release(), 1u);
}

}  // namespace
}  // namespace devsync_test
