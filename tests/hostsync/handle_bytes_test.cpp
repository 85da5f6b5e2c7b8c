/*
 * Checks the byte layout of the handles the store saves and the reader that turns bytes back into
 * a StoredHandle. Item handles hold a version byte, a four-byte kind, a length-prefixed EntryID
 * and an eight-byte little-endian time. Folder handles hold mode and period index, then optional
 * tagged sections for categories and contacts. The reader must refuse any input that is truncated,
 * overlong or of unknown shape, and must fall back to defaults for values out of range.
 */
#include "hostsync/handle_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hostsync_test {
namespace {

// Each int is narrowed to one byte, so tests can write byte values as plain literals.
std::vector<BYTE> Bytes(std::initializer_list<int> values) {
  std::vector<BYTE> out;
  for (int v : values) out.push_back(static_cast<BYTE>(v));
  return out;
}

// The text goes in without a terminator, between the two byte runs.
std::vector<BYTE> Concat(std::vector<BYTE> a, const std::string& text, const std::vector<BYTE>& b = {}) {
  a.insert(a.end(), text.begin(), text.end());
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::optional<hostsync::StoredHandle> Read(const std::vector<BYTE>& bytes) {
  return hostsync::ReadHandleBytes(bytes.data(), bytes.size());
}

TEST(HandleBytesTest, ItemLayout) {
  const auto bytes = hostsync::ItemHandleBytes("0A1B", 0x1122334455667788ULL);
  // Version 2, kind 1, then length 4 and the four id characters, then the time with its lowest
  // byte first.
  EXPECT_EQ(bytes, Concat(Bytes({2, 1, 0, 0, 0, 4, 0, 0, 0}), "0A1B",
                          Bytes({0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11})));
}

TEST(HandleBytesTest, FolderLayoutWithBothSections) {
  hostsync::SyncOptions options;
  options.mode = hostsync::kSyncByContacts;
  options.period_index = 5;
  options.categories = {"A", "Bc"};
  options.contacts = {{"0F", "x", "y"}};
  // The category length counts a five-byte head (tag plus length) together with the text, so "A,
  // Bc" gives 5 + 5 = 10.
  const std::vector<BYTE> expected = Concat(
      Concat(Bytes({2, 2, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0, '1', 5 + 5, 0, 0, 0}), "A, Bc",
             Bytes({'2', 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0})),
      "0F");
  EXPECT_EQ(hostsync::FolderHandleBytes(options), expected);
  // Sections are present only when something is selected.
  EXPECT_EQ(hostsync::FolderHandleBytes({}), Bytes({2, 2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
}

TEST(HandleBytesTest, StoredPeriodIndexPastTheListReadsAsDefault) {
  // Mode 1 with period index 9. The stored index lies past the period list, so it reads back as 2.
  const auto stored = Read(Bytes({2, 2, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0}));
  ASSERT_TRUE(stored && stored->options);
  EXPECT_EQ(stored->options->mode, static_cast<DWORD>(hostsync::kSyncLastPeriod));
  EXPECT_EQ(stored->options->period_index, 2);
}

TEST(HandleBytesTest, CategoryTextSplitsAtCommas) {
  const auto stored = Read(Concat(Bytes({2, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, '1', 5 + 14, 0, 0, 0}),
                                  "Business,Ideas"));
  ASSERT_TRUE(stored && stored->options);
  EXPECT_EQ(stored->options->categories, (std::vector<std::string>{"Business", "Ideas"}));
}

TEST(HandleBytesTest, MalformedBytesGiveNoHandle) {
  // Each case must read as no handle. Its name is printed when it does not.
  const std::pair<const char*, std::vector<BYTE>> cases[] = {
      {"empty", {}},
      {"version 0", Bytes({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"kind 3", Bytes({2, 3, 0, 0, 0})},
      {"item length past the end", Concat(Bytes({2, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), "AB")},
      {"item without its time", Concat(Bytes({2, 1, 0, 0, 0, 2, 0, 0, 0}), "AB", Bytes({1, 2, 3, 4}))},
      {"item with a byte left over", Concat(Bytes({2, 1, 0, 0, 0, 0, 0, 0, 0}), "", Bytes({0, 0, 0, 0, 0, 0, 0, 0, 9}))},
      {"folder without its period", Bytes({2, 2, 0, 0, 0, 1, 0, 0, 0})},
      {"category length below its head", Bytes({2, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, '1', 4, 0, 0, 0})},
      {"category length past the end", Concat(Bytes({2, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, '1', 50, 0, 0, 0}), "A")},
      {"contact count past the end", Bytes({2, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, '2', 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F})},
      {"contact id past the end", Concat(Bytes({2, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, '2', 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0}), "0F")},
      {"unknown section", Bytes({2, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, '3'})},
  };
  for (const auto& [name, bytes] : cases) {
    EXPECT_FALSE(Read(bytes).has_value()) << name;
  }
}

TEST(HandleBytesTest, EveryCutOfAWholeFolderIsRefused) {
  hostsync::SyncOptions options;
  options.categories = {"Business"};
  options.contacts = {{"00AA", "", ""}, {"00BB", "", ""}};
  const auto bytes = hostsync::FolderHandleBytes(options);
  ASSERT_TRUE(Read(bytes).has_value());
  // Cuts that end exactly between sections are whole handles of their own.
  const std::vector<size_t> whole = {13, 13 + 1 + 4 + 8};
  // The full length is left out of the loop because it was already checked to read back.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    const bool expect_whole = std::find(whole.begin(), whole.end(), cut) != whole.end();
    EXPECT_EQ(hostsync::ReadHandleBytes(bytes.data(), cut).has_value(), expect_whole) << cut;
  }
}

TEST(HandleBytesTest, OlderFolderBytesCarryNoOptions) {
  // Version 1 bytes carry only the version and the kind. They read as a folder handle without
  // options.
  const auto stored = Read(Bytes({1, 2, 0, 0, 0}));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->kind, 2u);
  EXPECT_FALSE(stored->options.has_value());
}

}  // namespace
}  // namespace hostsync_test
