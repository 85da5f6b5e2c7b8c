// Find over a journal of 10,000 entries whose notes are about 2 KB each.
// Each search is printed beside what it is held against:
//
//   Entry search (every note turned into plain
//     text) vs a plain SQLite loop that reads the
//     same note blobs and searches their bytes        aim: at most 3x
//   Subject search vs one walk of the store's
//     FindText over the same records                 aim: at most 1.5x
//   Date search vs one walk of the store's FindDate  aim: at most 1.5x
//
// The searched texts hit about one entry in a hundred (Entry), one in five
// (Subject); the date a handful. The store's walks look for something no
// record holds, so they read every record once, as the searches do.
//
// Ratios are of CPU time (of the medians with --benchmark_repetitions); on
// a busy machine run with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true.
//
//   find_bench [--entries=N] [google benchmark flags]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/find/search.h"
#include "bench/journal_bench_support.h"
#include "platform/base/roots.h"
#include "platform/ink/plain_text.h"
#include "platform/ink/rtf_writer.h"
#include "platform/objectstore/objectstore.h"
#include "platform/registry/registry.h"
#include "store/db_journal.h"
#include "store/journal_schema.h"

namespace {

int g_entries = 10000;
constexpr size_t kNoteBytes = 2048;
// One note in this many holds the searched word.
constexpr int kEntryHitEvery = 100;
constexpr char16_t kNoteWord[] = u"Zanzibar";
constexpr char kNoteWordBytes[] = "Zanzibar";
constexpr char16_t kSubjectText[] = u"budget";
constexpr ULONGLONG kFirstDay = 132000000000000000ull;
constexpr ULONGLONG kTicksPerMinute = 600000000ull;

// About kNoteBytes of note stream: words over several paragraphs, some of
// them bold, and (for a hit) the searched word in the middle.
std::string NoteStream(std::mt19937& rng, bool hit) {
  const std::u16string text = journal_bench::NoteText(rng, kNoteBytes - 80, hit ? kNoteWord : nullptr);
  ink::RichText content = ink::FromPlainText(text);
  return ink::WriteRtf(content);
}

struct Fixture {
  static Fixture& Get() {
    static Fixture* f = new Fixture();
    return *f;
  }

  std::filesystem::path dir;
  std::filesystem::path root;
  sqlite3* floor = nullptr;
  size_t note_bytes = 0;  // all note streams together
  FILETIME searched_day{};

 private:
  Fixture() {
    char pattern[] = "/tmp/orvan-find-bench-XXXXXX";
    dir = mkdtemp(pattern);
    root = dir / "device";
    std::filesystem::create_directories(root);
    Bind();
    sqlite3_open((dir / "floor.db").c_str(), &floor);
    sqlite3_exec(floor,
                 "PRAGMA journal_mode=WAL; CREATE TABLE entries(id INTEGER PRIMARY KEY, date INTEGER, subject TEXT,"
                 " body BLOB); CREATE INDEX entries_date ON entries(date, id);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_exec(floor, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(floor, "INSERT INTO entries VALUES(NULL, ?1, ?2, ?3)", -1, &insert, nullptr);

    DbJournal journal;
    journal.Open(0);
    std::mt19937 rng(42);
    const std::u16string subjects[] = {u"Call with Ann", u"Budget review", u"Lunch", u"Project plan", u"Travel"};
    for (int i = 0; i < g_entries; ++i) {
      const std::u16string& subject = subjects[rng() % 5];
      const std::string note = NoteStream(rng, i % kEntryHitEvery == kEntryHitEvery / 2);
      note_bytes += note.size();
      const ULONGLONG date = kFirstDay + (rng() % (5ull * 365 * 24 * 60)) * kTicksPerMinute;
      if (i == g_entries / 2) searched_day = FILETIME{static_cast<DWORD>(date), static_cast<DWORD>(date >> 32)};
      CEPROPVAL v[3] = {};
      v[0].propid = journal::kPropDate;
      v[0].val.filetime = FILETIME{static_cast<DWORD>(date), static_cast<DWORD>(date >> 32)};
      v[1].propid = journal::kPropSubject;
      v[1].val.lpwstr = const_cast<LPWSTR>(subject.c_str());
      v[2].propid = journal::kPropBody;
      v[2].val.blob = CEBLOB{static_cast<DWORD>(note.size()), reinterpret_cast<BYTE*>(const_cast<char*>(note.data()))};
      journal.WriteRecord(0, 3, v);
      sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(date));
      sqlite3_bind_text16(insert, 2, subject.data(), static_cast<int>(2 * subject.size()), SQLITE_STATIC);
      sqlite3_bind_blob(insert, 3, note.data(), static_cast<int>(note.size()), SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    journal.CloseDb();
    sqlite3_finalize(insert);
    sqlite3_exec(floor, "COMMIT", nullptr, nullptr, nullptr);
  }

  void Bind() {
    objectstore::UnbindStore();
    UnbindRegistry();
    roots::SetDeviceRoot(root);
    objectstore::BindStoreFile(roots::DeviceStoreFile(root));
  }
};

class OpenJournal {
 public:
  OpenJournal() {
    Fixture::Get();
    journal_.Open(0);
  }
  ~OpenJournal() { journal_.CloseDb(); }
  DbJournal& journal() { return journal_; }

 private:
  DbJournal journal_;
};

void RunSearch(benchmark::State& state, FindState find) {
  OpenJournal open;
  DWORD hits = 0;
  for (auto _ : state) {
    hits = Search(find, open.journal(), 0);
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_EntrySearch(benchmark::State& state) {
  FindState find;
  find.search_by = find::kByEntry;
  find.search_from = find::kFromTop;
  find.text = kNoteWord;
  find.text[0] = u'z';  // ignoring case, as the dialog's default would not
  find.match_case = false;
  RunSearch(state, find);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Fixture::Get().note_bytes));
}
BENCHMARK(BM_EntrySearch)->Unit(benchmark::kMillisecond);

void BM_EntryFloor(benchmark::State& state) {
  sqlite3* db = Fixture::Get().floor;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, body FROM entries ORDER BY date DESC, id", -1, &st, nullptr);
  const size_t word = std::strlen(kNoteWordBytes);
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 1));
      const size_t size = static_cast<size_t>(sqlite3_column_bytes(st, 1));
      if (bytes != nullptr && memmem(bytes, size, kNoteWordBytes, word) != nullptr) ++hits;
    }
    sqlite3_reset(st);
    benchmark::DoNotOptimize(hits);
  }
  sqlite3_finalize(st);
  state.counters["hits"] = hits;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Fixture::Get().note_bytes));
}
BENCHMARK(BM_EntryFloor)->Unit(benchmark::kMillisecond);

