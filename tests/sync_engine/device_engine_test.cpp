// The device engine over a fresh device root, driving the real journal
// library: what each partner's runs list, how entries travel through the
// library's object handler, and what a run leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "devsync/device_addin.h"
#include "devsync/entry_payloads.h"
#include "platform/base/codepage.h"
#include "platform/base/message_box.h"
#include "platform/objectstore/local_alloc.h"
#include "platform/objectstore/objectstore.h"
#include "platform/registry/registry.h"
#include "platform/sync/repl_results.h"
#include "sync/device_engine/partner_position.h"
#include "tests/devsync/stub_application.h"
#include "tests/support/run_process.h"
#include "tests/sync_engine/engine_fixture.h"

namespace engine_test {
namespace {

using sync_engine::DeviceChange;
using sync_engine::DeviceEngine;
using sync_engine::PacketPieces;
using Descriptions = std::vector<std::string>;

// The code the engine returns for an oid it does not own, whether the record never existed or
// belongs to another database.
constexpr HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

// Only the subject is set. The body stays empty, so AddEntry writes no body property for the
// entry.
EntryFields Titled(const char16_t* subject) {
  EntryFields fields;
  fields.subject = subject;
  return fields;
}

// ---------------------------------------------------------------------------
// What a run lists

using RunListingTest = EngineTest;

// With no saved position, a run lists every entry as changed. ListEntries needs no particular
// order, so the result is sorted before it is compared. After EndRun(true), the same partner's
// next run lists nothing.
TEST_F(RunListingTest, FirstRunListsEveryEntryAndACompletedRunListsNothingNew) {
  const CEOID a = AddEntry(Titled(u"a"));
  const CEOID b = AddEntry(Titled(u"b"));
  const CEOID c = AddEntry(Titled(u"c"));
  auto engine = OpenEngine();
  ASSERT_NE(engine, nullptr);

  EXPECT_EQ(Describe(Begin(*engine, 1)), (Descriptions{Changed(a), Changed(b), Changed(c)}));
  std::vector<DWORD> all;
  ASSERT_EQ(engine->ListEntries(&all), S_OK);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<DWORD>{a, b, c}));
  ASSERT_EQ(engine->EndRun(true), S_OK);

  EXPECT_EQ(Describe(Begin(*engine, 1)), Descriptions{});
  ASSERT_EQ(engine->EndRun(true), S_OK);
}

// Changes after a completed run come from three sources: edits made through the fixture, a
// deletion and an edit made by a separate process, and an entry the first run listed but never
// confirmed. An entry saved twice is still listed once.
TEST_F(RunListingTest, ChangesAfterACompletedRunAreListedOncePerEntry) {
  const CEOID saved = AddEntry(Titled(u"saved again"));
  const CEOID removed = AddEntry(Titled(u"removed elsewhere"));
  const CEOID twice = AddEntry(Titled(u"saved twice"));
  const CEOID untouched = AddEntry(Titled(u"untouched"));
  const CEOID unconfirmed = AddEntry(Titled(u"not taken by the desktop"));
  auto engine = OpenEngine();
  ASSERT_NE(engine, nullptr);
  Begin(*engine, 1);
  for (CEOID oid : {saved, removed, twice, untouched}) ASSERT_EQ(engine->ConfirmEntry(oid), S_OK);
  ASSERT_EQ(engine->EndRun(true), S_OK);

  SaveSubject(saved, u"edited");
  SaveSubject(twice, u"first edit");
  SaveSubject(twice, u"second edit");
  const CEOID added = AddEntry(Titled(u"new"));
  // Another program on the device changes and deletes entries meanwhile.
  const std::string helper = CHANGE_JOURNAL_ENTRY;
  // The helper is given the device root so that it opens the same store. An empty override list
  // leaves it the isolated environment of the tests.
  const std::string device = root_.path().string();
  auto run = [&](std::vector<std::string> argv) {
    return testing_support::RunProcess(argv, {}, root_.path()).exit_code;
  };
  ASSERT_EQ(run({helper, device, "delete", std::to_string(removed)}), 0);
  ASSERT_EQ(run({helper, device, "subject", std::to_string(unconfirmed), "from elsewhere"}), 0);

  // The streamed oid names the entry that must stay out of the list, so a failure message shows
  // it.
  EXPECT_EQ(Describe(Begin(*engine, 1)), (Descriptions{Changed(saved), Deleted(removed), Changed(twice),
                                                       Changed(unconfirmed), Changed(added)}))
      << "untouched entry " << untouched << " must not be listed";
  ASSERT_EQ(engine->EndRun(true), S_OK);
}

