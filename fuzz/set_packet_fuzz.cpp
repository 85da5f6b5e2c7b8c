// Feeds random piece sequences to the device entry handler's SetPacket, the
// way packets from the desktop arrive, then checks that the journal still
// opens and every entry in it reads back.
//
// Input: 4 bytes record identifier choice, then pieces, each a 2-byte
// little-endian length followed by that many bytes (cut at the input's end).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "devsync/device_provider.h"
#include "platform/base/roots.h"
#include "platform/base/message_box.h"
#include "platform/objectstore/objectstore.h"
#include "store/db_journal.h"

namespace {

IReplObjHandler* g_handler = nullptr;

void StartOnce() {
  if (g_handler != nullptr) return;
  std::string dir = (std::filesystem::temp_directory_path() / "orvan-fuzz-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) std::abort();
  roots::SetDeviceRoot(dir);
  if (!objectstore::BindStoreFile(roots::DeviceStoreFile(dir))) std::abort();
  Testing::SetMessageBoxResponder([](const MessageBoxRequest&) { return IDOK; });
  if (!InitObjType(const_cast<LPWSTR>(u"Journal"), &g_handler, 1)) std::abort();
  std::atexit([] {
    g_handler->Release();
    InitObjType(nullptr, nullptr, 0);
    objectstore::UnbindStore();
    std::error_code ec;
    std::filesystem::remove_all(roots::DeviceRoot(), ec);
  });
}

void CheckJournalReads() {
  DbJournal journal;
  if (!journal.Open(0)) std::abort();
  for (CEOID oid = journal.SeekFirst(); oid != 0; oid = journal.SeekNext()) {
    TSList<DbJItem> list;
    const CEOID read = journal.Read(oid, &list);
    list.RemoveAll();
    if (read != oid) std::abort();
    journal.SeekOid(oid);
  }
  // Keep the journal small so that every run stays fast: start over now and
  // then (the next open creates it again).
  if (journal.GetRecordCount() > 32) journal.DeleteDb(0);
  journal.CloseDb();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  StartOnce();
  if (size < 4) return 0;
  REPLSETUP setup;
  setup.fRead = FALSE;
  // Small identifiers hit existing entries now and then; the rest are new.
  setup.oid = (data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<DWORD>(data[3]) << 24)) % 64;
  g_handler->Setup(&setup);
  size_t at = 4;
  while (at + 2 <= size) {
    size_t length = data[at] | (data[at + 1] << 8);
    at += 2;
    if (length > size - at) length = size - at;
    std::basic_string<BYTE> piece(data + at, data + at + length);
    at += length;
    if (g_handler->SetPacket(piece.data(), static_cast<DWORD>(piece.size())) == RERR_BAD_OBJECT) break;
  }
  g_handler->Reset(&setup);
  CheckJournalReads();
  return 0;
}
