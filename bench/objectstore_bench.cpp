// The journal database at 100,000 entries, through the database classes,
// each beside the same work done as plain SQLite queries over a table that
// holds the same rows (the floor). At the end the ratios store / floor are
// printed, each with the ratio aimed at where there is one.
//
// Unless told otherwise the cases run 3 times each, interleaved in random
// order, and the medians are compared. Every case sets up the state it
// measures (untimed) instead of relying on the case that ran before it.
//
//   objectstore_bench [--entries=N] [google benchmark flags]
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/base/roots.h"
#include "platform/objectstore/local_alloc.h"
#include "platform/objectstore/objectstore.h"
#include "store/byte_stream.h"
#include "store/db_journal.h"
#include "store/journal_schema.h"

namespace {

using namespace journal;

// Default entry count; main replaces it from --entries=N, never below kPage + 1 = 31. It has to be
// final before Fixture::Get runs, because it sets how many rows are loaded, the page positions,
// and the counts the walk and count cases check against.
int g_entries = 100000;
// Rows per page in every paging case. It also sets the floor on g_entries, so g_entries - kPage in
// PagePositions is always at least 1 and the modulo there never divides by zero.
constexpr int kPage = 30;

// One entry, the same in the store and in the floor's table.
struct Entry {
  std::u16string subject;
  std::u16string company;
  // Both hold tick counts: TicksToFileTime turns them into a FILETIME for the store, and they are
  // bound unchanged as 64-bit integers for the floor.
  ULONGLONG date = 0;
  ULONGLONG duration = 0;
  SHORT priority = 0, sensitivity = 0, type = 0;
  // Categories and contacts hold ByteStream output; body holds 100 to 399 random bytes.
  std::vector<BYTE> categories, contacts, body;
};

// Joins `count` words drawn from the 18-word list with single spaces; a count of 0 gives an empty
// string.
std::u16string Words(std::mt19937& rng, int count) {
  static const char16_t* const kWords[] = {u"call",   u"meeting", u"budget", u"review", u"lunch",  u"project",
                                           u"client", u"phone",   u"draft",  u"report", u"travel", u"plan",
                                           u"Ann",    u"Bob",     u"Tessaly", u"Q3",    u"notes",  u"follow-up"};
  std::u16string out;
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += u' ';
    out += kWords[rng() % std::size(kWords)];
  }
  return out;
}