// The edit is saved after ConfirmEntry but before EndRun(true). The completed run must not absorb
// it, so only a is listed next time.
TEST_F(RunListingTest, AnEditMadeDuringARunIsListedByTheNextRun) {
  const CEOID a = AddEntry(Titled(u"a"));
  const CEOID b = AddEntry(Titled(u"b"));
  auto engine = OpenEngine();
  ASSERT_NE(engine, nullptr);
  Begin(*engine, 1);
  ASSERT_EQ(engine->ConfirmEntry(a), S_OK);
  ASSERT_EQ(engine->ConfirmEntry(b), S_OK);
  SaveSubject(a, u"edited while the desktop was reading");
  ASSERT_EQ(engine->EndRun(true), S_OK);
  EXPECT_EQ(Describe(Begin(*engine, 1)), Descriptions{Changed(a)});
}

// How a run can end without completing.
enum class Interruption { kEndedIncomplete, kNeverEnded };

// Interrupt either ends the run incomplete or destroys the engine without ending it and reopens a
// new one over the same root. Whatever the engine saved must survive both.
class InterruptedRunTest : public EngineTest, public ::testing::WithParamInterface<Interruption> {
 protected:
  void Interrupt(std::unique_ptr<DeviceEngine>& engine) {
    if (GetParam() == Interruption::kEndedIncomplete) {
      ASSERT_EQ(engine->EndRun(false), S_OK);
    } else {
      engine.reset();  // as if the agent died: nothing ends the run
      engine = OpenEngine();
      ASSERT_NE(engine, nullptr);
    }
  }
};

// Covers both a first run and a later one. Only a completed EndRun moves the partner's position,
// so after an interruption the next run lists exactly what the interrupted run listed.
TEST_P(InterruptedRunTest, NextRunListsTheSameChanges) {
  const CEOID a = AddEntry(Titled(u"a"));
  const CEOID b = AddEntry(Titled(u"b"));
  auto engine = OpenEngine();
  ASSERT_NE(engine, nullptr);

  const Descriptions first = Describe(Begin(*engine, 1));
  EXPECT_EQ(first, (Descriptions{Changed(a), Changed(b)}));
  Interrupt(engine);
  EXPECT_EQ(Describe(Begin(*engine, 1)), first) << "an interrupted first run";
  ASSERT_EQ(engine->EndRun(true), S_OK);

  SaveSubject(a, u"edited");
  EXPECT_EQ(Describe(Begin(*engine, 1)), Descriptions{Changed(a)});
  Interrupt(engine);
  EXPECT_EQ(Describe(Begin(*engine, 1)), Descriptions{Changed(a)}) << "an interrupted later run";
  ASSERT_EQ(engine->EndRun(true), S_OK);
  EXPECT_EQ(Describe(Begin(*engine, 1)), Descriptions{});
}

INSTANTIATE_TEST_SUITE_P(Ends, InterruptedRunTest,
                         ::testing::Values(Interruption::kEndedIncomplete, Interruption::kNeverEnded));

