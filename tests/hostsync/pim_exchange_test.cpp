// An entry written on a device crosses to the desktop PIM through the
// provider and comes back: the device's own entry handler (libdevstore.so)
// on one side, the provider created through COM over a real desktop PIM on
// the other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devsync/entry_payloads.h"
#include "platform/base/codepage.h"
#include "platform/base/filetime.h"
#include "platform/ink/rtf_reader.h"
#include "store/journal_schema.h"
#include "tests/devsync/devsync_fixture.h"
#include "tests/hostsync/desktop_side.h"

namespace hostsync_test {
namespace {

using devsync_test::EntrySpec;
using devsync_test::Piece;

std::vector<std::vector<BYTE>> BytesOf(const std::vector<Piece>& pieces) {
  std::vector<std::vector<BYTE>> bytes;
  for (const Piece& piece : pieces) bytes.push_back(piece.bytes);
  return bytes;
}

std::string BlobText(DbJItem item) {
  const CEBLOB* blob = item.GetBlob();
  if (blob == nullptr || blob->lpb == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(blob->lpb), blob->dwCount);
}

std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }

class PimExchangeTest : public devsync_test::DevsyncTest {
 protected:
  void SetUp() override {
    DevsyncTest::SetUp();
    desktop_.Prepare();
    ASSERT_EQ(desktop_.Start(), S_OK);
    // Creating objects needed the desktop's registry; the device's side
    // works on its own.
    desktop_.ReleaseRegistry();
  }

