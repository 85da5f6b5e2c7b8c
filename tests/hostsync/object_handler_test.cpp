/*
 * Tests a journal object handler that turns a stored item into a packet stream for the device and
 * turns an incoming stream back into an item write. Each stream is a 64-byte header followed by
 * six tagged chunks. The byte helpers build and read these layouts in little-endian order. The
 * fixture gets the handler from the store's "Journal" folder info; Send drives Setup, GetPacket
 * and Reset, and Receive drives Setup, SetPacket and Reset. The handler needs its calls in that
 * order, and the tests check that a packet call outside a setup gets E_UNEXPECTED.
 */
#include "hostsync/journal_object_handler.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/base/filetime.h"
#include "tests/hostsync/store_fixture.h"

namespace hostsync_test {
namespace {

using hostsync::ItemHandle;
using hostsync::JournalItemFields;

// One piece returned by GetPacket. S_OK means more follows; any other success, RWRN_LAST_PACKET in
// these tests, marks the last piece.
struct Piece {
  std::vector<BYTE> bytes;
  HRESULT status = S_OK;
};

// Appends low byte first, so 0x1234 becomes 34 12 00 00.
void Put32(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}
// Writes the low 32 bits and then the high 32 bits.
void Put64(std::vector<BYTE>& out, ULONGLONG v) {
  Put32(out, static_cast<DWORD>(v));
  Put32(out, static_cast<DWORD>(v >> 32));
}
// Reads back what Put32 wrote. The caller must leave at + 3 inside the vector, because operator[]
// does no check.
DWORD Le32(const std::vector<BYTE>& b, size_t at) {
  return DWORD(b[at]) | (DWORD(b[at + 1]) << 8) | (DWORD(b[at + 2]) << 16) | (DWORD(b[at + 3]) << 24);
}
ULONGLONG Le64(const std::vector<BYTE>& b, size_t at) { return Le32(b, at) | (ULONGLONG(Le32(b, at + 4)) << 32); }

// Copies the bytes as they are and adds no terminator, so callers that want one append '\0'
// themselves.
std::vector<BYTE> Ansi(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }
// UTF-16LE text plus a two-byte zero terminator. "Hello" takes 10 + 2 = 12 bytes, the 8 + 12
// expected for the subject chunk.
std::vector<BYTE> WideZ(const std::u16string& text) {
  std::vector<BYTE> out;
  for (char16_t c : text) {
    out.push_back(static_cast<BYTE>(c));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  out.insert(out.end(), {0, 0});
  return out;
}
// Each string gets a 32-bit byte count and no terminator. This is the layout a device uses for
// incoming categories and contacts.
std::vector<BYTE> CountedAnsi(const std::vector<std::string>& texts) {
  std::vector<BYTE> out;
  for (const std::string& t : texts) {
    Put32(out, static_cast<DWORD>(t.size()));
    out.insert(out.end(), t.begin(), t.end());
  }
  return out;
}
// A 32-bit byte count, two per char16_t, then the UTF-16LE text. end() - 2 drops WideZ's
// terminator, so u"Ideas" becomes a count of 10 followed by 10 bytes.
std::vector<BYTE> CountedWide(const std::u16string& text) {
  std::vector<BYTE> out;
  Put32(out, static_cast<DWORD>(text.size() * 2));
  std::vector<BYTE> body = WideZ(text);
  out.insert(out.end(), body.begin(), body.end() - 2);
  return out;
}

// Chunk tags in send order. Index i pairs with payloads[i]: 0 subject, 1 RTF body, 2 contacts, 3
// categories, 4 type, 5 companies.
constexpr DWORD kTags[6] = {0x0066001F, 0x00670041, 0x006E0041, 0x00680041, 0x00690002, 0x006F001F};

// The header fields a device sends, written from the documented layout.
struct Header {
  // The defaults form an acceptable entry. The duration is in ticks, and the duration test gives
  // 90 minutes as 54,000,000,000 ticks.
  LONG priority = 1;
  LONG sensitivity = 0;
  ULONGLONG date = 0x01D2000011112222ULL;
  ULONGLONG duration = 0;
};

// A whole incoming packet: the header piece, then each chunk cut into
// pieces of `piece` bytes (the last of a chunk shorter). total_delta
// falsifies the header's total.
std::vector<std::vector<BYTE>> Incoming(const Header& h, const std::array<std::vector<BYTE>, 6>& payloads,
                                        DWORD piece = 4096, LONG total_delta = 0) {
  // The header counts 64 bytes, and each chunk adds its 8-byte head (tag and size) plus its
  // payload. Six empty payloads give 64 + 48 = 112.
  DWORD total = 64;
  for (const auto& p : payloads) total += 8 + static_cast<DWORD>(p.size());
  std::vector<BYTE> header;
  // total_delta changes only the value written, not the chunks sent. With -1, the last chunk runs
  // one byte past the total.
  Put32(header, total + static_cast<DWORD>(total_delta));
  // Offset 4 holds the oid when sending (4242 in the first test); here it is a fixed value.
  Put32(header, 0x1234);
  Put32(header, static_cast<DWORD>(h.priority));
  Put32(header, static_cast<DWORD>(h.sensitivity));
  Put64(header, h.date);
  Put64(header, 0xFEEDFACECAFEBEEFULL);  // the sender's modification time: ignored
  Put64(header, h.duration);
  // Pads the 40 written bytes out to the full 64-byte header with 0xA5 filler.
  header.resize(64, 0xA5);
  // The header always goes as a piece of its own, whatever `piece` is.
  std::vector<std::vector<BYTE>> pieces{header};
  for (int i = 0; i < 6; ++i) {
    std::vector<BYTE> chunk;
    Put32(chunk, kTags[i]);
    Put32(chunk, static_cast<DWORD>(payloads[i].size()));
    chunk.insert(chunk.end(), payloads[i].begin(), payloads[i].end());
    // Each chunk, head included, is cut on its own, so no piece mixes two chunks. A 100-byte
    // payload cut at 100 gives 108 bytes as pieces of 100 and 8, and an empty payload gives one
    // 8-byte piece.
    for (size_t at = 0; at < chunk.size(); at += piece) {
      pieces.emplace_back(chunk.begin() + at, chunk.begin() + std::min<size_t>(chunk.size(), at + piece));
    }
  }
  return pieces;
}

// Subject, type and companies are NUL-terminated ANSI text. Body, contacts and categories stay
// empty, so they go as bare 8-byte chunks.
std::array<std::vector<BYTE>, 6> DevicePayloads(const std::string& subject) {
  std::array<std::vector<BYTE>, 6> p;
  p[0] = Ansi(subject + '\0');
  p[4] = Ansi(std::string("Phone call") + '\0');
  p[5] = Ansi(std::string("Acme") + '\0');
  return p;
}

class ObjectHandlerTest : public StoreTest {
 protected:
  // GetFolderInfo hands the handler back as an IUnknown, which the fixture casts to the concrete
  // class. The change flag is queried once here and its answer dropped.
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(Attach(), S_OK);
    folder_ = Folder();
    IUnknown* unknown = nullptr;
    ASSERT_EQ(store_->GetFolderInfo("Journal", &folder_, &unknown), S_OK);
    handler_ = static_cast<hostsync::JournalObjectHandler*>(unknown);
    BOOL changed = FALSE;
    store_->IsFolderChanged(folder_, &changed);
  }

  // `r` is the recommended piece size passed to each GetPacket. A failed call ends the loop
  // without being recorded. A non-S_OK success is recorded and then ends the loop. The guard stops
  // a stream that never ends.
  std::vector<Piece> Send(const std::string& entry_id, DWORD r, DWORD oid = 77) {
    desktop::REPLSETUP setup;
    setup.fRead = TRUE;
    setup.oid = oid;
    setup.hFolder = folder_;
    setup.hItem = ItemFor(entry_id);
    std::vector<Piece> pieces;
    EXPECT_EQ(handler_->Setup(&setup), S_OK);
    for (int guard = 0; guard < 10000; ++guard) {
      LPBYTE data = nullptr;
      DWORD size = 0;
      const HRESULT hr = handler_->GetPacket(&data, &size, r);
      if (FAILED(hr)) break;
      pieces.push_back({std::vector<BYTE>(data, data + size), hr});
      if (hr != S_OK) break;
    }
    // Reset runs even after a failure, so the next Setup starts a fresh read.
    handler_->Reset(&setup);
    return pieces;
  }

  // Feeds the pieces to a write of `item` (null: a new item); returns the
  // status of the last piece fed and leaves the setup's item in *item.
  HRESULT Receive(const std::vector<std::vector<BYTE>>& pieces, desktop::HREPLITEM* item = nullptr) {
    desktop::REPLSETUP setup;
    setup.fRead = FALSE;
    setup.hFolder = folder_;
    // A null hItem asks the handler to create a new item.
    setup.hItem = item != nullptr ? *item : nullptr;
    HRESULT hr = handler_->Setup(&setup);
    for (const auto& piece : pieces) {
      // Feeding stops at the first status other than S_OK, whether from Setup or from a SetPacket,
      // and that status is returned.
      if (hr != S_OK) break;
      hr = handler_->SetPacket(const_cast<LPBYTE>(piece.data()), static_cast<DWORD>(piece.size()));
    }
    // Only a handle created during this write goes to Keep; a handle passed in by the caller does
    // not.
    if (setup.hItem != nullptr && (item == nullptr || *item == nullptr)) Keep(setup.hItem);
    if (item != nullptr) *item = setup.hItem;
    handler_->Reset(&setup);
    return hr;
  }

  static std::vector<size_t> Sizes(const std::vector<Piece>& pieces) {
    std::vector<size_t> sizes;
    for (const Piece& p : pieces) sizes.push_back(p.bytes.size());
    return sizes;
  }
  // Chunk i sits in piece i + 1, and its first 8 bytes, the head, are skipped. This is only valid
  // when every chunk went as a single piece.
  static std::vector<BYTE> PayloadOf(const std::vector<Piece>& whole, int chunk) {
    const auto& bytes = whole[static_cast<size_t>(chunk) + 1].bytes;
    return std::vector<BYTE>(bytes.begin() + 8, bytes.end());
  }

  desktop::HREPLFLD folder_ = nullptr;
  hostsync::JournalObjectHandler* handler_ = nullptr;
};

// --- sending ------------------------------------------------------------------

TEST_F(ObjectHandlerTest, AnItemGoesAsHeaderAndSixChunksWithWideTexts) {
  FakeItem item;
  item.fields.subject = "Hello";
  item.fields.type = "Phone call";
  item.fields.importance = 2;
  // The store's -1 goes out by plain cast, so the header's sensitivity field reads 0xFFFFFFFF.
  item.fields.sensitivity = -1;
  item.fields.start = 0x01D2000011112222ULL;
  item.fields.duration_minutes = 90;
  const std::string id = pim_.Add(item);  // no RTF body
  const auto pieces = Send(id, 4096, 4242);
  // Text chunks always carry a wide terminator, so the empty companies chunk has 2 payload bytes.
  // The empty body, contacts and categories chunks carry none.
  EXPECT_EQ(Sizes(pieces), (std::vector<size_t>{64, 8 + 12, 8, 8, 8, 8 + 22, 8 + 2}));
  const auto& header = pieces[0].bytes;
  // 148 = 64 + 6 * 8 + 12 + 22 + 2.
  EXPECT_EQ(Le32(header, 0), 148u);
  EXPECT_EQ(Le32(header, 4), 4242u);
  EXPECT_EQ(Le32(header, 8), 2u);
  EXPECT_EQ(Le32(header, 12), 0xFFFFFFFFu);
  EXPECT_EQ(Le64(header, 16), 0x01D2000011112222ULL);
  // The sender's modification time at offset 24 is the store's last_modified.
  EXPECT_EQ(Le64(header, 24), pim_.items[id].fields.last_modified);
  // The duration goes out in minutes converted back to ticks.
  EXPECT_EQ(Le64(header, 32), 90 * kTicksPerMinute);
  EXPECT_EQ(PayloadOf(pieces, 0), WideZ(u"Hello"));
  EXPECT_EQ(PayloadOf(pieces, 4), WideZ(u"Phone call"));
  EXPECT_EQ(PayloadOf(pieces, 5), WideZ(u""));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Le32(pieces[static_cast<size_t>(i) + 1].bytes, 0), kTags[i]);
  for (size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_EQ(pieces[i].status, S_OK);
  EXPECT_EQ(pieces.back().status, RWRN_LAST_PACKET);
}

TEST_F(ObjectHandlerTest, CategoriesAndContactsPayloads) {
  FakeItem item;
  // The categories are split at the commas with the space after each trimmed. Each name then goes
  // as a separate counted wide string with no terminator.
  item.fields.categories = "Business, Ideas,Phone";
  item.fields.contacts = {{"Smith, Ann", "Acme"}, {"Bob", ""}};
  item.fields.companies = "Caf\xe9";
  const auto pieces = Send(pim_.Add(item), 4096);
  ASSERT_EQ(pieces.size(), 7u);
  std::vector<BYTE> names = CountedWide(u"Business");
  for (const auto* n : {u"Ideas", u"Phone"}) {
    const auto more = CountedWide(n);
    names.insert(names.end(), more.begin(), more.end());
  }
  EXPECT_EQ(PayloadOf(pieces, 3), names);
  // The contacts go as one counted string of "name:company;" pairs, and an empty company still
  // gets its colon.
  EXPECT_EQ(PayloadOf(pieces, 2), CountedWide(u"Smith, Ann:Acme;Bob:;"));
  // The ANSI byte 0xE9 arrives as U+00E9.
  EXPECT_EQ(PayloadOf(pieces, 5), WideZ(u"Caf\u00e9"));
}

TEST_F(ObjectHandlerTest, PieceSizesAroundTheRecommendedSize) {
  struct Case {
    size_t body;
    DWORD r;
    std::vector<size_t> body_pieces;
  };
  // A chunk of N + 8 bytes goes whole while it is at most R + 7 bytes; a longer one is cut to R
  // bytes. For example, 158 bytes gives 100 and then 58, and 108 bytes gives 100 and then 8.
  const Case cases[] = {
      {100, 100, {100, 8}},      // payload = R: R bytes, then the last 8
      {99, 100, {107}},          // payload = R - 1: one piece of R + 7
      {150, 100, {100, 58}},     // R < N < 2R - 8
      {94, 100, {102}},          // N = R - 6: one piece of R + 2
      {250, 100, {100, 100, 58}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    FakeItem item;
    item.fields.rtf_body.assign(c.body, '{');
    const auto pieces = Send(pim_.Add(item), c.r);
    // The header, then the empty subject chunk: an 8-byte head plus a 2-byte terminator.
    std::vector<size_t> expected{64, 10};
    expected.insert(expected.end(), c.body_pieces.begin(), c.body_pieces.end());
    // Contacts and categories are bare heads, while type and companies each carry a terminator.
    expected.insert(expected.end(), {8, 8, 10, 10});
    EXPECT_EQ(Sizes(pieces), expected);
    // Joined again, the body chunk is its head and the RTF bytes.
    std::vector<BYTE> joined;
    for (size_t i = 2; i < 2 + c.body_pieces.size(); ++i) {
      joined.insert(joined.end(), pieces[i].bytes.begin(), pieces[i].bytes.end());
    }
    // Offset 4 of the head holds the body length in bytes.
    EXPECT_EQ(Le32(joined, 4), c.body);
    EXPECT_EQ(std::vector<BYTE>(joined.begin() + 8, joined.end()), item.fields.rtf_body);
  }
}

TEST_F(ObjectHandlerTest, NothingFollowsTheLastPieceUntilANewSetup) {
  const std::string id = pim_.Add({});
  desktop::REPLSETUP setup;
  setup.fRead = TRUE;
  setup.hFolder = folder_;
  setup.hItem = ItemFor(id);
  LPBYTE data = nullptr;
  DWORD size = 0;
  // GetPacket without a Setup is refused.
  EXPECT_EQ(handler_->GetPacket(&data, &size, 100), E_UNEXPECTED);  // nothing set up
  ASSERT_EQ(handler_->Setup(&setup), S_OK);
  HRESULT hr = S_OK;
  int count = 0;
  while (hr == S_OK && count < 20) {
    hr = handler_->GetPacket(&data, &size, 100);
    ++count;
  }
  EXPECT_EQ(hr, RWRN_LAST_PACKET);
  // The header and six chunks all fit in a recommended size of 100 for an empty item, so the read
  // takes seven calls.
  EXPECT_EQ(count, 7);
  EXPECT_EQ(handler_->GetPacket(&data, &size, 100), E_UNEXPECTED);
  // A refused call also clears both outputs.
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
  // After Reset a new read starts again with the header.
  handler_->Reset(&setup);
  ASSERT_EQ(handler_->Setup(&setup), S_OK);
  EXPECT_EQ(handler_->GetPacket(&data, &size, 100), S_OK);
  EXPECT_EQ(size, 64u);
  handler_->Reset(&setup);
}

TEST_F(ObjectHandlerTest, ReadFailures) {
  desktop::REPLSETUP setup;
  setup.fRead = TRUE;
  setup.hFolder = folder_;
  // A read setup without an item is refused.
  EXPECT_EQ(handler_->Setup(&setup), E_UNEXPECTED);  // no item

  setup.hItem = ItemFor(pim_.Add({}));
  pim_.fail_with = E_FAIL;
  // A store failure during setup becomes E_UNEXPECTED, and one box is shown.
  EXPECT_EQ(handler_->Setup(&setup), E_UNEXPECTED);
  EXPECT_EQ(boxes_.size(), 1u);  // shown first

  const HRESULT mail_failure = static_cast<HRESULT>(0x80040115u);
  pim_.fail_with = mail_failure;
  pim_.fail_as_automation = false;
  // With fail_as_automation off, the store's code comes back unchanged as Setup's result, and no
  // further box is shown.
  EXPECT_EQ(handler_->Setup(&setup), mail_failure);
  EXPECT_EQ(boxes_.size(), 1u);
  handler_->Reset(&setup);
}

// --- receiving ------------------------------------------------------------------

TEST_F(ObjectHandlerTest, AReceivedEntryBecomesANewItem) {
  auto payloads = DevicePayloads("Call");
  // The RTF body arrives as raw ANSI and is stored as the body text byte for byte.
  payloads[1] = Ansi("{\\rtf1 hi}");
  payloads[3] = CountedAnsi({"Business", "F\xfcr"});
  payloads[2] = CountedAnsi({"Smith, Ann", "Acme", "Bob", ""});
  Header h;
  h.priority = 2;
  h.sensitivity = 0x00000001;
  desktop::HREPLITEM item = nullptr;
  // Pieces of 11 bytes split the payloads across many SetPacket calls, so the handler must join
  // them.
  EXPECT_EQ(Receive(Incoming(h, payloads, 11), &item), S_OK);
  ASSERT_EQ(pim_.writes.size(), 1u);
  const JournalItemFields& w = pim_.writes[0];
  EXPECT_EQ(w.subject, "Call");
  EXPECT_EQ(w.body, "{\\rtf1 hi}");
  // Category names are joined with ", ".
  EXPECT_EQ(w.categories, "Business, F\xfcr");
  // Contact strings pair up in order as name and company, and an empty company stays empty.
  EXPECT_EQ(w.contacts, (std::vector<hostsync::ContactNames>{{"Smith, Ann", "Acme"}, {"Bob", ""}}));
  EXPECT_EQ(w.type, "Phone call");
  EXPECT_EQ(w.companies, "Acme");
  EXPECT_EQ(w.importance, 2);
  EXPECT_EQ(w.sensitivity, 1);
  EXPECT_EQ(w.start, h.date);
  // The new item's handle is handed back in the setup.
  const ItemHandle* handle = ItemHandle::From(item);
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(pim_.order.size(), 1u);
  EXPECT_EQ(handle->entry_id, pim_.order[0]);
  // The handle records the new entry's id and the store's modification time.
  EXPECT_EQ(handle->modified, pim_.items[pim_.order[0]].fields.last_modified);
}

TEST_F(ObjectHandlerTest, AReceivedEntryUpdatesTheItemItNames) {
  const std::string id = pim_.Add({});
  desktop::HREPLITEM item = ItemFor(id);
  const desktop::HREPLITEM before = item;
  EXPECT_EQ(Receive(Incoming(Header(), DevicePayloads("Updated")), &item), S_OK);
  // Writing to a named item updates it in place, keeps the same handle and adds no entry.
  EXPECT_EQ(item, before);  // the same handle
  EXPECT_EQ(pim_.items[id].fields.subject, "Updated");
  EXPECT_EQ(pim_.order.size(), 1u);
}

TEST_F(ObjectHandlerTest, DurationsBecomeWholeMinutesAndAnEnd) {
  struct Case {
    ULONGLONG ticks;
    DWORD minutes;
  };
  // Ticks are cut down to whole minutes: 5,400,000,000 ticks is 540 seconds, which is 9 minutes,
  // and 59 seconds gives 0.
  const Case cases[] = {
      {90 * kTicksPerMinute, 90},           // 54,000,000,000 ticks
      {5'400'000'000ULL, 9},                // 540 seconds
      {59 * kTicksPerSecond, 0},
      {61 * kTicksPerSecond, 1},
      {0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    pim_.writes.clear();
    Header h;
    h.duration = c.ticks;
    ASSERT_EQ(Receive(Incoming(h, DevicePayloads("D"))), S_OK);
    ASSERT_EQ(pim_.writes.size(), 1u);
    EXPECT_EQ(pim_.writes[0].duration_minutes, c.minutes);
    // The end is the start plus the raw ticks, not plus the cut-down minutes.
    EXPECT_EQ(pim_.writes[0].end, h.date + c.ticks);
  }
}

TEST_F(ObjectHandlerTest, EmptyChunksAndAHeaderAloneAreWholeEntries) {
  const auto pieces = Incoming(Header(), {});
  ASSERT_EQ(pieces.size(), 7u);
  // 112 = 64 + 6 * 8.
  EXPECT_EQ(Le32(pieces[0], 0), 112u);
  EXPECT_EQ(Receive(pieces), S_OK);
  ASSERT_EQ(pim_.writes.size(), 1u);
  EXPECT_EQ(pim_.writes[0].subject, "");
  EXPECT_EQ(pim_.writes[0].body, "");

  // A header whose total is 64 is written at once.
  std::vector<BYTE> header = Incoming(Header(), {})[0];
  // The total 112 fits in byte 0, so setting that byte makes the total 64, and the header piece
  // alone completes the entry.
  header[0] = 64;
  EXPECT_EQ(Receive({header}), S_OK);
  EXPECT_EQ(pim_.writes.size(), 2u);
}

TEST_F(ObjectHandlerTest, AChunkOfExactlyTheRecommendedSizeCompletesWithItsLastPiece) {
  auto payloads = DevicePayloads("S");
  payloads[1].assign(100, 'x');
  // Cut as the device's sender cuts R = 100: 100 bytes (head and 92), then 8.
  auto pieces = Incoming(Header(), payloads, 100);
  ASSERT_EQ(pieces[2].size(), 100u);
  ASSERT_EQ(pieces[3].size(), 8u);
  desktop::REPLSETUP setup;
  setup.hFolder = folder_;
  ASSERT_EQ(handler_->Setup(&setup), S_OK);
  for (size_t i = 0; i < pieces.size(); ++i) {
    ASSERT_EQ(handler_->SetPacket(pieces[i].data(), static_cast<DWORD>(pieces[i].size())), S_OK);
    // The store is written only once the last piece of the whole packet arrives.
    EXPECT_EQ(pim_.writes.size(), i + 1 == pieces.size() ? 1u : 0u) << i;
  }
  Keep(setup.hItem);
  handler_->Reset(&setup);
  EXPECT_EQ(pim_.writes[0].body, std::string(100, 'x'));
}

TEST_F(ObjectHandlerTest, BadPacketsAreRejectedAndWriteNothing) {
  auto good = DevicePayloads("S");
  auto truncated_category = good;
  truncated_category[3] = CountedAnsi({"Business"});
  // The count says 9, but only 8 bytes follow.
  truncated_category[3][0] = 9;  // one byte more than is there
  auto odd_contacts = good;
  odd_contacts[2] = CountedAnsi({"Smith, Ann", "Acme", "Bob"});
  auto huge_category = good;
  // A count of 0xFFFFFFFF with one byte after it. Adding it to an offset must not wrap around and
  // appear to fit.
  huge_category[3] = {0xFF, 0xFF, 0xFF, 0xFF, 'A'};

  std::vector<BYTE> short_header(63, 0);
  auto chunk_past_total = Incoming(Header(), good, 4096, -1);
  auto piece_past_chunk = Incoming(Header(), good);
  // The extra byte makes the subject piece longer than its chunk's stated size.
  piece_past_chunk[1].push_back(0);  // the subject piece runs into the next chunk

  const std::pair<const char*, std::vector<std::vector<BYTE>>> cases[] = {
      {"header of 63 bytes", {short_header}},
      {"header of 65 bytes", {std::vector<BYTE>(65, 0)}},
      {"chunk longer than the total leaves", chunk_past_total},
      {"piece past its chunk", piece_past_chunk},
      {"category length past its payload", Incoming(Header(), truncated_category)},
      {"category length near 4 GB", Incoming(Header(), huge_category)},
      {"contact without its company", Incoming(Header(), odd_contacts)},
  };
  for (const auto& [name, pieces] : cases) {
    EXPECT_EQ(Receive(pieces), RERR_BAD_OBJECT) << name;
  }
  // None of the bad packets reached the store.
  EXPECT_TRUE(pim_.writes.empty());
  EXPECT_TRUE(pim_.order.empty());
  // The handler is whole again: the next good packet is written.
  EXPECT_EQ(Receive(Incoming(Header(), good, 9)), S_OK);
  EXPECT_EQ(pim_.writes.size(), 1u);
}

TEST_F(ObjectHandlerTest, LongNamesArriveWhole) {
  auto payloads = DevicePayloads("S");
  // The 300-byte names must arrive in the item without being shortened.
  const std::string long_name(300, 'n');
  payloads[3] = CountedAnsi({long_name});
  payloads[2] = CountedAnsi({long_name, long_name + "co"});
  ASSERT_EQ(Receive(Incoming(Header(), payloads)), S_OK);
  ASSERT_EQ(pim_.writes.size(), 1u);
  EXPECT_EQ(pim_.writes[0].categories, long_name);
  EXPECT_EQ(pim_.writes[0].contacts, (std::vector<hostsync::ContactNames>{{long_name, long_name + "co"}}));
}

TEST_F(ObjectHandlerTest, TheStoresOwnSaveIsNotAUserChange) {
  ASSERT_EQ(Receive(Incoming(Header(), DevicePayloads("Mine"))), S_OK);
  BOOL changed = TRUE;
  store_->IsFolderChanged(folder_, &changed);
  // The handler's own write neither flags the folder nor sends a notice.
  EXPECT_FALSE(changed);
  EXPECT_TRUE(notify_.item_notes.empty());
  // Reset lifted the guard: a change by the user counts again.
  pim_.watcher();
  store_->IsFolderChanged(folder_, &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(notify_.item_notes.size(), 1u);
}

TEST_F(ObjectHandlerTest, WriteNeedsASetupAndTheContactsList) {
  const auto pieces = Incoming(Header(), DevicePayloads("S"));
  // A piece fed with no setup is refused.
  EXPECT_EQ(handler_->SetPacket(const_cast<LPBYTE>(pieces[0].data()), 64), E_UNEXPECTED);
  pim_.fail_with = E_FAIL;
  // With the store failing, the write ends with E_UNEXPECTED and nothing is written.
  EXPECT_EQ(Receive(pieces), E_UNEXPECTED);
  pim_.fail_with.reset();
  EXPECT_TRUE(pim_.writes.empty());
}

TEST_F(ObjectHandlerTest, AWriteThatThePimRefusesIsShownAndPassedOver) {
  desktop::REPLSETUP setup;
  setup.hFolder = folder_;
  ASSERT_EQ(handler_->Setup(&setup), S_OK);
  pim_.fail_with = E_FAIL;
  for (const auto& piece : Incoming(Header(), DevicePayloads("S"))) {
    // While the store refuses the write, every piece is still accepted.
    EXPECT_EQ(handler_->SetPacket(const_cast<LPBYTE>(piece.data()), static_cast<DWORD>(piece.size())), S_OK);
  }
  pim_.fail_with.reset();
  handler_->Reset(&setup);
  // No item handle is left in the setup, and the refusal is shown once.
  EXPECT_EQ(setup.hItem, nullptr);
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(ObjectHandlerTest, DeleteObj) {
  const std::string id = pim_.Add({});
  desktop::REPLSETUP setup;
  // Delete needs both an item and a folder.
  EXPECT_EQ(handler_->DeleteObj(&setup), E_UNEXPECTED);
  setup.hItem = ItemFor(id);
  EXPECT_EQ(handler_->DeleteObj(&setup), E_UNEXPECTED);  // no folder
  setup.hFolder = folder_;
  EXPECT_EQ(handler_->DeleteObj(&setup), S_OK);
  EXPECT_EQ(pim_.deleted, std::vector<std::string>{id});
  // Deleting again still reports success and shows nothing.
  EXPECT_EQ(handler_->DeleteObj(&setup), S_OK);  // already gone: not found is not shown
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ObjectHandlerTest, AnswersOnlyIUnknown) {
  // object starts as its own address, so the null check later proves QueryInterface wrote to it.
  void* object = &object;
  EXPECT_EQ(handler_->QueryInterface(IID_IUnknown, &object), S_OK);
  EXPECT_EQ(object, static_cast<IUnknown*>(handler_));
  EXPECT_EQ(handler_->QueryInterface(IID_IClassFactory, &object), E_NOINTERFACE);
  // A refused interface leaves the out pointer null.
  EXPECT_EQ(object, nullptr);
}

}  // namespace
}  // namespace hostsync_test
