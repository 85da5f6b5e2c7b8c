// A fresh device root per test with the journal's library registered as its
// setup does, entries written the way the journal application saves them,
// and the packet decoding a desktop would do with what the engine reads.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devsync/entry_packet.h"
#include "sync/device_engine/device_engine.h"
#include "tests/support/temp_root.h"

namespace engine_test {

struct EntryFields {
  std::u16string subject;
  std::u16string company;
  SHORT type = 13;
  SHORT priority = 1;
  SHORT sensitivity = 0;
  ULONGLONG date = 0;
  ULONGLONG duration = 0;
  std::vector<BYTE> body;
  std::vector<std::u16string> categories;
  std::vector<std::pair<std::u16string, std::u16string>> contacts;  // file-as, company
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<sync_engine::DeviceEngine> OpenEngine();
  // Opens a run and returns its changes sorted by oid (the test fails when
  // the run does not open).
  std::vector<sync_engine::DeviceChange> Begin(sync_engine::DeviceEngine& engine, UINT partner);

  // Writes an entry and marks it changed for both partners, as the editor
  // saves; returns its oid.
  CEOID AddEntry(const EntryFields& fields);
  // Changes the subject and marks the entry changed, as the editor saves.
  void SaveSubject(CEOID oid, const char16_t* subject);
  DWORD FlagsOf(CEOID oid);
  DWORD EntryCount();

  testing_support::TempRoot root_;
};

// The changes as "oid:changed" / "oid:deleted" texts, sorted, for readable
// comparisons.
std::vector<std::string> Describe(const std::vector<sync_engine::DeviceChange>& changes);
std::string Changed(CEOID oid);
std::string Deleted(CEOID oid);

// One object as a desktop reads it: the header and the six chunks.
struct DecodedPacket {
  devsync::PacketHeader header;
  std::array<CEPROPID, devsync::kChunkCount> props{};
  std::array<std::vector<BYTE>, devsync::kChunkCount> payloads;
};
// Joins the pieces and splits them by the layout in devsync/entry_packet.h,
// checking every length. False (with the reason) when they do not decode.
bool DecodePacket(const sync_engine::PacketPieces& pieces, DecodedPacket* out, std::string* why);

// The same entry as the desktop sends it back: texts turned from the ANSI
// the device sends into the UTF-16 it receives, one piece per chunk.
sync_engine::PacketPieces DesktopPacketFrom(const DecodedPacket& device);

// Text of an ANSI payload without its NUL.
std::u16string AnsiPayloadText(const std::vector<BYTE>& payload);

}  // namespace engine_test