// Runs `fill` on a fresh ByteStream and copies out exactly GetSize() bytes from its buffer.
std::vector<BYTE> StreamBytes(const std::function<void(ByteStream&)>& fill) {
  ByteStream stream;
  fill(stream);
  return std::vector<BYTE>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

// The order of the rng draws below decides every value. Inserting or moving one draw changes the
// data set for the store and the floor alike, so results before and after such a change cannot be
// compared.
Entry MakeEntry(std::mt19937& rng) {
  Entry e;
  e.subject = Words(rng, 3 + static_cast<int>(rng() % 4));
  e.company = Words(rng, 1);
  // A fixed base plus a whole number of 600000000-tick steps, from 0 to 2,627,999 steps
  // (5*365*24*60 choices), so many entries share a date and the id breaks the tie.
  e.date = 132000000000000000ull + (rng() % (5ull * 365 * 24 * 60)) * 600000000ull;
  // 0 to 239 steps of the same size as the date step.
  e.duration = (rng() % 240) * 600000000ull;
  e.priority = static_cast<SHORT>(rng() % 3);
  e.sensitivity = static_cast<SHORT>(rng() % 4);
  e.type = static_cast<SHORT>(rng() % kEntryTypeCount);
  e.categories = StreamBytes([&](ByteStream& s) {
    s.WriteULong(rng() % 5);
    s.WriteWide(u"Business");
  });
  e.contacts = StreamBytes([&](ByteStream& s) {
    s.WriteULong(rng());
    s.WriteWide(u"Smith, Ann");
    s.WriteWide(u"Tessaly");
  });
  e.body.resize(100 + rng() % 300);
  for (BYTE& b : e.body) b = static_cast<BYTE>(rng());
  return e;
}

// Built once, on first Get, after main has parsed the flags. The journal, the floor connection and
// the floor's indexes it holds are shared by every case, so a case that changes a sort order or an
// index must put it back.
class Fixture {
 public:
  static Fixture& Get() {
    // Never deleted: main tears down the folder and the store binding by hand, and the journal is
    // not closed at exit.
    static Fixture* f = new Fixture();
    return *f;
  }

  // Opened once and left open. Its current sort order persists from case to case, which is why the
  // sort cases restore the date order.
  DbJournal journal;
  sqlite3* floor = nullptr;
  std::filesystem::path dir;
  // The floor's (date, id) at each position of its date order, for keyset
  // pages.
  std::vector<std::pair<sqlite3_int64, sqlite3_int64>> floor_keys;
  // Write transactions one open and close of a database handle commits.
  std::uint64_t writes_per_open_close = 0;

 private:
  // Fills the store and the floor from one rng sequence, then records the floor's key order and
  // the write-transaction cost of one handle open/close.
  Fixture() {
    char pattern[] = "/tmp/orvan-bench-XXXXXX";
    dir = mkdtemp(pattern);
    // The device root lives inside the scratch folder, so removing that folder in main removes the
    // store too.
    roots::SetDeviceRoot(dir / "device");
    roots::EnsureDeviceRoot(roots::DeviceRoot());
    objectstore::BindStoreFile(roots::DeviceStoreFile(roots::DeviceRoot()));
    journal.Open(0);

    sqlite3_open((dir / "floor.db").c_str(), &floor);
    // WAL with synchronous=NORMAL for the floor. The (date DESC, id DESC) index matches the order
    // every floor query in this file asks for.
    sqlite3_exec(floor,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE entries(id INTEGER PRIMARY KEY, subject TEXT, date INTEGER, priority INTEGER,"
                 " sensitivity INTEGER, duration INTEGER, type INTEGER, company TEXT, categories BLOB, contacts BLOB,"
                 " body BLOB, flags INTEGER);"
                 "CREATE INDEX entries_date ON entries(date DESC, id DESC);",
                 nullptr, nullptr, nullptr);
    // All floor inserts share one transaction; the store gets one WriteRecord per entry, so the
    // load time printed below mostly reflects the store.
    sqlite3_exec(floor, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(floor, "INSERT INTO entries VALUES(NULL, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 3)", -1,
                       &insert, nullptr);

    std::mt19937 rng(42);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < g_entries; ++i) {
      const Entry e = MakeEntry(rng);
      // Eleven properties, and 11 is the count passed to WriteRecord; adding a property means
      // changing both, plus a floor column and the INSERT.
      CEPROPVAL v[11];
      v[0].propid = kPropSubject;
      v[0].val.lpwstr = const_cast<LPWSTR>(e.subject.c_str());
      v[1].propid = kPropDate;
      v[1].val.filetime = TicksToFileTime(e.date);
      v[2].propid = kPropPriority;
      v[2].val.iVal = e.priority;
      v[3].propid = kPropSensitivity;
      v[3].val.iVal = e.sensitivity;
      v[4].propid = kPropDuration;
      v[4].val.filetime = TicksToFileTime(e.duration);
      v[5].propid = kPropType;
      v[5].val.iVal = e.type;
      v[6].propid = kPropCompany;
      v[6].val.lpwstr = const_cast<LPWSTR>(e.company.c_str());
      v[7].propid = kPropCategories;
      v[7].val.blob = CEBLOB{static_cast<DWORD>(e.categories.size()), const_cast<BYTE*>(e.categories.data())};
      v[8].propid = kPropContacts;
      v[8].val.blob = CEBLOB{static_cast<DWORD>(e.contacts.size()), const_cast<BYTE*>(e.contacts.data())};
      v[9].propid = kPropBody;
      v[9].val.blob = CEBLOB{static_cast<DWORD>(e.body.size()), const_cast<BYTE*>(e.body.data())};
      v[10].propid = kPropFlags;
      // Every record gets flags 3, the same literal the floor's INSERT writes into its last
      // column.
      v[10].val.uiVal = 3;
      journal.WriteRecord(0, 11, v);

      // SQLITE_STATIC makes SQLite use the caller's memory without copying, so `e` has to live
      // until sqlite3_step has run. It does, because the step happens in the same iteration. Text
      // lengths are in bytes: 2 per UTF-16 unit.
      sqlite3_bind_text16(insert, 1, e.subject.data(), static_cast<int>(2 * e.subject.size()), SQLITE_STATIC);
      sqlite3_bind_int64(insert, 2, static_cast<sqlite3_int64>(e.date));
      sqlite3_bind_int(insert, 3, e.priority);
      sqlite3_bind_int(insert, 4, e.sensitivity);
      sqlite3_bind_int64(insert, 5, static_cast<sqlite3_int64>(e.duration));
      sqlite3_bind_int(insert, 6, e.type);
      sqlite3_bind_text16(insert, 7, e.company.data(), static_cast<int>(2 * e.company.size()), SQLITE_STATIC);
      sqlite3_bind_blob(insert, 8, e.categories.data(), static_cast<int>(e.categories.size()), SQLITE_STATIC);
      sqlite3_bind_blob(insert, 9, e.contacts.data(), static_cast<int>(e.contacts.size()), SQLITE_STATIC);
      sqlite3_bind_blob(insert, 10, e.body.data(), static_cast<int>(e.body.size()), SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(floor, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "loaded %d entries (one transaction each in the store) in %.1f s\n", g_entries, seconds);

    // floor_keys[i] is the (date, id) of the row at position i in date-descending order;
    // BM_PageKeyset_Floor reads slot p - 1 to start a page at p.
    sqlite3_stmt* keys = nullptr;
    sqlite3_prepare_v2(floor, "SELECT date, id FROM entries ORDER BY date DESC, id DESC", -1, &keys, nullptr);
    while (sqlite3_step(keys) == SQLITE_ROW) floor_keys.emplace_back(sqlite3_column_int64(keys, 0), sqlite3_column_int64(keys, 1));
    sqlite3_finalize(keys);

    // Counts the store's write transactions across one open and close of a handle on the journal;
    // the reporter prints this count against an aim of 1.
    CEOID oid = journal.GetOid();
    const std::uint64_t before = objectstore::Testing::WriteTransactions();
    const HANDLE h = CeOpenDatabaseEx(&oid, nullptr, 0, 0, 0);
    CloseHandle(h);
    writes_per_open_close = objectstore::Testing::WriteTransactions() - before;
  }
};

// Random page positions, the same sequence for the store and the floor.
std::vector<int> PagePositions(int mode) {
  std::vector<int> out;
  std::mt19937 rng(7);
  // 1000 positions per mode. Modes 0 to 2 repeat first, middle and last (for 100,000 entries: 0,
  // 50000 and 99970, the last full page). Mode 3 draws from [0, g_entries - 31] with a fixed seed,
  // so the store and floor cases visit the same positions.
  for (int i = 0; i < 1000; ++i) {
    switch (mode) {
      case 0: out.push_back(0); break;
      case 1: out.push_back(g_entries / 2); break;
      case 2: out.push_back(g_entries - kPage); break;
      default: out.push_back(static_cast<int>(rng() % static_cast<unsigned>(g_entries - kPage))); break;
    }
  }
  return out;
}

// Labels indexed by the case argument, which matches the PagePositions mode 0 to 3.
const char* kPageNames[] = {"first", "middle", "last", "random"};

// Measures constructing, opening and closing a fresh DbJournal while the shared one stays open.
void BM_Open_Store(benchmark::State& state) {
  {
    // One untimed open/close first, so any first-open cost is paid outside the loop.
    DbJournal warm;
    warm.Open(0);
    warm.CloseDb();
  }
  for (auto _ : state) {
    DbJournal journal;
    benchmark::DoNotOptimize(journal.Open(0));
    journal.CloseDb();
  }
}

void BM_Open_Floor(benchmark::State& state) {
  sqlite3* db = Fixture::Get().floor;
  for (auto _ : state) {
    // The least a plain program does before it can show the first row:
    // prepare the ordered query and step to that row.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT id FROM entries ORDER BY date DESC, id DESC", -1, &st, nullptr);
    benchmark::DoNotOptimize(sqlite3_step(st));
    sqlite3_finalize(st);
  }
}

void BM_Page_Store(benchmark::State& state) {
  DbJournal& journal = Fixture::Get().journal;
  const std::vector<int> positions = PagePositions(static_cast<int>(state.range(0)));
  std::size_t next = 0;
  for (auto _ : state) {
    // Positions cycle with next % 1000, so long runs replay the same sequence.
    journal.SeekIndex(static_cast<DWORD>(positions[next++ % positions.size()]));
    for (int row = 0; row < kPage; ++row) {
      WORD count = 0;
      LPBYTE buffer = nullptr;
      // The buffer each ReadRecord returns is released with LocalFree before the next row, so
      // memory does not build up over the iterations.
      benchmark::DoNotOptimize(journal.ReadRecord(&count, nullptr, &buffer));
      LocalFree(buffer);
      // 30 reads need only 29 moves; skipping the move after the last row keeps the work equal to
      // the floor's 30-row page.
      if (row + 1 < kPage) journal.SeekNext();
    }
  }
  state.SetLabel(kPageNames[state.range(0)]);
}

void BM_Page_Floor(benchmark::State& state) {
  sqlite3* db = Fixture::Get().floor;
  sqlite3_stmt* st = nullptr;
  // OFFSET makes SQLite step past every earlier row, so this floor slows as the position grows.
  // The comparison table therefore shows it without an aim and measures the store against the
  // keyset floor.
  sqlite3_prepare_v2(db, "SELECT * FROM entries ORDER BY date DESC, id DESC LIMIT ?1 OFFSET ?2", -1, &st, nullptr);
  const std::vector<int> positions = PagePositions(static_cast<int>(state.range(0)));
  std::size_t next = 0;
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, kPage);
    sqlite3_bind_int(st, 2, positions[next++ % positions.size()]);
    while (sqlite3_step(st) == SQLITE_ROW) {
      // All 12 columns are fetched as blobs with their sizes, so the floor reads as much of each
      // row as the store's ReadRecord does.
      for (int c = 0; c < 12; ++c) {
        benchmark::DoNotOptimize(sqlite3_column_blob(st, c));
        benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
      }
    }
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  state.SetLabel(kPageNames[state.range(0)]);
}

// The least a plain program does for a page at a known place: continue
// from the key of the entry before it.
void BM_PageKeyset_Floor(benchmark::State& state) {
  Fixture& f = Fixture::Get();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(f.floor,
                     "SELECT * FROM entries WHERE (date, id) < (?1, ?2) ORDER BY date DESC, id DESC LIMIT ?3", -1,
                     &st, nullptr);
  const std::vector<int> positions = PagePositions(static_cast<int>(state.range(0)));
  std::size_t next = 0;
  for (auto _ : state) {
    const int at = positions[next++ % positions.size()];
    // Position 0 has no earlier row, so (INT64_MAX, INT64_MAX) is used and every row compares
    // below it. Otherwise the bound is the key one place before `at`, and the row comparison
    // excludes it.
    const std::pair<sqlite3_int64, sqlite3_int64> key = at == 0 ? std::pair<sqlite3_int64, sqlite3_int64>(INT64_MAX, INT64_MAX) : f.floor_keys[static_cast<std::size_t>(at - 1)];
    sqlite3_bind_int64(st, 1, key.first);
    sqlite3_bind_int64(st, 2, key.second);
    sqlite3_bind_int(st, 3, kPage);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < 12; ++c) {
        benchmark::DoNotOptimize(sqlite3_column_blob(st, c));
        benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
      }
    }
    sqlite3_reset(st);
    // Every position is at most g_entries - 30, so anything short of 30 rows means the key order
    // and the table no longer match.
    if (rows != kPage) state.SkipWithError("short page");
  }
  sqlite3_finalize(st);
  state.SetLabel(kPageNames[state.range(0)]);
}

void BM_Walk_Store(benchmark::State& state) {
  DbJournal& journal = Fixture::Get().journal;
  for (auto _ : state) {
    int n = 0;
    // SeekFirst and SeekNext return 0 once the records run out; the count checks that every record
    // was visited.
    for (CEOID oid = journal.SeekFirst(); oid != 0; oid = journal.SeekNext()) ++n;
    if (n != g_entries) state.SkipWithError("walk missed records");
  }
}

void BM_Walk_Floor(benchmark::State& state) {
  sqlite3* db = Fixture::Get().floor;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT id FROM entries ORDER BY date DESC, id DESC", -1, &st, nullptr);
  for (auto _ : state) {
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
      ++n;
    }
    sqlite3_reset(st);
    if (n != g_entries) state.SkipWithError("walk missed rows");
  }
  sqlite3_finalize(st);
}