TEST_F(RunListingTest, APositionPastTheEndOfTheLogStartsTheRunOver) {
  // A device whose store was replaced keeps its registry entry but not the
  // log it counted in.
  const CEOID a = AddEntry(Titled(u"a"));
  // Stores partner 1's position 1000 changes beyond the last sequence the store has logged. The
  // engine must then list every entry, here just a, instead of nothing.
  ASSERT_TRUE(sync_engine::SavePartnerPosition(sync_engine::kJournalObjectType, 1,
                                               {objectstore::LastChangeSequence() + 1000, {}}));
  auto engine = OpenEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(Describe(Begin(*engine, 1)), Descriptions{Changed(a)});
}

// ---------------------------------------------------------------------------
// Two partners, and what the engine itself writes

using PartnerTest = EngineTest;

// Partner 2 confirms everything first. Partner 1 then writes a new entry (oid 0), rewrites kept,
// and deletes doomed. Partner 1's next run must see none of its own writes, while partner 2 sees
// all three.
TEST_F(PartnerTest, WhatTheEngineWritesForOnePartnerIsListedOnlyForTheOther) {
  EntryFields fields = Titled(u"kept");
  fields.body = {1, 2, 3};
  const CEOID kept = AddEntry(fields);
  const CEOID doomed = AddEntry(Titled(u"doomed"));
  auto engine = OpenEngine();
  ASSERT_NE(engine, nullptr);
  // Partner 2 has everything.
  Begin(*engine, 2);
  for (CEOID oid : {kept, doomed}) ASSERT_EQ(engine->ConfirmEntry(oid), S_OK);
  ASSERT_EQ(engine->EndRun(true), S_OK);

  // Partner 1 gets everything, then sends a new entry, an edit and a deletion.
  EXPECT_EQ(Describe(Begin(*engine, 1)), (Descriptions{Changed(kept), Changed(doomed)}));
  PacketPieces read;
  ASSERT_EQ(engine->ReadEntry(kept, &read), S_OK);
  DecodedPacket packet;
  std::string why;
  ASSERT_TRUE(DecodePacket(read, &packet, &why)) << why;
  // ReadEntry gives the device form and WriteEntry takes the desktop form, so the decoded packet
  // is re-encoded before it is written back.
  const PacketPieces incoming = DesktopPacketFrom(packet);
  DWORD created = 0;
  ASSERT_EQ(engine->WriteEntry(0, incoming, &created), S_OK);
  ASSERT_NE(created, 0u);
  DWORD updated = 0;
  ASSERT_EQ(engine->WriteEntry(kept, incoming, &updated), S_OK);
  EXPECT_EQ(updated, kept);
  ASSERT_EQ(engine->DeleteEntry(doomed), S_OK);
  // AddEntry sets flags 3. A write made for partner 1 leaves 2, which marks the entry changed for
  // partner 2 only.
  EXPECT_EQ(FlagsOf(created), 2u);
  EXPECT_EQ(FlagsOf(kept), 2u);
  ASSERT_EQ(engine->EndRun(true), S_OK);

  EXPECT_EQ(Describe(Begin(*engine, 1)), Descriptions{}) << "partner 1's own changes came back";
  ASSERT_EQ(engine->EndRun(true), S_OK);
  EXPECT_EQ(Describe(Begin(*engine, 2)), (Descriptions{Changed(kept), Deleted(doomed), Changed(created)}));
  ASSERT_EQ(engine->EndRun(true), S_OK);
}

// ConfirmEntry clears only the running partner's bit: 3 becomes 2 after partner 1 confirms, and 2
// becomes 0 after partner 2 confirms. A confirmation stays in effect even when the run ends
// incomplete.
TEST_F(PartnerTest, ConfirmEntryClearsOnlyThatPartnersChange) {
  const CEOID a = AddEntry(Titled(u"a"));
  auto engine = OpenEngine();
  ASSERT_NE(engine, nullptr);
  Begin(*engine, 1);
  ASSERT_EQ(engine->ConfirmEntry(a), S_OK);
  EXPECT_EQ(FlagsOf(a), 2u);
  // An oid 1000 past a real entry does not exist in the store, so the call gets kNotFound.
  EXPECT_EQ(engine->ConfirmEntry(a + 1000), kNotFound);
  ASSERT_EQ(engine->EndRun(false), S_OK);
  // Confirmed stays confirmed even though the run did not complete.
  EXPECT_EQ(Describe(Begin(*engine, 1)), Descriptions{});
  ASSERT_EQ(engine->EndRun(true), S_OK);
  EXPECT_EQ(Describe(Begin(*engine, 2)), Descriptions{Changed(a)});
  ASSERT_EQ(engine->ConfirmEntry(a), S_OK);
  EXPECT_EQ(FlagsOf(a), 0u);
  ASSERT_EQ(engine->EndRun(true), S_OK);
}

