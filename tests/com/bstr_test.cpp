/*
 * Tests BSTR allocation. The length is kept apart from the text, so embedded nulls survive, and
 * one null always follows the counted units. A null source gives a zero-filled string of the
 * requested length. A null BSTR acts as an empty string for alloc, length, free and reallocation.
 */
#include "platform/com/bstr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BstrTest, AllocationKeepsLengthAndEmbeddedNuls) {
  BSTR plain = SysAllocString(u"Journal");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(SysStringLen(plain), 7u);
  EXPECT_EQ(std::u16string(plain), u"Journal");
  SysFreeString(plain);

  const char16_t with_nul[] = {u'a', 0, u'b'};
  BSTR counted = SysAllocStringLen(with_nul, 3);
  EXPECT_EQ(SysStringLen(counted), 3u);
  EXPECT_EQ(std::u16string(counted, 3), std::u16string(with_nul, 3));
  // One null follows the three counted units.
  EXPECT_EQ(counted[3], 0);
  SysFreeString(counted);

  // A null source with a length gives that many zero units.
  BSTR zeros = SysAllocStringLen(nullptr, 2);
  EXPECT_EQ(zeros[0], 0);
  EXPECT_EQ(SysStringLen(zeros), 2u);
  SysFreeString(zeros);
}

TEST(BstrTest, NullIsAnEmptyString) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  BSTR target = SysAllocString(u"old");
  EXPECT_TRUE(SysReAllocString(&target, u"new text"));
  EXPECT_EQ(std::u16string(target), u"new text");
  EXPECT_TRUE(SysReAllocString(&target, nullptr));
  EXPECT_EQ(target, nullptr);
  // A null pointer-to-BSTR has nowhere to store the result, so the call returns false.
  EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
}

}  // namespace