// Subject and back, over and over: after the first time both orders come
// back from their index slots.
void BM_SortChange_Store(benchmark::State& state) {
  DbJournal& journal = Fixture::Get().journal;
  const SORTORDERSPEC by_subject{kPropSubject, 0};
  // Descending date is the order the rest of the cases expect; each iteration ends on it.
  const SORTORDERSPEC by_date{kPropDate, CEDB_SORT_DESCENDING};
  // Both orders held before the clock runs, whatever ran before.
  if (!journal.ChangeSort(&by_subject, 1) || !journal.ChangeSort(&by_date, 1)) state.SkipWithError("sort change");
  for (auto _ : state) {
    // Both changes are timed together, so one iteration costs two sort changes.
    if (!journal.ChangeSort(&by_subject, 1) || !journal.ChangeSort(&by_date, 1)) state.SkipWithError("sort change");
  }
}

void BM_SortChange_Floor(benchmark::State& state) {
  sqlite3* db = Fixture::Get().floor;
  for (auto _ : state) {
    // The drops and creates are paired so the loop always ends with entries_date back in place,
    // which the other floor queries' ORDER BY relies on.
    sqlite3_exec(db,
                 "BEGIN; DROP INDEX entries_date; CREATE INDEX entries_subject ON entries(subject, id); COMMIT;"
                 "BEGIN; DROP INDEX entries_subject; CREATE INDEX entries_date ON entries(date DESC, id DESC); COMMIT;",
                 nullptr, nullptr, nullptr);
  }
}

