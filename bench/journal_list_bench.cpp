// The journal's entry list at 100,000 entries: refilling it with the filter
// off and on, reading a page of 30 rows anywhere in the filtered and the
// unfiltered list, and starting the program until the list is painted.
// Each figure is printed beside what it is held against:
//
//   refill, filter off, 100,000 vs 10 entries        aim: flat (about 1x)
//   refill, filter on vs a plain SQLite read of the
//     same three properties of every row             aim: at most 1.5x
//   page of 30, filtered vs unfiltered list          aim: at most 2x
//   start to first painted list, 100,000 vs 10       aim: at most 1.2x,
//     peak memory at most 4 MB more
//
//   journal_list_bench [--entries=N] [google benchmark flags]
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/entries/entry_reader.h"
#include "app/filter/entry_filter.h"
#include "app/start/app_settings.h"
#include "bench/journal_bench_support.h"
#include "platform/base/roots.h"
#include "platform/gui/display/image_resources.h"
#include "platform/objectstore/objectstore.h"
#include "platform/registry/registry.h"
#include "store/byte_stream.h"
#include "store/journal_schema.h"

extern char** environ;

namespace {

int g_entries = 100000;
constexpr int kSmallJournal = 10;
constexpr int kPage = 30;
// The filter the "on" cases use: three months of twelve.
constexpr DWORD kMonths = (1u << 2) | (1u << 6) | (1u << 10);

std::vector<BYTE> CategoriesBlob(const std::u16string& name) {
  ByteStream stream;
  stream.WriteULong(0);
  stream.WriteWide(name.c_str());
  return std::vector<BYTE>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

// One device root holding `count` entries, and (for the big one) the same
// rows in a plain SQLite table.
struct Journal {
  std::filesystem::path root;
  int count = 0;
};

class Fixture {
 public:
  static Fixture& Get() {
    static Fixture* f = new Fixture();
    return *f;
  }

  std::filesystem::path dir;
  Journal big;
  Journal small;
  sqlite3* floor = nullptr;

  // Binds the process to a journal's device root.
  static void Use(const Journal& journal) { journal_bench::UseDeviceRoot(journal.root, false); }

 private:
  Fixture() {
    dir = journal_bench::MakeScratchFolder("list-bench");
    sqlite3_open((dir / "floor.db").c_str(), &floor);
    sqlite3_exec(floor,
                 "PRAGMA journal_mode=WAL; CREATE TABLE entries(id INTEGER PRIMARY KEY, date INTEGER, subject TEXT,"
                 " categories BLOB); CREATE INDEX entries_date ON entries(date, id);",
                 nullptr, nullptr, nullptr);
    small = Make(dir / "small", kSmallJournal, nullptr);
    big = Make(dir / "big", g_entries, floor);
  }

  static Journal Make(const std::filesystem::path& root, int count, sqlite3* floor) {
    Journal j{root, count};
    std::filesystem::create_directories(j.root);
    Use(j);
    DbJournal journal;
    journal.Open(0);
    sqlite3_stmt* insert = nullptr;
    if (floor != nullptr) {
      sqlite3_exec(floor, "BEGIN", nullptr, nullptr, nullptr);
      sqlite3_prepare_v2(floor, "INSERT INTO entries VALUES(NULL, ?1, ?2, ?3)", -1, &insert, nullptr);
    }
    std::mt19937 rng(42);
    const std::u16string subjects[] = {u"Call with Ann", u"Budget review", u"Lunch", u"Project plan", u"Travel"};
    const std::vector<BYTE> blobs[] = {CategoriesBlob(u"Business"), CategoriesBlob(u"Personal")};
    for (int i = 0; i < count; ++i) {
      const std::u16string& subject = subjects[rng() % 5];
      const std::vector<BYTE>& blob = blobs[rng() % 2];
      const ULONGLONG date = 132000000000000000ull + (rng() % (5ull * 365 * 24 * 60)) * 600000000ull;
      CEPROPVAL v[3] = {};
      v[0].propid = journal::kPropDate;
      v[0].val.filetime = FILETIME{static_cast<DWORD>(date), static_cast<DWORD>(date >> 32)};
      v[1].propid = journal::kPropSubject;
      v[1].val.lpwstr = const_cast<LPWSTR>(subject.c_str());
      v[2].propid = journal::kPropCategories;
      v[2].val.blob = CEBLOB{static_cast<DWORD>(blob.size()), const_cast<BYTE*>(blob.data())};
      journal.WriteRecord(0, 3, v);
      if (insert != nullptr) {
        sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(date));
        sqlite3_bind_text16(insert, 2, subject.data(), static_cast<int>(2 * subject.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 3, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
      }
    }
    journal.CloseDb();
    if (insert != nullptr) {
      sqlite3_finalize(insert);
      sqlite3_exec(floor, "COMMIT", nullptr, nullptr, nullptr);
    }
    return j;
  }
};

// The process bound to a journal's device root for the life of the object.
struct Bound {
  explicit Bound(const Journal& j) { Fixture::Use(j); }
};

// The journal bound and opened, with a filter on or off.
class OpenJournal {
 public:
  OpenJournal(const Journal& j, bool filtered)
      : bound_(j), settings_(GetModuleHandleW(nullptr)), filter_(settings_) {
    journal_.Open(0);
    filter_.active = filtered ? TRUE : FALSE;
    filter_.range = FALSE;
    filter_.months = kMonths;
  }
  ~OpenJournal() { journal_.CloseDb(); }
  DbJournal& journal() { return journal_; }
  EntryFilter& filter() { return filter_; }

 private:
  Bound bound_;
  AppSettings settings_;
  DbJournal journal_;
  EntryFilter filter_;
};

void BM_RefillFilterOff(benchmark::State& state) {
  const Journal& j = state.range(0) == 0 ? Fixture::Get().small : Fixture::Get().big;
  OpenJournal open(j, false);
  EntryReader reader(open.journal(), open.filter());
  for (auto _ : state) benchmark::DoNotOptimize(reader.Count());
}
BENCHMARK(BM_RefillFilterOff)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RefillFilterOn(benchmark::State& state) {
  OpenJournal open(Fixture::Get().big, true);
  EntryReader reader(open.journal(), open.filter());
  for (auto _ : state) benchmark::DoNotOptimize(reader.Count());
}
BENCHMARK(BM_RefillFilterOn)->Unit(benchmark::kMillisecond);

void BM_ReadAllRowsFloor(benchmark::State& state) {
  sqlite3* db = Fixture::Get().floor;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT date, subject, categories FROM entries ORDER BY date, id", -1, &st, nullptr);
  for (auto _ : state) {
    std::int64_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      sum += sqlite3_column_int64(st, 0);
      benchmark::DoNotOptimize(sqlite3_column_text16(st, 1));
      benchmark::DoNotOptimize(sqlite3_column_blob(st, 2));
      sum += sqlite3_column_bytes(st, 2);
    }
    sqlite3_reset(st);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_finalize(st);
}
BENCHMARK(BM_ReadAllRowsFloor)->Unit(benchmark::kMillisecond);

// A page of 30 rows at random positions of the list.
void BM_Page(benchmark::State& state) {
  const bool filtered = state.range(0) != 0;
  OpenJournal open(Fixture::Get().big, filtered);
  EntryReader reader(open.journal(), open.filter());
  const int rows = static_cast<int>(reader.Count());
  std::mt19937 rng(7);
  for (auto _ : state) {
    const int from = static_cast<int>(rng() % static_cast<unsigned>(std::max(1, rows - kPage)));
    benchmark::DoNotOptimize(reader.ReadRows(from, kPage));
  }
}
BENCHMARK(BM_Page)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The journal program from exec to its first screenshot, headless.
void BM_StartToFirstPaint(benchmark::State& state) {
  const Journal& j = state.range(0) == 0 ? Fixture::Get().small : Fixture::Get().big;
  const std::string program = JOURNAL_PROGRAM;
  const std::string root = j.root.string();
  const std::string shot = (Fixture::Get().dir / "shot.png").string();
  auto run_once = [&](long* max_rss_kb) {
    char* args[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--headless"),
                    const_cast<char*>("--device-root"), const_cast<char*>(root.c_str()),
                    const_cast<char*>("--screenshot"), const_cast<char*>(shot.c_str()), nullptr};
    pid_t pid = 0;
    posix_spawn(&pid, program.c_str(), nullptr, nullptr, args, environ);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    *max_rss_kb = usage.ru_maxrss;
  };
  long rss = 0;
  run_once(&rss);  // the first start runs the one-time reset; it is not measured
  long peak = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    run_once(&rss);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    peak = std::max(peak, rss);
  }
  state.counters["peak_kb"] = static_cast<double>(peak);
}
BENCHMARK(BM_StartToFirstPaint)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      if (auto it = run.counters.find("peak_kb"); it != run.counters.end()) peaks_[run.benchmark_name()] = it->second;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nratios (%d entries)\n", g_entries);
    Print("refill, filter off: big / 10 entries", "BM_RefillFilterOff/1", "BM_RefillFilterOff/0", "flat");
    Print("refill, filter on / plain SQLite read", "BM_RefillFilterOn", "BM_ReadAllRowsFloor", "<= 1.5x");
    Print("page of 30: filtered / unfiltered", "BM_Page/1", "BM_Page/0", "<= 2x");
    const std::string big = "BM_StartToFirstPaint/1/iterations:5/manual_time";
    const std::string small = "BM_StartToFirstPaint/0/iterations:5/manual_time";
    Print("start to painted list: big / 10", big, small, "<= 1.2x");
    if (peaks_.count(big) != 0 && peaks_.count(small) != 0) {
      std::printf("  %-44s %+8.0f KB   (aim: <= +4096 KB)\n", "peak memory: big - 10", peaks_[big] - peaks_[small]);
    }
  }

 private:
  void Print(const char* what, const std::string& a, const std::string& b, const char* aim) {
    if (aim[0] == 0 || times_.count(a) == 0 || times_.count(b) == 0 || times_[b] <= 0) return;
    std::printf("  %-44s %8.2fx   (aim: %s)\n", what, times_[a] / times_[b], aim);
  }
  std::map<std::string, double> times_;
  std::map<std::string, double> peaks_;
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return journal_bench::RunWithEntries(
      argc, argv, &g_entries, kPage + 1, [] { Fixture::Get(); }, reporter,
      [] {
        objectstore::UnbindStore();
        std::error_code ec;
        std::filesystem::remove_all(Fixture::Get().dir, ec);
      });
}
