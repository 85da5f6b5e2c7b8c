// The stored position of a partner: its bytes, and what reads as no
// position at all.
#include <gtest/gtest.h>

#include "sync/device_engine/partner_position.h"

namespace {

using sync_engine::DecodePartnerPosition;
using sync_engine::EncodePartnerPosition;
using sync_engine::PartnerPosition;

TEST(PartnerPositionBytes, EncodeLaysOutSequenceThenOids) {
  const PartnerPosition position{0x0102030405060708ULL, {0x11223344u, 7u}};
  const std::vector<BYTE> expected = {8, 7, 6, 5, 4, 3, 2, 1, 0x44, 0x33, 0x22, 0x11, 7, 0, 0, 0};
  const std::vector<BYTE> bytes = EncodePartnerPosition(position);
  EXPECT_EQ(bytes, expected);
  const auto back = DecodePartnerPosition(bytes.data(), bytes.size());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->sequence, position.sequence);
  EXPECT_EQ(back->own_deletions, position.own_deletions);
}

TEST(PartnerPositionBytes, ShapesThatAreNotAPositionReadAsNone) {
  const std::vector<BYTE> sixteen(16, 0xAB);
  // Sizes that leave a partial sequence or a partial oid.
  for (std::size_t size : {0u, 1u, 7u, 9u, 11u, 13u, 15u})
    EXPECT_FALSE(DecodePartnerPosition(sixteen.data(), size).has_value()) << size;
  EXPECT_FALSE(DecodePartnerPosition(nullptr, 8).has_value());
  for (std::size_t size : {8u, 12u, 16u})
    EXPECT_EQ(DecodePartnerPosition(sixteen.data(), size)->own_deletions.size(), (size - 8) / 4) << size;
}

}  // namespace