// The sort keys of the cold sort changes, as store orders and as floor
// columns. None is an order any other case uses.
struct ColdOrder {
  SORTORDERSPEC spec;
  const char* column;
};
// Five orders; with Iterations(5) each cold case runs every order once, and the floor builds its
// index over the matching column.
constexpr ColdOrder kColdOrders[] = {{{kPropCompany, 0}, "company"},
                                     {{kPropType, 0}, "type"},
                                     {{kPropPriority, 0}, "priority"},
                                     {{kPropSensitivity, 0}, "sensitivity"},
                                     {{kPropDuration, 0}, "duration"}};

// One change to an order no index slot holds: before each, every slot the
// current order does not use is let go (untimed), so the change places
// every record anew whatever ran before.
void BM_SortChangeCold_Store(benchmark::State& state) {
  DbJournal& journal = Fixture::Get().journal;
  const SORTORDERSPEC by_date{kPropDate, CEDB_SORT_DESCENDING};
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Paused so only the sort change itself is timed. If the slots cannot be dropped, the change
    // would not be cold, and the case stops with an error.
    const bool forgot = objectstore::Testing::ForgetUnusedOrders(journal.GetOid());
    state.ResumeTiming();
    // The break stops timing after the first failure, so one bad result cannot be averaged in with
    // good ones.
    if (!forgot || !journal.ChangeSort(&kColdOrders[next++ % std::size(kColdOrders)].spec, 1)) {
      state.SkipWithError("sort change");
      break;
    }
  }
  // Back on the date order for the cases that follow.
  journal.ChangeSort(&by_date, 1);
}

