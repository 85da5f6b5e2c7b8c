// The replica's wire payloads: what each encoder writes decodes back, and
// bytes of another shape decode as nothing.
#include <gtest/gtest.h>

#include "sync/device_engine/replica_payloads.h"

namespace {

using namespace sync_engine::replica_wire;
using sync_engine::DeviceChange;
using sync_engine::PacketPieces;

// Each encoder's output is decoded by its matching decoder and compared with the input.
TEST(ReplicaPayloads, EncodedValuesDecodeBack) {
  // 0xFFFFFFFF checks that the largest oid survives the trip.
  const std::vector<DeviceChange> changes = {{7, false}, {0xFFFFFFFF, true}};
  const auto decoded_changes = DecodeChanges(EncodeChanges(changes));
  ASSERT_TRUE(decoded_changes.has_value());
  ASSERT_EQ(decoded_changes->size(), 2u);
  EXPECT_EQ((*decoded_changes)[1].oid, 0xFFFFFFFFu);
  EXPECT_TRUE((*decoded_changes)[1].deleted);
  EXPECT_FALSE((*decoded_changes)[0].deleted);

  EXPECT_EQ(DecodeOids(EncodeOids({1, 2, 3})), (std::vector<DWORD>{1, 2, 3}));
  // An empty middle piece and a 300-byte piece check zero and multi-byte lengths.
  const PacketPieces pieces = {{1, 2, 3}, {}, std::vector<BYTE>(300, 9)};
  EXPECT_EQ(DecodePieces(EncodePieces(pieces)), pieces);
  const auto request = DecodeWriteRequest(EncodeWriteRequest({42, pieces}));
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->oid, 42u);
  EXPECT_EQ(request->pieces, pieces);
  EXPECT_EQ(DecodeNumber(EncodeNumber(0x01020304)), 0x01020304u);
  // Numbers are four bytes, low byte first: 0x01020304 becomes 4, 3, 2, 1.
  EXPECT_EQ(EncodeNumber(0x01020304), (Bytes{4, 3, 2, 1}));
  EXPECT_EQ(DecodeFlag(EncodeFlag(true)), true);
  EXPECT_EQ(DecodeFlag(EncodeFlag(false)), false);
}

TEST(ReplicaPayloads, BytesOfAnotherShapeDecodeAsNothing) {
  // A count far beyond the bytes there must not be believed.
  const Bytes huge_count = {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0};
  EXPECT_FALSE(DecodeChanges(huge_count).has_value());
  EXPECT_FALSE(DecodeOids(huge_count).has_value());
  EXPECT_FALSE(DecodePieces(huge_count).has_value());

  Bytes changes = EncodeChanges({{5, true}});
  // The last byte of an encoded change is its kind, and only 0 and 1 decode.
  changes.back() = 2;  // neither changed nor deleted
  EXPECT_FALSE(DecodeChanges(changes).has_value());
  Bytes trailing = EncodeOids({1});
  // One extra byte after a complete list makes the whole list fail to decode, rather than being
  // skipped.
  trailing.push_back(0);
  EXPECT_FALSE(DecodeOids(trailing).has_value());
  // A piece whose length runs past the end.
  EXPECT_FALSE(DecodePieces(Bytes{1, 0, 0, 0, 5, 0, 0, 0, 1, 2}).has_value());
  // Three bytes cannot hold even the oid.
  EXPECT_FALSE(DecodeWriteRequest(Bytes{1, 0, 0}).has_value());
  // A number needs exactly four bytes, so both shorter and longer inputs fail.
  for (const Bytes& bad : {Bytes{}, Bytes{1, 2, 3}, Bytes{1, 2, 3, 4, 5}})
    EXPECT_FALSE(DecodeNumber(bad).has_value()) << bad.size();
  // A flag is exactly one byte, either 0 or 1.
  for (const Bytes& bad : {Bytes{}, Bytes{2}, Bytes{0, 0}}) EXPECT_FALSE(DecodeFlag(bad).has_value()) << bad.size();
}

}  // namespace
