// The device sync engine on a journal of N entries (default 2000): listing
// a first run (every entry asked about), listing a later run after 100
// entries changed, and reading one entry with a 64 KiB note as pieces.
// Runs interrupt themselves (EndRun(false)) so every iteration sees the
// same state.
//
//   device_engine_bench [--entries=N] [google benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devsync/device_addin.h"
#include "platform/base/codepage.h"
#include "platform/base/roots.h"
#include "platform/objectstore/objectstore.h"
#include "platform/registry/registry.h"
#include "store/db_journal.h"
#include "store/journal_schema.h"
#include "sync/device_engine/device_engine.h"

namespace {

// Entries written when the device is built. main may change it through --entries= before the first
// benchmark builds the device.
int g_entries = 2000;
// Entries rewritten after partner 2's finished run; the loop stops at g_entries when there are
// fewer.
constexpr int kChangedLater = 100;

// Writes the subject and, when the body is non-empty, the body into record oid. An oid of 0 makes
// a new record, as the constructor uses it. Returns the id written. The local copies give the
// property values writable pointers that last until the write returns.
CEOID WriteEntry(DbJournal& journal, CEOID oid, const std::u16string& subject, const std::vector<BYTE>& body) {
  std::u16string text = subject;
  std::vector<BYTE> bytes = body;
  CEPROPVAL values[2] = {};
  values[0].propid = journal::kPropSubject;
  values[0].val.lpwstr = text.data();
  values[1].propid = journal::kPropBody;
  values[1].val.blob = CEBLOB{static_cast<DWORD>(bytes.size()), bytes.data()};
  // An empty body writes only the subject value.
  const CEOID written = journal.WriteRecord(oid, bytes.empty() ? 1 : 2, values);
  journal.SetFlags(written, 3);
  return written;
}

// One device root for the whole program, with the journal's library
// registered and N entries written.
class Device {
 public:
  Device() {
    char pattern[] = "/tmp/device_engine_bench.XXXXXX";
    root_ = mkdtemp(pattern);
    roots::SetDeviceRoot(root_);
    roots::EnsureDeviceRoot(root_);
    const auto store = roots::DeviceStoreFile(root_);
    // One store file backs both the object store and the device registry. Both are bound before
    // DllRegisterServer and the journal writes.
    objectstore::BindStoreFile(store);
    BindRegistryFile(store, RegistryKind::kDevice);
    DllRegisterServer();
    DbJournal journal;
    journal.Open(0);
    // Subjects run "entry 0", "entry 1", and so on. The ids are kept so the later changes can
    // rewrite the first kChangedLater of them.
    for (int i = 0; i < g_entries; ++i) oids_.push_back(WriteEntry(journal, 0, u"entry " + Utf8ToWide(std::to_string(i)), {}));
    long_note_ = WriteEntry(journal, 0, u"long note", std::vector<BYTE>(64 * 1024, 0x41));
    journal.CloseDb();
    std::string error;
    engine_ = sync_engine::DeviceEngine::Open(root_, &error);
    if (engine_ == nullptr) std::fprintf(stderr, "device_engine_bench: %s\n", error.c_str());
    // Partner 2 completes a run and then sees some entries change.
    std::vector<sync_engine::DeviceChange> changes;
    // Only partner 2 completes a run. Partner 1's runs are always ended unfinished, so it stays at
    // its first run.
    engine_->BeginRun(2, &changes);
    engine_->EndRun(true);
    journal.Open(0);
    for (int i = 0; i < kChangedLater && i < g_entries; ++i) WriteEntry(journal, oids_[i], u"changed", {});
    journal.CloseDb();
  }
  // The engine goes first, then the registry and store it uses, then the files under the root.
  ~Device() {
    engine_.reset();
    UnbindRegistry();
    objectstore::UnbindStore();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  sync_engine::DeviceEngine& engine() { return *engine_; }
  CEOID long_note() const { return long_note_; }
  bool ready() const { return engine_ != nullptr; }

 private:
  std::filesystem::path root_;
  std::vector<CEOID> oids_;
  CEOID long_note_ = 0;
  std::unique_ptr<sync_engine::DeviceEngine> engine_;
};

Device& TheDevice() {
  // Built on first use, inside the first benchmark and so after main has read --entries; destroyed
  // at program exit.
  static Device device;
  return device;
}

void ListRun(benchmark::State& state, UINT partner) {
  Device& device = TheDevice();
  if (!device.ready()) {
    state.SkipWithError("the engine did not open");
    return;
  }
  std::size_t listed = 0;
  for (auto _ : state) {
    std::vector<sync_engine::DeviceChange> changes;
    if (device.engine().BeginRun(partner, &changes) != S_OK) state.SkipWithError("BeginRun failed");
    listed = changes.size();
    device.engine().EndRun(false);
  }
  // listed keeps the count from the last iteration.
  state.counters["listed"] = static_cast<double>(listed);
}

void BM_FirstRunListsEveryEntry(benchmark::State& state) { ListRun(state, 1); }
void BM_LaterRunListsWhatChanged(benchmark::State& state) { ListRun(state, 2); }

void BM_ReadLongEntry(benchmark::State& state) {
  Device& device = TheDevice();
  if (!device.ready()) {
    state.SkipWithError("the engine did not open");
    return;
  }
  std::vector<sync_engine::DeviceChange> changes;
  // ReadEntry is timed inside one open run of partner 1. The run is ended unfinished after the
  // loop.
  device.engine().BeginRun(1, &changes);
  for (auto _ : state) {
    sync_engine::PacketPieces pieces;
    if (device.engine().ReadEntry(device.long_note(), &pieces) != S_OK) state.SkipWithError("ReadEntry failed");
    benchmark::DoNotOptimize(pieces);
  }
  device.engine().EndRun(false);
}

BENCHMARK(BM_FirstRunListsEveryEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterRunListsWhatChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLongEntry)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // --entries=N is removed from argv before Google Benchmark parses its flags. The later
    // arguments shift down one and i steps back to check the moved one. Example: "--entries=50
    // --x" leaves "--x" with argc one less.
    if (std::strncmp(argv[i], "--entries=", 10) == 0) {
      g_entries = std::atoi(argv[i] + 10);
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