// Building an index of the same keys over the same rows, in place of the
// one built before.
void BM_SortChangeCold_Floor(benchmark::State& state) {
  sqlite3* db = Fixture::Get().floor;
  std::size_t next = 0;
  for (auto _ : state) {
    // IF EXISTS covers the first iteration, when there is no entries_cold yet; each later
    // iteration drops the one built before.
    const std::string sql = std::string("BEGIN; DROP INDEX IF EXISTS entries_cold; CREATE INDEX entries_cold ON entries(") +
                            kColdOrders[next++ % std::size(kColdOrders)].column + ", id); COMMIT;";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("create index");
  }
  // Removed so no extra index slows the floor queries that run after this case.
  sqlite3_exec(db, "DROP INDEX IF EXISTS entries_cold", nullptr, nullptr, nullptr);
}

void BM_FindText_Store(benchmark::State& state) {
  DbJournal& journal = Fixture::Get().journal;
  // A hit would mean the data has changed; it ends the case with an error.
  for (auto _ : state) {
    // No subject holds it: the search reads every record.
    if (journal.FindFirstText(kPropSubject, u"NoSuchText", 0) != 0) state.SkipWithError("found");
  }
}

void BM_FindText_Floor(benchmark::State& state) {
  sqlite3* db = Fixture::Get().floor;
  sqlite3_stmt* st = nullptr;
  // Upper-casing both sides gives a case-insensitive match, and with no match LIMIT 1 cannot stop
  // early, so the whole table is scanned just as in the store.
  sqlite3_prepare_v2(db,
                     "SELECT id FROM entries WHERE subject <> '' AND instr(upper(subject), upper(?1)) > 0"
                     " ORDER BY date DESC, id DESC LIMIT 1",
                     -1, &st, nullptr);
  for (auto _ : state) {
    sqlite3_bind_text(st, 1, "NoSuchText", -1, SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW) state.SkipWithError("found");
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

void BM_RecordCount_Store(benchmark::State& state) {
  DbJournal& journal = Fixture::Get().journal;
  for (auto _ : state) {
    // A mismatch means some earlier case added or removed records.
    if (journal.GetRecordCount() != static_cast<DWORD>(g_entries)) state.SkipWithError("count");
  }
}

void BM_RecordCount_Floor(benchmark::State& state) {
  sqlite3* db = Fixture::Get().floor;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM entries", -1, &st, nullptr);
  for (auto _ : state) {
    // count(*) always returns exactly one row, so the result is read without checking the step's
    // return code.
    sqlite3_step(st);
    if (sqlite3_column_int(st, 0) != g_entries) state.SkipWithError("count");
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

BENCHMARK(BM_Open_Store);
BENCHMARK(BM_Open_Floor);
BENCHMARK(BM_Page_Store)->DenseRange(0, 3);
BENCHMARK(BM_Page_Floor)->DenseRange(0, 3);
BENCHMARK(BM_PageKeyset_Floor)->DenseRange(0, 3);
BENCHMARK(BM_Walk_Store)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk_Floor)->Unit(benchmark::kMillisecond);
// Fixed iteration counts keep these expensive cases short; the iteration count then appears in the
// run name, for example "/iterations:3".
BENCHMARK(BM_SortChange_Store)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortChange_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortChangeCold_Store)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SortChangeCold_Floor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FindText_Store)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindText_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordCount_Store);
BENCHMARK(BM_RecordCount_Floor);

