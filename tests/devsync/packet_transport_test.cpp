/*
 * Tests PacketSender and PacketReceiver on their own, without the provider. Chunks builds six
 * chunks in kChunkOrder with patterned payloads of chosen lengths, SendAll drains a sender into
 * pieces with their statuses, and Sizes reduces those to lengths. The sender tests pin the 64-byte
 * header piece, the 8-byte chunk heads and how a chunk is cut around the recommended size. The
 * receiver tests reassemble what the sender cut and a stream CutByHand builds from the layout, and
 * they reject totals and lengths that do not agree.
 */
#include "devsync/packet_transport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sync/repl_device.h"
#include "tests/devsync/devsync_fixture.h"

namespace devsync {
namespace {

std::array<std::vector<BYTE>, kChunkCount> Chunks(const std::array<DWORD, kChunkCount>& lengths) {
  std::array<std::vector<BYTE>, kChunkCount> chunks;
  for (int i = 0; i < kChunkCount; ++i) {
    std::vector<BYTE> payload(lengths[static_cast<size_t>(i)]);
    // Byte b of chunk i is i × 16 + b, truncated to a byte, so neighbouring chunks differ and a
    // misplaced byte shows.
    for (size_t b = 0; b < payload.size(); ++b) payload[b] = static_cast<BYTE>(i * 16 + b);
    chunks[static_cast<size_t>(i)] = MakeChunk(kChunkOrder[static_cast<size_t>(i)], payload);
  }
  return chunks;
}

// Mirrors devsync_test::Piece in this namespace, with no default status.
struct Piece {
  std::vector<BYTE> bytes;
  HRESULT status;
};

std::vector<Piece> SendAll(PacketSender& sender, DWORD recommended) {
  std::vector<Piece> pieces;
  // The guard of 100000 only bounds a sender that never stops returning S_OK; the piece that ends
  // the loop is kept.
  for (int guard = 0; guard < 100000; ++guard) {
    LPBYTE data = nullptr;
    DWORD size = 0;
    const HRESULT hr = sender.Next(&data, &size, recommended);
    pieces.push_back({std::vector<BYTE>(data, data + size), hr});
    if (hr != S_OK) break;
  }
  return pieces;
}

std::vector<size_t> Sizes(const std::vector<Piece>& pieces) {
  std::vector<size_t> sizes;
  for (const Piece& p : pieces) sizes.push_back(p.bytes.size());
  return sizes;
}

// With empty payloads each chunk is just its 8-byte head, sent as one piece after the header; only
// the last piece carries RWRN_LAST_PACKET.
TEST(PacketSenderTest, EmptyChunksGoAsEightByteHeads) {
  PacketSender sender;
  sender.Load(PacketHeader(), Chunks({0, 0, 0, 0, 0, 0}));
  const auto pieces = SendAll(sender, 4096);
  EXPECT_EQ(Sizes(pieces), (std::vector<size_t>{64, 8, 8, 8, 8, 8, 8}));
  for (size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_EQ(pieces[i].status, S_OK);
  EXPECT_EQ(pieces.back().status, RWRN_LAST_PACKET);
  EXPECT_EQ(pieces[0].bytes[0], 112);  // the total: 64 + 6 x 8
}

TEST(PacketSenderTest, PieceSizesAroundTheRecommendedSize) {
  const DWORD r = 100;
  struct Case {
    DWORD body;
    std::vector<size_t> body_pieces;
  } cases[] = {
      {150, {100, 58}},     // R < N < 2R - 8: R bytes, then N + 8 - R
      {r - 6, {r + 2}},     // N compared with R, not N + 8: one piece over R
      {r - 1, {r + 7}},
      {r, {100, 8}},        // N = R: a full piece, then the last 8 payload bytes
      {0, {8}},
      {250, {100, 100, 58}},
  };
  // Only the body chunk varies, and every other chunk goes as an 8-byte piece. For example, body
  // 250 makes a 258-byte chunk that leaves as 100, 100 and 58.
  for (const Case& c : cases) {
    PacketSender sender;
    sender.Load(PacketHeader(), Chunks({0, c.body, 0, 0, 0, 0}));
    const auto pieces = SendAll(sender, r);
    std::vector<size_t> expected = {64, 8};
    expected.insert(expected.end(), c.body_pieces.begin(), c.body_pieces.end());
    for (int i = 0; i < 4; ++i) expected.push_back(8);
    EXPECT_EQ(Sizes(pieces), expected) << "body " << c.body;
  }
}

TEST(PacketSenderTest, StartsOverWithTheHeaderAndRefusesWhenEmpty) {
  PacketSender sender;
  LPBYTE data = nullptr;
  DWORD size = 0;
  EXPECT_EQ(sender.Next(&data, &size, 10), E_UNEXPECTED);
  sender.Load(PacketHeader(), Chunks({1, 2, 3, 4, 5, 6}));
  SendAll(sender, 10);
  // After the last piece the sender begins again from the header rather than staying finished.
  ASSERT_EQ(sender.Next(&data, &size, 10), S_OK);
  EXPECT_EQ(size, 64u);
  EXPECT_EQ(sender.Next(&data, &size, 0), S_OK);  // a zero recommendation still moves on
  EXPECT_EQ(size, 9u);                            // the whole first chunk: head and 1 byte
  // Clear drops what was loaded, so Next refuses again as it did before Load.
  sender.Clear();
  EXPECT_EQ(sender.Next(&data, &size, 10), E_UNEXPECTED);
}

// Whatever the piece size, the receiver puts the object back together.
TEST(PacketReceiverTest, ReassemblesWhatTheSenderCut) {
  // The sizes fall below, at and above the 8-byte head and the 64-byte header, plus one larger
  // than any chunk; 0 checks that progress does not depend on the recommendation.
  for (DWORD r : {0u, 1u, 7u, 8u, 9u, 64u, 1000u}) {
    PacketHeader header;
    header.SetPriority(-1);
    header.SetDate(0x0123456789ABCDEFULL);
    PacketSender sender;
    // The empty third chunk and the 300-byte body give both a zero-length chunk and one cut into
    // several pieces.
    sender.Load(header, Chunks({5, 300, 0, 17, 11, 1}));
    PacketReceiver receiver;
    PacketReceiver::Result last = PacketReceiver::Result::kMore;
    for (const Piece& p : SendAll(sender, r)) {
      // Checked before Accept: a kComplete already returned would mean the receiver finished while
      // pieces were still coming.
      ASSERT_NE(last, PacketReceiver::Result::kComplete) << "complete before the last piece, r " << r;
      last = receiver.Accept(p.bytes.data(), static_cast<DWORD>(p.bytes.size()));
      ASSERT_NE(last, PacketReceiver::Result::kRejected) << "r " << r;
    }
    EXPECT_EQ(last, PacketReceiver::Result::kComplete);
    EXPECT_EQ(receiver.Header().Priority(), -1);
    EXPECT_EQ(receiver.Header().Date(), 0x0123456789ABCDEFULL);
    const auto chunks = Chunks({5, 300, 0, 17, 11, 1});
    for (int i = 0; i < kChunkCount; ++i) {
      const auto& whole = chunks[static_cast<size_t>(i)];
      // Payload(i) holds the chunk without its 8-byte head, so the comparison starts at offset 8.
      EXPECT_EQ(receiver.Payload(i), std::vector<BYTE>(whole.begin() + 8, whole.end())) << "chunk " << i;
    }
  }
}

// Pieces cut by hand from the byte layout, so a fault shared by sender and
// receiver (an offset, a length, the chunk order) shows; the header's
// ignored fields carry noise the receiver must not take for data.
TEST(PacketReceiverTest, ReassemblesAStreamCutByHandFromTheLayout) {
  std::array<std::vector<BYTE>, kChunkCount> payloads;
  for (int i = 0; i < kChunkCount; ++i)
    for (int b = 0; b < 3 + 7 * i; ++b) payloads[static_cast<size_t>(i)].push_back(static_cast<BYTE>(0xA0 + i + b));
  payloads[kContacts].clear();
  devsync_test::WireHeader wire;
  wire.record_id = 0xDEADBEEF;
  wire.priority = -2;
  // A value whose high half is set, so a read of fewer than four bytes would give a different
  // value.
  wire.sensitivity = 0x00070001;
  wire.date = 0x0123456789ABCDEFULL;
  wire.modified = 0xFEDCBA9876543210ULL;
  wire.duration = 0x0000000100000002ULL;
  wire.filler = 0xEE;
  // Piece 8 sends each head alone, 9 and 13 split payloads at odd points, and 4096 sends every
  // chunk whole.
  for (DWORD piece : {8u, 9u, 13u, 64u, 4096u}) {
    SCOPED_TRACE(testing::Message() << "pieces of " << piece);
    PacketReceiver receiver;
    PacketReceiver::Result last = PacketReceiver::Result::kMore;
    for (const auto& p : devsync_test::CutByHand(wire, payloads, piece)) {
      // Any result other than kMore before the last piece fails, which catches both early
      // completion and a rejection.
      ASSERT_EQ(last, PacketReceiver::Result::kMore) << "finished before the last piece";
      last = receiver.Accept(p.data(), static_cast<DWORD>(p.size()));
    }
    EXPECT_EQ(last, PacketReceiver::Result::kComplete);
    EXPECT_EQ(receiver.Header().Priority(), -2);
    EXPECT_EQ(receiver.Header().Sensitivity(), 0x00070001);
    EXPECT_EQ(receiver.Header().Date(), 0x0123456789ABCDEFULL);
    EXPECT_EQ(receiver.Header().Duration(), 0x0000000100000002ULL);
    for (int i = 0; i < kChunkCount; ++i) EXPECT_EQ(receiver.Payload(i), payloads[static_cast<size_t>(i)]) << i;
  }
}

// A total of exactly 64 means no chunks follow, so the header alone completes the packet.
TEST(PacketReceiverTest, HeaderWithTotal64CompletesAtOnce) {
  PacketHeader header;
  header.SetTotal(64);
  PacketReceiver receiver;
  EXPECT_EQ(receiver.Accept(header.Bytes(), 64), PacketReceiver::Result::kComplete);
}

// An empty subject chunk whose length field (bytes 4 to 7, little-endian) is overwritten, so the
// head can claim a payload it does not carry.
std::vector<BYTE> Head(DWORD length) {
  std::vector<BYTE> head = MakeChunk(kSubjectProp, {});
  for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<BYTE>(length >> (8 * i));
  return head;
}

TEST(PacketReceiverTest, RejectsLengthsThatDoNotAddUp) {
  struct Case {
    const char* name;
    DWORD total;
    std::vector<std::vector<BYTE>> pieces;  // after the header
  } cases[] = {
      {"chunk longer than the total", 64 + 8 + 4, {Head(100)}},
      {"huge chunk length", 64 + 8 + 4, {Head(0xFFFFFFFF)}},
      {"piece shorter than a head", 100, {{1, 2, 3}}},
      {"piece past its chunk", 200, {[] { auto h = Head(2); h.insert(h.end(), {1, 2, 3}); return h; }()}},
      {"total left after six chunks", 64 + 6 * 8 + 5, {Head(0), Head(0), Head(0), Head(0), Head(0), Head(0)}},
  };
  // Each case sends a header with its total, then pieces until the receiver stops answering kMore;
  // every case must end in kRejected. For example, total 76 leaves 12 bytes after the header, so a
  // head claiming 100 cannot fit, and six empty heads under total 117 leave 5 bytes unaccounted
  // for.
  for (const Case& c : cases) {
    PacketHeader header;
    header.SetTotal(c.total);
    PacketReceiver receiver;
    ASSERT_EQ(receiver.Accept(header.Bytes(), 64), PacketReceiver::Result::kMore) << c.name;
    PacketReceiver::Result result = PacketReceiver::Result::kMore;
    for (const auto& piece : c.pieces) {
      result = receiver.Accept(piece.data(), static_cast<DWORD>(piece.size()));
      if (result != PacketReceiver::Result::kMore) break;
    }
    EXPECT_EQ(result, PacketReceiver::Result::kRejected) << c.name;
  }
}

// A 63-byte header and a total below 64 are both rejected, and the same receiver then completes a
// valid 64-byte header, so a rejection leaves it ready for a new packet.
TEST(PacketReceiverTest, RejectsABadHeaderAndRecovers) {
  PacketReceiver receiver;
  std::vector<BYTE> short_header(63, 0);
  EXPECT_EQ(receiver.Accept(short_header.data(), 63), PacketReceiver::Result::kRejected);
  PacketHeader low;
  low.SetTotal(10);
  EXPECT_EQ(receiver.Accept(low.Bytes(), 64), PacketReceiver::Result::kRejected);
  PacketHeader fine;
  fine.SetTotal(64);
  EXPECT_EQ(receiver.Accept(fine.Bytes(), 64), PacketReceiver::Result::kComplete);
}

}  // namespace
}  // namespace devsync