// ---------------------------------------------------------------------------
// Moving entries through the library's handler

class TransferTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // After a fatal failure in the base SetUp, the store may be unbound, so no engine is opened.
    if (HasFatalFailure()) return;
    engine_ = OpenEngine();
    ASSERT_NE(engine_, nullptr);
  }
  void TearDown() override {
    engine_.reset();
    EngineTest::TearDown();
  }
  // Uses EXPECT, because an ASSERT cannot appear in a function that returns a value. After a
  // failure the returned packet may be partial.
  DecodedPacket ReadDecoded(CEOID oid) {
    PacketPieces pieces;
    EXPECT_EQ(engine_->ReadEntry(oid, &pieces), S_OK);
    DecodedPacket packet;
    std::string why;
    EXPECT_TRUE(DecodePacket(pieces, &packet, &why)) << why;
    return packet;
  }

  std::unique_ptr<DeviceEngine> engine_;
};

// Fills every field so that each chunk is non-empty. It includes a negative sensitivity, a
// non-ASCII category and a contact with an empty company.
EntryFields FullEntry() {
  EntryFields fields;
  fields.subject = u"Call";
  fields.company = u"Acme";
  fields.type = 14;  // "Phone call"
  fields.priority = 2;
  fields.sensitivity = -1;
  // These are FILETIME tick counts of 100 ns each, so the duration of 36'000'000'000 ticks is one
  // hour.
  fields.date = 133'000'000'000'000'000ULL;
  fields.duration = 36'000'000'000ULL;
  // Long enough to need several pieces.
  for (int i = 0; i < 10000; ++i) fields.body.push_back(static_cast<BYTE>(i * 7));
  fields.categories = {u"Work", u"Caf\u00e9"};
  fields.contacts = {{u"Doe, Jane", u"Acme"}, {u"Roe", u""}};
  return fields;
}

TEST_F(TransferTest, ReadEntryPiecesDecodeToTheEntrysFields) {
  const CEOID oid = AddEntry(FullEntry());
  Begin(*engine_, 1);
  PacketPieces pieces;
  ASSERT_EQ(engine_->ReadEntry(oid, &pieces), S_OK);
  // The first piece carries the header alone. Each later piece holds at most one recommended piece
  // size of data plus a chunk head.
  ASSERT_GT(pieces.size(), 7u) << "the body should have come in several pieces";
  EXPECT_EQ(pieces.front().size(), devsync::kHeaderSize);
  for (const auto& piece : pieces) {
    EXPECT_FALSE(piece.empty());
    EXPECT_LE(piece.size(), sync_engine::kRecommendedPieceSize + devsync::kChunkHeadSize);
  }

  DecodedPacket packet;
  std::string why;
  ASSERT_TRUE(DecodePacket(pieces, &packet, &why)) << why;
  using namespace devsync;
  EXPECT_EQ(packet.header.RecordId(), oid);
  EXPECT_EQ(packet.header.Priority(), 2);
  EXPECT_EQ(packet.header.Sensitivity(), -1);
  EXPECT_EQ(packet.header.Date(), FullEntry().date);
  EXPECT_EQ(packet.header.Duration(), FullEntry().duration);
  for (int i = 0; i < kChunkCount; ++i) EXPECT_EQ(packet.props[i], kChunkOrder[i]) << "chunk " << i;
  // The subject arrives as ANSI bytes with one trailing NUL.
  EXPECT_EQ(packet.payloads[kSubject], (std::vector<BYTE>{'C', 'a', 'l', 'l', 0}));
  EXPECT_EQ(AnsiPayloadText(packet.payloads[kCompany]), u"Acme");
  EXPECT_EQ(AnsiPayloadText(packet.payloads[kType]), u"Phone call");
  EXPECT_EQ(packet.payloads[kBody], FullEntry().body);
  // Each category is a 4-byte little-endian length followed by its ANSI bytes, with no NUL. 0xE9
  // is é under code page 1252, which the test main keeps as the code page.
  const std::vector<BYTE> categories = {4, 0, 0, 0, 'W', 'o', 'r', 'k', 4, 0, 0, 0, 'C', 'a', 'f', 0xE9};
  EXPECT_EQ(packet.payloads[kCategories], categories);
  // Each contact is two counted strings, the file-as name and then the company. Roe's empty
  // company is a length of zero with no bytes after it.
  const std::vector<BYTE> contacts = {9, 0, 0, 0, 'D', 'o', 'e', ',', ' ', 'J', 'a', 'n', 'e', 4, 0, 0, 0, 'A',
                                      'c', 'm', 'e', 3, 0, 0, 0, 'R', 'o', 'e', 0, 0, 0, 0};
  EXPECT_EQ(packet.payloads[kContacts], contacts);
}