// The floors a store case is compared with, and the ratio aimed at (0:
// shown, no aim). LIMIT/OFFSET pages flatter the store: a plain program
// would continue from a key.
struct Comparison {
  const char* store;
  const char* floor;
  double aim;
};
// Each store case may be listed against several floors. The aim is the highest store/floor ratio
// that counts as met, and 0 prints the ratio with no verdict.
constexpr Comparison kComparisons[] = {
    {"BM_Open_Store", "BM_Open_Floor", 3.0},
    {"BM_Page_Store", "BM_PageKeyset_Floor", 2.0},
    {"BM_Page_Store", "BM_Page_Floor", 0},
    {"BM_Walk_Store", "BM_Walk_Floor", 1.5},
    {"BM_SortChangeCold_Store", "BM_SortChangeCold_Floor", 3.0},
    {"BM_SortChange_Store", "BM_SortChange_Floor", 0},
    {"BM_FindText_Store", "BM_FindText_Floor", 0},
    {"BM_RecordCount_Store", "BM_RecordCount_Floor", 0},
};

// Prints each store result beside its floors once the runs are done: the
// medians when the cases were repeated, else the single runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // Only error-free plain runs and median aggregates are kept. Once a name has a median, it
      // replaces any single run stored under that name and later single runs are ignored, so the
      // median wins in whatever order the runs arrive.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      std::string name = run.run_name.str();
      if (!median && medians_.count(name) != 0) continue;
      if (median) medians_.insert(name);
      // Stored in nanoseconds whatever unit the case reports in; Finalize divides by 1000 to print
      // microseconds.
      times_[name] = run.GetAdjustedRealTime() * Scale(run.time_unit);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nstore / floor\n");
    for (const Comparison& c : kComparisons) {
      for (const auto& [name, store_time] : times_) {
        // The store name must be a prefix of the run name, and the rest, if any, must begin with
        // '/'. For example, "BM_Page_Store/3" leaves "/3", which is looked up as
        // "BM_PageKeyset_Floor/3". "BM_SortChange_Store/iterations:3" becomes
        // "BM_SortChange_Floor/iterations:3".
        if (name.compare(0, std::strlen(c.store), c.store) != 0) continue;
        const std::string args = name.substr(std::strlen(c.store));
        if (!args.empty() && args[0] != '/') continue;
        auto it = times_.find(c.floor + args);
        // Skipped when the floor run errored or was filtered out, and when its time is zero, so
        // there is never a division by zero.
        if (it == times_.end() || it->second <= 0) continue;
        const double ratio = store_time / it->second;
        std::printf("  %-26s vs %-26s %11.1f us vs %11.1f us  %6.2fx", name.c_str(), (c.floor + args).c_str(),
                    store_time / 1000.0, it->second / 1000.0, ratio);
        if (c.aim > 0) std::printf("  (aim %.1fx: %s)", c.aim, ratio <= c.aim ? "met" : "NOT met");
        std::printf("\n");
      }
    }
    // Measured once while the fixture was built, not by any timed case.
    const std::uint64_t writes = Fixture::Get().writes_per_open_close;
    std::printf("  write transactions per open/close pair: %llu  (aim 1: %s)\n",
                static_cast<unsigned long long>(writes), writes <= 1 ? "met" : "NOT met");
  }

 private:
  // Factor from the run's unit to nanoseconds; nanoseconds and any other unit get 1.
  static double Scale(benchmark::TimeUnit unit) {  // to nanoseconds
    switch (unit) {
      case benchmark::kSecond: return 1e9;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kMicrosecond: return 1e3;
      default: return 1;
    }
  }
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  bool repetitions_given = false, interleaving_given = false;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--entries=", 0) == 0) {
      // atoi gives 0 for text that is not a number, and the max then raises it to 31.
      g_entries = std::max(kPage + 1, std::atoi(a.c_str() + 10));
      continue;
    }
    repetitions_given = repetitions_given || a.rfind("--benchmark_repetitions", 0) == 0;
    interleaving_given = interleaving_given || a.rfind("--benchmark_enable_random_interleaving", 0) == 0;
    args.push_back(argv[i]);
  }
  // Non-const static arrays, because Initialize takes char** and the pointers have to stay valid
  // after it returns. They are added only when the user did not give these flags.
  static char kRepetitions[] = "--benchmark_repetitions=3";
  static char kInterleaving[] = "--benchmark_enable_random_interleaving=true";
  if (!repetitions_given) args.push_back(kRepetitions);
  if (!interleaving_given) args.push_back(kInterleaving);
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  // Built after Initialize, so --entries has taken effect, and before the runs, so the load is
  // never timed.
  Fixture::Get();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ec;
  // The store is unbound first and the scratch folder that holds it is removed after; errors from
  // removal are ignored.
  objectstore::UnbindStore();
  std::filesystem::remove_all(Fixture::Get().dir, ec);
  return 0;
}
