// A fresh device (store, categories, PIM) per test, a run started for
// partner 1, and helpers to make entries and contacts and to move packets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devsync/device_provider.h"
#include "devsync/entry_packet.h"
#include "platform/base/roots.h"
#include "platform/base/message_box.h"
#include "platform/objectstore/objectstore.h"
#include "platform/pim/pim_object_model.h"
#include "store/db_journal.h"
#include "tests/support/temp_root.h"

namespace devsync_test {

struct Piece {
  std::vector<BYTE> bytes;
  HRESULT status = S_OK;
};

// The fields of an entry as a test writes them.
struct EntrySpec {
  const char16_t* subject = u"";
  const char16_t* company = u"";
  SHORT type = 13;
  SHORT priority = 1;
  SHORT sensitivity = 0;
  ULONGLONG date = 0;
  ULONGLONG duration = 0;
  std::vector<BYTE> body;
  std::vector<BYTE> categories_blob;
  std::vector<BYTE> contacts_blob;
};

class DevsyncTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes an entry with flags 3 (as the editor saves) and returns its oid.
  CEOID AddEntry(const EntrySpec& spec);
  DWORD FlagsOf(CEOID oid);
  void SetFlagsOf(CEOID oid, DWORD flags);
  CEOID JournalOid();
  DWORD EntryCount();
  // Reads one property of an entry through the schema.
  DbJItem ItemOf(CEOID oid, CEPROPID prop, int control_type = -1);
  CEOID AddContact(const char16_t* file_as, const char16_t* company);

  // Sends entry `oid` through the handler with recommended size r.
  std::vector<Piece> Send(CEOID oid, DWORD r, HRESULT* setup_result = nullptr);
  // Feeds pieces to a write setup for record `oid`; returns the last status
  // and fills *new_oid with what the handler reported.
  HRESULT Receive(CEOID oid, const std::vector<std::vector<BYTE>>& pieces, CEOID* new_oid);

  testing_support::TempRoot root_;
  std::vector<MessageBoxRequest> boxes_;
  IReplObjHandler* handler_ = nullptr;
};

// UTF-16LE with its NUL, as the desktop sends texts.
std::vector<BYTE> Wide(std::u16string_view text, bool with_nul = true);
// A length-prefixed UTF-16LE text.
std::vector<BYTE> CountedWide(std::u16string_view text);
// A whole incoming packet cut into pieces of at most r bytes.
std::vector<std::vector<BYTE>> Incoming(const devsync::PacketHeader& header,
                                        const std::array<std::vector<BYTE>, devsync::kChunkCount>& payloads,
                                        DWORD r = 4096);

// The header fields of a packet written by hand.
struct WireHeader {
  DWORD record_id = 0;
  LONG priority = 0;
  LONG sensitivity = 0;
  ULONGLONG date = 0;
  ULONGLONG modified = 0;
  ULONGLONG duration = 0;
  BYTE filler = 0;  // the 24 bytes at 40 that mean nothing to a receiver
};
// A whole incoming packet written byte by byte from the layout described
// in devsync/entry_packet.h (none of the production header, chunk or sender
// code is used), each chunk cut into pieces of exactly `piece` bytes (the
// last one shorter), a cut the production sender never makes.
// REQUIRES: piece >= 8, so every chunk's first piece holds its head.
std::vector<std::vector<BYTE>> CutByHand(const WireHeader& header,
                                         const std::array<std::vector<BYTE>, devsync::kChunkCount>& payloads,
                                         DWORD piece);

}  // namespace devsync_test