// A round trip: read in device form, converted to desktop form, written as a new entry, then read
// again. All payloads and every header field except the record id must match.
TEST_F(TransferTest, WritingBackWhatWasReadGivesAnEqualEntry) {
  const CEOID original = AddEntry(FullEntry());
  Begin(*engine_, 1);
  const DecodedPacket sent = ReadDecoded(original);
  // The desktop returns the entry as a new one, cut as the desktop cuts it.
  DWORD copy = 0;
  ASSERT_EQ(engine_->WriteEntry(0, DesktopPacketFrom(sent), &copy), S_OK);
  ASSERT_NE(copy, 0u);
  ASSERT_NE(copy, original);
  const DecodedPacket again = ReadDecoded(copy);
  EXPECT_EQ(again.header.RecordId(), copy);
  EXPECT_EQ(again.header.Priority(), sent.header.Priority());
  EXPECT_EQ(again.header.Sensitivity(), sent.header.Sensitivity());
  EXPECT_EQ(again.header.Date(), sent.header.Date());
  EXPECT_EQ(again.header.Duration(), sent.header.Duration());
  EXPECT_EQ(again.payloads, sent.payloads);
}

// A second delete of the same oid gets kNotFound. Writing to the deleted oid creates a new entry
// and reports its oid through the out parameter.
TEST_F(TransferTest, WritingToAnEntryThatIsGoneCreatesOneAndReportsIt) {
  const CEOID gone = AddEntry(Titled(u"gone"));
  const CEOID source = AddEntry(Titled(u"source"));
  Begin(*engine_, 1);
  const PacketPieces incoming = DesktopPacketFrom(ReadDecoded(source));
  ASSERT_EQ(engine_->DeleteEntry(gone), S_OK);
  EXPECT_EQ(engine_->DeleteEntry(gone), kNotFound);
  DWORD written = 0;
  ASSERT_EQ(engine_->WriteEntry(gone, incoming, &written), S_OK);
  EXPECT_NE(written, 0u);
  EXPECT_NE(written, gone);
  EXPECT_EQ(AnsiPayloadText(ReadDecoded(written).payloads[devsync::kSubject]), u"source");
}