  // A device note: RTF with a character outside ASCII and a line break.
  const std::string note_ = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs20 Met \\u233?e\\par"
                            " at the {\\b caf\\'e9}.}";
  DesktopSide desktop_;
};

TEST_F(PimExchangeTest, ADeviceEntryReachesTheDesktopPimAndComesBackUnchanged) {
  AddContact(u"O\"Hara, Kim", u"Acme");
  AddContact(u"Smith, Ann", u"");
  const std::string kim = desktop_.AddContact(u"O\"Hara, Kim", u"Acme", u"Kim O\"Hara");
  const std::string ann = desktop_.AddContact(u"Smith, Ann", u"", u"Ann Smith");
  desktop_.AddContact(u"O\"Hara, Kim", u"Other Co", u"Kim O\"Hara");

  EntrySpec spec;
  spec.subject = u"Caf\u00e9 meeting";
  spec.company = u"Acme \"Best\"";
  spec.type = 14;  // phone call
  spec.priority = 2;
  spec.sensitivity = 3;
  spec.date = 0x01D5A1B2C3D40000ULL - (0x01D5A1B2C3D40000ULL % kTicksPerMinute);
  spec.duration = 90 * kTicksPerMinute;
  spec.body = Bytes(note_);
  spec.categories_blob = devsync::WriteCategoriesBlob({{0, u"Business"}, {0, u"F\u00fcr later"}});
  spec.contacts_blob = devsync::WriteContactsBlob({{0, u"O\"Hara, Kim", u"Acme"}, {0, u"Smith, Ann", u""}});
  const CEOID original = AddEntry(spec);

  for (DWORD r : {DWORD{4096}, DWORD{9}}) {
    SCOPED_TRACE(r);
    const std::vector<Piece> sent = Send(original, r);
    desktop::HREPLITEM item = nullptr;
    ASSERT_EQ(desktop_.WritePieces(BytesOf(sent), &item), S_OK);
    ASSERT_NE(item, nullptr);

    // In the PIM, field for field.
    std::vector<outlook::ItemRef> listed;
    ASSERT_EQ(desktop_.pim().ListItems(AnsiToWide(desktop_.JournalId()), &listed), outlook::StoreResult::kOk);
    ASSERT_FALSE(listed.empty());
    const std::string entry_id = WideToAnsi(listed.back().entry_id);
    const outlook::JournalItem stored = desktop_.Item(entry_id);
    EXPECT_EQ(stored.subject, u"Caf\u00e9 meeting");
    EXPECT_EQ(stored.companies, u"Acme \"Best\"");
    EXPECT_EQ(stored.type, u"Phone call");
    EXPECT_EQ(stored.importance, 2);
    EXPECT_EQ(stored.sensitivity, 3);
    EXPECT_EQ(stored.duration, 90);
    EXPECT_NEAR((stored.end - stored.start) * 24 * 60, 90.0, 1e-6);
    EXPECT_EQ(stored.categories, u"Business, F\u00fcr later");
    EXPECT_EQ(stored.links, (std::vector<std::u16string>{AnsiToWide(kim), AnsiToWide(ann)}));
    // The note is the rich body; its text is the plain body.
    EXPECT_EQ(desktop_.RtfOf(entry_id), note_);
    EXPECT_EQ(stored.body, u"Met \u00e9e\r\nat the caf\u00e9.");

    // Back to the device as a new entry, and out again: the same packet.
    CEOID copy = 0;
    ASSERT_EQ(Receive(0, desktop_.ReadPieces(item, r), &copy), S_OK);
    ASSERT_NE(copy, 0u);
    const std::vector<Piece> again = Send(copy, r);
    ASSERT_EQ(again.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
      SCOPED_TRACE(i);
      std::vector<BYTE> a = sent[i].bytes;
      std::vector<BYTE> b = again[i].bytes;
      if (i == 0) {
        // The record identifier differs, and the bytes from 40 mean nothing.
        ASSERT_GE(a.size(), 40u);
        ASSERT_GE(b.size(), 40u);
        std::fill(a.begin() + 4, a.begin() + 8, 0);
        std::fill(b.begin() + 4, b.begin() + 8, 0);
        a.resize(40);
        b.resize(40);
      }
      EXPECT_EQ(a, b);
    }
    // The device's copy carries the note byte for byte.
    EXPECT_EQ(BlobText(ItemOf(copy, journal::kPropBody)), note_);
  }
  EXPECT_TRUE(boxes_.empty());
}

// The same entry written again over the desktop item it made replaces the
// item's fields, note included, instead of making another item.
TEST_F(PimExchangeTest, AChangedEntryUpdatesTheSameDesktopItem) {
  EntrySpec spec;
  spec.subject = u"First";
  spec.body = Bytes(note_);
  const CEOID oid = AddEntry(spec);
  desktop::HREPLITEM item = nullptr;
  ASSERT_EQ(desktop_.WritePieces(BytesOf(Send(oid, 4096)), &item), S_OK);
  ASSERT_NE(item, nullptr);

  EntrySpec changed;
  changed.subject = u"Second";
  changed.body = Bytes("plain words, no note");
  const CEOID other = AddEntry(changed);
  ASSERT_EQ(desktop_.WritePieces(BytesOf(Send(other, 4096)), &item), S_OK);

  std::vector<outlook::ItemRef> listed;
  ASSERT_EQ(desktop_.pim().ListItems(AnsiToWide(desktop_.JournalId()), &listed), outlook::StoreResult::kOk);
  ASSERT_EQ(listed.size(), 1u);
  const std::string entry_id = WideToAnsi(listed[0].entry_id);
  EXPECT_EQ(desktop_.Item(entry_id).subject, u"Second");
  EXPECT_EQ(desktop_.Item(entry_id).body, u"plain words, no note");
  // The old note is gone: the device must not get it back.
  EXPECT_EQ(desktop_.RtfOf(entry_id), "");
  const std::vector<std::vector<BYTE>> pieces = desktop_.ReadPieces(item, 4096);
  ASSERT_EQ(pieces.size(), 7u);
  // What goes back is a note of the plain words, not the old note.
  const std::string sent(pieces[2].begin() + 8, pieces[2].end());
  EXPECT_EQ(ink::ReadRtfPlainText(sent), u"plain words, no note");
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace hostsync_test
