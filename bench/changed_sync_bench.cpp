// A synchronization that finds one changed entry out of 10,000 on the
// device after a first synchronization, end to end (journal-sync starting
// the device agent, loopback TCP between them), printed as a share of the
// first synchronization of the same journal:
//
//   one changed entry / first sync                    aim: at most 5%
//
// Both are timed in wall-clock time; every iteration starts from a fresh
// copy of the same prepared roots.
//
//   changed_sync_bench [--entries=N] [google benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/sync_bench_support.h"

namespace {

int g_entries = 10000;

struct Fixture {
  std::filesystem::path dir;
  // Never synchronized: what the first sync starts from.
  sync_bench::PreparedBase fresh;
  // Synchronized once, then one entry changed on the device.
  sync_bench::PreparedBase synced;
  bool ready = false;

  static Fixture& Get() {
    static Fixture* f = new Fixture();
    return *f;
  }

  void Prepare() {
    dir = journal_bench::MakeScratchFolder("changed-sync-bench");
    fresh.Prepare(dir / "fresh", g_entries);
    synced.Prepare(dir / "synced", g_entries);
    const sync_bench::ProgramRun first = synced.SyncPrepared();
    if (!sync_bench::Moved(first, g_entries)) {
      std::fprintf(stderr, "changed_sync_bench: the first sync failed: %s\n", first.out.c_str());
      return;
    }
    synced.ChangeEntry(g_entries / 2);
    ready = true;
  }
};

void BM_FirstSync(benchmark::State& state) {
  sync_bench::TimeSync(state, Fixture::Get().fresh, g_entries);
}
BENCHMARK(BM_FirstSync)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneChangedEntrySync(benchmark::State& state) {
  if (!Fixture::Get().ready) {
    state.SkipWithError("the synchronized roots could not be prepared");
    return;
  }
  sync_bench::TimeSync(state, Fixture::Get().synced, 1);
}
BENCHMARK(BM_OneChangedEntrySync)->Unit(benchmark::kMillisecond)->UseRealTime();

class ShareReporter : public sync_bench::WallTimeReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double first = Time("BM_FirstSync");
    const double changed = Time("BM_OneChangedEntrySync");
    std::printf("\nshare (%d entries)\n", g_entries);
    if (first > 0 && changed > 0)
      std::printf("  %-40s %7.2f%%   (aim: <= 5%%)\n", "one changed entry / first sync", 100.0 * changed / first);
  }

};

}  // namespace

int main(int argc, char** argv) {
  ShareReporter reporter;
  return journal_bench::RunWithEntries(
      argc, argv, &g_entries, 2, [] { Fixture::Get().Prepare(); }, reporter,
      [] {
        std::error_code ec;
        std::filesystem::remove_all(Fixture::Get().dir, ec);
      });
}