// A record of another database than the journal's.
CEOID ForeignRecord() {
  // CEDB_VALIDNAME tells the store to use szDbaseName, so the new database gets a name of its own
  // apart from the journal.
  CEDBASEINFO info;
  info.dwFlags = CEDB_VALIDNAME;
  const std::u16string name = u"Not the journal";
  std::copy(name.begin(), name.end(), info.szDbaseName);
  CEOID db = CeCreateDatabaseEx(&info);
  HANDLE handle = CeOpenDatabaseEx(&db, nullptr, 0, 0, 0);
  CEPROPVAL value{};
  value.propid = 0x00660002;  // a 16-bit value
  value.val.iVal = 42;
  // Record oid 0 asks the store to create a new record, whose oid is returned.
  const CEOID record = CeWriteRecordProps(handle, 0, 1, &value);
  CloseHandle(handle);
  return record;
}

// The record's values, read back through the store.
std::vector<SHORT> ForeignValues(CEOID record) {
  CEOIDINFO info;
  // A record the store cannot find yields no values.
  if (!CeOidGetInfo(record, &info)) return {};
  CEOID db = info.infRecord.oidParent;
  HANDLE handle = CeOpenDatabaseEx(&db, nullptr, 0, 0, 0);
  std::vector<SHORT> values;
  if (CeSeekDatabase(handle, CEDB_SEEK_CEOID, record, nullptr) == record) {
    WORD count = 0;
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    // CEDB_ALLOWREALLOC lets the store allocate the buffer, which is then released with LocalFree.
    if (CeReadRecordPropsEx(handle, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size) == record) {
      const auto* props = reinterpret_cast<const CEPROPVAL*>(buffer);
      for (WORD i = 0; i < count; ++i) values.push_back(props[i].val.iVal);
    }
    LocalFree(buffer);
  }
  CloseHandle(handle);
  return values;
}

TEST_F(TransferTest, ReadingAnEntryThatIsNotThereFails) {
  const CEOID foreign = ForeignRecord();
  ASSERT_NE(foreign, 0u);
  Begin(*engine_, 1);
  // The pieces are filled beforehand, so the test also shows that a failed read empties its
  // output.
  for (CEOID oid : {CEOID{4242}, foreign}) {
    PacketPieces pieces{{1, 2, 3}};
    EXPECT_EQ(engine_->ReadEntry(oid, &pieces), kNotFound) << oid;
    EXPECT_TRUE(pieces.empty());
  }
}

// WriteEntry given a foreign oid creates a journal entry instead, and DeleteEntry and ConfirmEntry
// refuse it. Reading the record's values before and after shows that 42 is never touched.
TEST_F(TransferTest, WritingToAnotherDatabasesRecordCreatesAnEntryInstead) {
  const CEOID foreign = ForeignRecord();
  ASSERT_EQ(ForeignValues(foreign), std::vector<SHORT>{42});
  const CEOID source = AddEntry(Titled(u"source"));
  Begin(*engine_, 1);
  DWORD written = 0;
  ASSERT_EQ(engine_->WriteEntry(foreign, DesktopPacketFrom(ReadDecoded(source)), &written), S_OK);
  EXPECT_NE(written, foreign);
  EXPECT_EQ(AnsiPayloadText(ReadDecoded(written).payloads[devsync::kSubject]), u"source");
  EXPECT_EQ(ForeignValues(foreign), std::vector<SHORT>{42});
  EXPECT_EQ(engine_->DeleteEntry(foreign), kNotFound);
  EXPECT_EQ(engine_->ConfirmEntry(foreign), kNotFound);
  EXPECT_EQ(ForeignValues(foreign), std::vector<SHORT>{42});
}

// Incoming pieces spoiled in one way each; none may change the journal.
struct SpoiledPieces {
  // The name becomes the suffix of the test name through the name generator in
  // INSTANTIATE_TEST_SUITE_P.
  const char* name;
  // Mutates a valid desktop packet in one way.
  void (*spoil)(PacketPieces&);
};

class SpoiledWriteTest : public TransferTest, public ::testing::WithParamInterface<SpoiledPieces> {};