void BM_SubjectSearch(benchmark::State& state) {
  FindState find;
  find.search_by = find::kBySubject;
  find.search_from = find::kFromTop;
  find.text = kSubjectText;
  RunSearch(state, find);
}
BENCHMARK(BM_SubjectSearch)->Unit(benchmark::kMillisecond);

void BM_SubjectStoreWalk(benchmark::State& state) {
  OpenJournal open;
  for (auto _ : state) benchmark::DoNotOptimize(open.journal().FindFirstText(journal::kPropSubject, u"no such subject", 0));
}
BENCHMARK(BM_SubjectStoreWalk)->Unit(benchmark::kMillisecond);

void BM_DateSearch(benchmark::State& state) {
  FindState find;
  find.search_by = find::kByDate;
  find.search_from = find::kFromTop;
  find.date = DateTime(Fixture::Get().searched_day);
  RunSearch(state, find);
}
BENCHMARK(BM_DateSearch)->Unit(benchmark::kMillisecond);

void BM_DateStoreWalk(benchmark::State& state) {
  OpenJournal open;
  const FILETIME never{0, 0};  // 1 January 1601: no entry has that day
  for (auto _ : state) benchmark::DoNotOptimize(open.journal().FindFirstDate(journal::kPropDate, never));
}
BENCHMARK(BM_DateStoreWalk)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark; CPU time, as
    // the machine may be shared.
    for (const Run& run : runs) {
      const std::string name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[name] = run.GetAdjustedCPUTime();
      } else if (run.run_type == Run::RT_Iteration) {
        times_[name] = run.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nratios (%d entries, %.0f bytes of note each)\n", g_entries,
                static_cast<double>(Fixture::Get().note_bytes) / g_entries);
    Print("Entry search / SQLite blob byte search", "BM_EntrySearch", "BM_EntryFloor", "<= 3x");
    Print("Subject search / store FindText walk", "BM_SubjectSearch", "BM_SubjectStoreWalk", "<= 1.5x");
    Print("Date search / store FindDate walk", "BM_DateSearch", "BM_DateStoreWalk", "<= 1.5x");
  }

 private:
  void Print(const char* what, const std::string& a, const std::string& b, const char* aim) {
    const double ta = Time(a);
    const double tb = Time(b);
    if (ta <= 0 || tb <= 0) return;
    std::printf("  %-44s %8.2fx   (aim: %s)\n", what, ta / tb, aim);
  }
  double Time(const std::string& name) {
    if (medians_.count(name) != 0) return medians_[name];
    return times_.count(name) != 0 ? times_[name] : 0;
  }
  std::map<std::string, double> times_;
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--entries=", 0) == 0) {
      g_entries = std::max(kEntryHitEvery, std::atoi(a.c_str() + 10));
    } else {
      args.push_back(argv[i]);
    }
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  std::fprintf(stderr, "writing %d entries...\n", g_entries);
  Fixture::Get();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  objectstore::UnbindStore();
  std::error_code ec;
  std::filesystem::remove_all(Fixture::Get().dir, ec);
  return 0;
}