TEST_P(SpoiledWriteTest, IsRejectedAndWritesNothing) {
  const CEOID source = AddEntry(Titled(u"source"));
  Begin(*engine_, 1);
  PacketPieces pieces = DesktopPacketFrom(ReadDecoded(source));
  GetParam().spoil(pieces);
  const DWORD before = EntryCount();
  // The 77 shows that a rejected write resets its output to 0.
  DWORD written = 77;
  EXPECT_EQ(engine_->WriteEntry(0, pieces, &written), RERR_BAD_OBJECT);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(EntryCount(), before);
  // The handler is ready for the next object.
  ASSERT_EQ(engine_->WriteEntry(0, DesktopPacketFrom(ReadDecoded(source)), &written), S_OK);
  EXPECT_EQ(EntryCount(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpoiledWriteTest,
    ::testing::Values(
        SpoiledPieces{"NoPieces", [](PacketPieces& p) { p.clear(); }},
        SpoiledPieces{"LastPieceLost", [](PacketPieces& p) { p.pop_back(); }},
        SpoiledPieces{"ExtraByte", [](PacketPieces& p) { p.back().push_back(0); }},
        SpoiledPieces{"FirstPieceTooShortForALength", [](PacketPieces& p) { p.front().resize(3); }},
        // Adds up, but the header is not the 64 bytes the handler expects.
        SpoiledPieces{"HeaderOneByteShort",
                      [](PacketPieces& p) {
                        p.front().pop_back();
                        p.front()[0] = static_cast<BYTE>(p.front()[0] - 1);
                      }}),
    [](const ::testing::TestParamInfo<SpoiledPieces>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Calls out of turn, and engines that cannot start

using EngineStateTest = EngineTest;

// Without BeginRun, every per-entry call and EndRun gets E_UNEXPECTED. None of them changes the
// store: the count stays 1 and the flags stay 3.
TEST_F(EngineStateTest, CallsThatNeedARunFailWithoutOne) {
  const CEOID a = AddEntry(Titled(u"a"));
  auto engine = OpenEngine();
  ASSERT_NE(engine, nullptr);
  PacketPieces pieces;
  DWORD written = 0;
  EXPECT_EQ(engine->ReadEntry(a, &pieces), E_UNEXPECTED);
  EXPECT_EQ(engine->WriteEntry(0, {{0, 0, 0, 0}}, &written), E_UNEXPECTED);
  EXPECT_EQ(engine->DeleteEntry(a), E_UNEXPECTED);
  EXPECT_EQ(engine->ConfirmEntry(a), E_UNEXPECTED);
  EXPECT_EQ(engine->EndRun(true), E_UNEXPECTED);
  EXPECT_EQ(EntryCount(), 1u);
  EXPECT_EQ(FlagsOf(a), 3u);
  // Listing needs no run.
  std::vector<DWORD> all;
  EXPECT_EQ(engine->ListEntries(&all), S_OK);
  EXPECT_EQ(all, std::vector<DWORD>{a});
}

TEST_F(EngineStateTest, PartnerBitsOtherThanOneAndTwoAreRefused) {
  auto engine = OpenEngine();
  ASSERT_NE(engine, nullptr);
  std::vector<DeviceChange> changes;
  // Only partners 1 and 2 are accepted. A refused BeginRun opens no run, so the following EndRun
  // still gets E_UNEXPECTED.
  for (UINT bit : {0u, 3u, 4u}) EXPECT_EQ(engine->BeginRun(bit, &changes), E_INVALIDARG) << bit;
  EXPECT_EQ(engine->EndRun(true), E_UNEXPECTED);
}

// Two engines in one process share a single run. While the first engine's run is open, the second
// is refused with ERROR_BUSY. Once that run ends, the second can run for partner 2, which still
// sees the entry.
TEST_F(EngineStateTest, OneRunAtATimeInAProcess) {
  AddEntry(Titled(u"a"));
  auto first = OpenEngine();
  auto second = OpenEngine();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  Begin(*first, 1);
  std::vector<DeviceChange> changes;
  EXPECT_EQ(second->BeginRun(2, &changes), HRESULT_FROM_WIN32(ERROR_BUSY));
  ASSERT_EQ(first->EndRun(true), S_OK);
  EXPECT_EQ(Describe(Begin(*second, 2)).size(), 1u);
  EXPECT_EQ(second->EndRun(true), S_OK);
}

// A second BeginRun ends the open run incomplete, so nothing was confirmed and the entry is listed
// again.
TEST_F(EngineStateTest, BeginningAgainEndsTheOpenRunIncomplete) {
  const CEOID a = AddEntry(Titled(u"a"));
  auto engine = OpenEngine();
  ASSERT_NE(engine, nullptr);
  Begin(*engine, 1);
  EXPECT_EQ(Describe(Begin(*engine, 1)), Descriptions{Changed(a)});
  ASSERT_EQ(engine->EndRun(true), S_OK);
}

TEST_F(EngineStateTest, EveryEndOfARunTellsARunningJournalToReload) {
  AddEntry(Titled(u"a"));
  auto engine = OpenEngine();
  ASSERT_NE(engine, nullptr);
  for (bool completed : {true, false}) {
    // A fresh stub is made on each pass. It says "ready" first, then must receive the same line
    // whether the run completed or not.
    devsync_test::StubApplication journal(root_.path().string());
    ASSERT_EQ(journal.ReadLine(), std::optional<std::string>("ready"));
    Begin(*engine, 1);
    ASSERT_EQ(engine->EndRun(completed), S_OK);
    EXPECT_EQ(journal.ReadLine(), std::optional<std::string>("syncstate 2 0")) << "completed " << completed;
  }
}

// How the registration can fail to name a usable library.
struct BadRegistration {
  const char* name;
  const char16_t* store;  // null: no "Store" value at all
  // A substring that the error text from Open must contain.
  const char* error_mentions;
};

class BadRegistrationTest : public EngineTest, public ::testing::WithParamInterface<BadRegistration> {};

// Rewrites or deletes the "Store" value under the Journal key that SetUp registered. Open must
// then return null with an error naming the cause.
TEST_P(BadRegistrationTest, OpeningTheEngineGivesAClearError) {
  const std::u16string key = std::u16string(sync_engine::kSyncObjectsKey) + u"\\Journal";
  HKEY objects = 0;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, &objects), ERROR_SUCCESS);
  if (GetParam().store == nullptr) {
    ASSERT_EQ(RegDeleteValueW(objects, u"Store"), ERROR_SUCCESS);
  } else {
    const std::u16string store = GetParam().store;
    // The byte count includes the terminating NUL at two bytes per char16_t; "nosuch.dll", for
    // example, becomes 22 bytes.
    ASSERT_EQ(RegSetValueExW(objects, u"Store", 0, REG_SZ, reinterpret_cast<const BYTE*>(store.c_str()),
                             static_cast<DWORD>((store.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
  }
  RegCloseKey(objects);
  std::string error;
  EXPECT_EQ(DeviceEngine::Open(root_.path(), &error), nullptr);
  EXPECT_NE(error.find(GetParam().error_mentions), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRegistrationTest,
    ::testing::Values(BadRegistration{"NotRegistered", nullptr, "no library is registered"},
                      BadRegistration{"NotOnThisMachine", u"nosuch.dll", "is not on this machine"},
                      BadRegistration{"NotAProvider", u"" NOT_A_PROVIDER, "does not export InitObjType"}),
    [](const ::testing::TestParamInfo<BadRegistration>& info) { return std::string(info.param.name); });

TEST_F(EngineStateTest, UnregisteringTheLibraryMakesOpeningFail) {
  // Answers No to any box that unregistering shows, in place of the fixture's responder, which
  // fails the test on every box.
  Testing::SetMessageBoxResponder([](const MessageBoxRequest&) { return IDNO; });
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  std::string error;
  EXPECT_EQ(DeviceEngine::Open(root_.path(), &error), nullptr);
  EXPECT_NE(error.find("\"Journal\""), std::string::npos) << error;
}

}  // namespace
}  // namespace engine_test
