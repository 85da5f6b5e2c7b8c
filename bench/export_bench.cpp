// Export of a journal of 100,000 entries to comma-separated values, every
// field but the Body chosen, against a plain program that reads the same
// properties from a SQLite table and writes the same bytes. Each figure is
// printed beside what it is held against:
//
//   CSV export / plain SQLite read and write          aim: at most 2x
//   heap growth while exporting, big vs small journal aim: flat (the same)
//
//   export_bench [--entries=N] [google benchmark flags]
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/entries/entry_selection.h"
#include "app/export/ansi_text_writer.h"
#include "app/export/entry_writer.h"
#include "app/export/journal_export.h"
#include "app/filter/entry_filter.h"
#include "app/start/app_settings.h"
#include "bench/journal_bench_support.h"
#include "platform/base/codepage.h"
#include "platform/base/filetime.h"
#include "platform/base/roots.h"
#include "platform/gui/display/image_resources.h"
#include "platform/objectstore/objectstore.h"
#include "platform/registry/registry.h"
#include "store/byte_stream.h"
#include "store/date_time.h"
#include "store/journal_schema.h"
#include "ui/output_file.h"

namespace {

// Size of the big journal, which --entries changes through RunWithEntries. The small journal stays
// at kSmallJournal, so the heap figures compare a big export with a small one.
int g_entries = 100000;
constexpr int kSmallJournal = 1000;

// Copies the stream's bytes so a Row owns them after the stream goes.
std::vector<BYTE> BytesOf(const ByteStream& stream) {
  return std::vector<BYTE>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

// One entry's properties as both stores hold them.
struct Row {
  ULONGLONG date = 0;
  std::u16string subject;
  SHORT priority = 0, sensitivity = 0, type = 0;
  ULONGLONG duration = 0;
  std::u16string company;
  std::vector<BYTE> categories;
  std::vector<BYTE> contacts;
};

// `i` of `count`: every entry gets a date of its own (7919 is prime, so
// i * 7919 mod count visits every minute once), so both orders agree.
Row MakeRow(std::mt19937& rng, int i, int count) {
  // The fixed texts include a comma, quotation marks and a non-ASCII letter, so the CSV quoting
  // and the code-page conversion are both exercised.
  static const std::u16string subjects[] = {u"Call with Ann", u"Budget review, Q3", u"Lunch at \"The Anchor\"",
                                            u"Project plan", u"Travel to M\u00FCnchen"};
  static const std::u16string companies[] = {u"", u"Harbour Ltd", u"Smith & Sons, Ltd."};
  static const std::u16string categories[] = {u"Business", u"Personal", u"Travel"};
  Row r;
  // Example with count 1000: i = 1 gives 7919 mod 1000 = 919, and i = 2 gives 15838 mod 1000 =
  // 838.
  const ULONGLONG minute = static_cast<ULONGLONG>(i) * 7919u % static_cast<ULONGLONG>(count);
  // Entries lie 17 minutes apart. With count 1000, the dates span 999 × 17 = 16983 minutes, about
  // 11.8 days.
  r.date = 132000000000000000ull + minute * 17 * DateTime::kTicksPerMinute;
  r.subject = subjects[rng() % 5];
  r.priority = static_cast<SHORT>(rng() % 3);
  r.sensitivity = static_cast<SHORT>(rng() % 4);
  // The plain export indexes kPriorityNames, kSensitivityNames and kEntryTypeNames by these
  // values. Those tables are reached at indexes up to 2, 3 and 18.
  r.type = static_cast<SHORT>(rng() % 19);
  // Durations are whole minutes from 0 to 599, held in ticks.
  r.duration = (rng() % 600) * DateTime::kTicksPerMinute;
  r.company = companies[rng() % 3];
  ByteStream cats;
  // Zero to two records, each a 32-bit 0 followed by a wide name. Names may repeat within one
  // entry.
  for (unsigned i = 0, n = rng() % 3; i < n; ++i) {
    cats.WriteULong(0);
    cats.WriteWide(categories[(rng() + i) % 3].c_str());
  }
  r.categories = BytesOf(cats);
  ByteStream contacts;
  // About half the rows get one contact record with a name and a company, which PutNames reads
  // with with_company set.
  if (rng() % 2 == 0) {
    contacts.WriteULong(0);
    contacts.WriteWide(u"Doe, Ann");
    contacts.WriteWide(u"Harbour Ltd");
  }
  r.contacts = BytesOf(contacts);
  return r;
}

struct Journal {
  std::filesystem::path root;
  int count = 0;
};

// The journals (a big and a small device root) and, for the big one, the
// same rows in a plain SQLite table.
class Fixture {
 public:
  static Fixture& Get() {
    static Fixture* f = new Fixture();
    return *f;
  }

  static void Use(const Journal& j) { journal_bench::UseDeviceRoot(j.root, true); }

  std::filesystem::path dir;
  Journal big;
  Journal small;
  sqlite3* plain = nullptr;

 private:
  // Runs on the first Get. The small journal is built without SQLite rows; the big one fills plain
  // as it goes.
  Fixture() {
    dir = journal_bench::MakeScratchFolder("export-bench");
    // WAL mode, plus an index on (date, id) that serves PlainExport's ORDER BY date DESC, id DESC.
    sqlite3_open((dir / "plain.db").c_str(), &plain);
    sqlite3_exec(plain,
                 "PRAGMA journal_mode=WAL; CREATE TABLE entries(id INTEGER PRIMARY KEY, date INTEGER, subject TEXT,"
                 " priority INTEGER, sensitivity INTEGER, duration INTEGER, type INTEGER, company TEXT,"
                 " categories BLOB, contacts BLOB); CREATE INDEX entries_date ON entries(date, id);",
                 nullptr, nullptr, nullptr);
    small = Make(dir / "small", kSmallJournal, nullptr);
    big = Make(dir / "big", g_entries, plain);
  }

  // Writes count rows into a new device root. When plain is given, it writes the same rows into
  // entries inside one transaction with one prepared insert.
  static Journal Make(const std::filesystem::path& root, int count, sqlite3* plain) {
    Journal j{root, count};
    std::filesystem::create_directories(root);
    roots::EnsureDeviceRoot(root);
    // The root is switched before the journal opens, so the records land in this journal's root.
    Use(j);
    DbJournal journal;
    journal.Open(0);
    sqlite3_stmt* insert = nullptr;
    if (plain != nullptr) {
      sqlite3_exec(plain, "BEGIN", nullptr, nullptr, nullptr);
      sqlite3_prepare_v2(plain, "INSERT INTO entries VALUES(NULL, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)", -1, &insert,
                         nullptr);
    }
    // Both journals draw from seed 42, so they get the same sequence of random choices; only the
    // dates depend on count.
    std::mt19937 rng(42);
    for (int i = 0; i < count; ++i) {
      const Row r = MakeRow(rng, i, count);
      std::vector<CEPROPVAL> v(9);
      v[0].propid = journal::kPropDate;
      // The 64-bit tick count is split into the low and high 32-bit halves.
      v[0].val.filetime = FILETIME{static_cast<DWORD>(r.date), static_cast<DWORD>(r.date >> 32)};
      v[1].propid = journal::kPropSubject;
      v[1].val.lpwstr = const_cast<LPWSTR>(r.subject.c_str());
      v[2].propid = journal::kPropPriority;
      v[2].val.iVal = r.priority;
      v[3].propid = journal::kPropSensitivity;
      v[3].val.iVal = r.sensitivity;
      v[4].propid = journal::kPropType;
      v[4].val.iVal = r.type;
      v[5].propid = journal::kPropDuration;
      v[5].val.filetime = FILETIME{static_cast<DWORD>(r.duration), static_cast<DWORD>(r.duration >> 32)};
      v[6].propid = journal::kPropCompany;
      v[6].val.lpwstr = const_cast<LPWSTR>(r.company.c_str());
      v[7].propid = journal::kPropCategories;
      v[7].val.blob = CEBLOB{static_cast<DWORD>(r.categories.size()), const_cast<BYTE*>(r.categories.data())};
      v[8].propid = journal::kPropContacts;
      v[8].val.blob = CEBLOB{static_cast<DWORD>(r.contacts.size()), const_cast<BYTE*>(r.contacts.data())};
      // oid 0 writes each row as a new record.
      journal.WriteRecord(0, static_cast<WORD>(v.size()), v.data());
      if (insert != nullptr) {
        sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(r.date));
        // sqlite3_bind_text16 takes a length in bytes: 2 per UTF-16 unit. SQLITE_STATIC holds here
        // because r outlives the sqlite3_step that uses the bindings.
        sqlite3_bind_text16(insert, 2, r.subject.data(), static_cast<int>(2 * r.subject.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 3, r.priority);
        sqlite3_bind_int(insert, 4, r.sensitivity);
        sqlite3_bind_int64(insert, 5, static_cast<sqlite3_int64>(r.duration));
        sqlite3_bind_int(insert, 6, r.type);
        sqlite3_bind_text16(insert, 7, r.company.data(), static_cast<int>(2 * r.company.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 8, r.categories.data(), static_cast<int>(r.categories.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 9, r.contacts.data(), static_cast<int>(r.contacts.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        // Reset lets the same statement run for the next row; every parameter is bound again then.
        sqlite3_reset(insert);
      }
    }
    journal.CloseDb();
    if (insert != nullptr) {
      sqlite3_finalize(insert);
      // The statement is finalized before COMMIT, and the whole load is one transaction.
      sqlite3_exec(plain, "COMMIT", nullptr, nullptr, nullptr);
    }
    return j;
  }
};

// The heap the export's own code holds: all that is in use less what SQLite
// holds (its page cache grows to its fixed limit as pages are read).
size_t HeapInUse() {
  // mallinfo2().uordblks is glibc's count of bytes in allocated blocks.
  const size_t all = mallinfo2().uordblks;
  const auto sqlite = static_cast<size_t>(sqlite3_memory_used());
  // Clamped at 0 so a small total cannot wrap the unsigned subtraction.
  return all > sqlite ? all - sqlite : 0;
}
size_t SqliteInUse() { return static_cast<size_t>(sqlite3_memory_used()); }

// The journal's export, as the dialog runs it with every field but the Body
// chosen and the header line on. Returns the bytes written; *heap_growth
// (when given) receives the most the heap grew while it ran.
std::uint64_t ExportJournal(const Journal& j, const std::u16string& file_name, size_t* heap_growth,
                            size_t* sqlite_growth) {
  Fixture::Use(j);
  AppSettings settings(GetModuleHandleW(nullptr));
  EntryFilter filter(settings);
  EntrySelection selection;
  DbJournal journal;
  journal.Open(0);
  TSList<DbJItem> fields;
  // Reading the first record fills the field list. Every field except Body is then marked for
  // export, matching the plain program's columns.
  journal.Read(journal.SeekFirst(), &fields);
  for (TSNode<DbJItem>* node = fields.first; node != nullptr; node = node->next)
    if (node->element->GetPropID() != journal::kPropBody) node->element->SetFlag(journal::kItemExportChosen);

  // The baseline is taken after the settings, filter and field list exist, so only memory used
  // during the export counts as growth.
  const size_t heap_before = HeapInUse();
  const size_t sqlite_before = SqliteInUse();
  size_t heap_peak = heap_before;
  size_t sqlite_peak = sqlite_before;
  OutputFile file;
  // The path is inside the device's files folder; CompareFiles later reads it from "My Documents"
  // there.
  file.Open((u"\\My Documents\\" + file_name).c_str(), OutputFile::Disposition::kOpenAlways);
  AnsiTextWriter out(file);
  EntryWriter writer(fields, ExportFormat::kCsv, true);
  writer.WriteHeader(out);
  JournalExport walk(journal, selection, filter);
  // The callback runs after each exported entry but samples only every 1000th. The peak is
  // therefore the highest sample, not every point in between.
  walk.Run(ExportScope::kAll, writer, out, [&](int exported) {
    if (exported % 1000 != 0) return;
    heap_peak = std::max(heap_peak, HeapInUse());
    sqlite_peak = std::max(sqlite_peak, SqliteInUse());
  });
  out.Flush();
  file.SetEndOfFile();
  file.Flush();
  file.Close();
  // Both peaks start at their baselines, so each difference is at least 0.
  if (heap_growth != nullptr) *heap_growth = heap_peak - heap_before;
  if (sqlite_growth != nullptr) *sqlite_growth = sqlite_peak - sqlite_before;
  fields.RemoveAll();
  journal.CloseDb();
  // The writer's own count of bytes written, compared with the plain program's count in the
  // reporter.
  return out.size();
}

// ---- the plain program -------------------------------------------------------
// Reads the rows with one statement and builds each line straight into one
// string: ASCII copied as it is, anything else through the code page,
// quotation marks doubled as they are copied.

void PutQuoted(std::string& out, std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
      if (c == u'"') out += '"';
      continue;
    }
    // A whole run of non-ASCII units is converted at once, so a surrogate pair is never split
    // between calls.
    size_t end = i + 1;
    while (end < text.size() && text[end] >= 0x80) ++end;
    // Setting i to end - 1 makes the loop's ++i resume at the first unit after the run.
    out += WideToAnsi(text.substr(i, end - i));
    i = end - 1;
  }
}

// The names of a blob of {u32, wide name[, wide company]} records, joined.
void PutNames(std::string& out, const void* blob, int size, bool with_company, const char* separator) {
  // Each record is a 4-byte value that is skipped, a 4-byte byte length, and the name. With
  // with_company, a 4-byte length and the company follow. A name of b bytes moves at by 8 + b.
  const auto* p = static_cast<const unsigned char*>(blob);
  // Assembles a little-endian 32-bit value from four bytes.
  auto u32 = [&](int i) { return static_cast<int>(p[i] | p[i + 1] << 8 | p[i + 2] << 16 | p[i + 3] << 24); };
  int at = 0;
  bool first = true;
  // The loop stops when fewer than 8 bytes remain, so an empty blob adds nothing, not even a
  // separator.
  while (at + 8 <= size) {
    const int bytes = u32(at + 4);
    at += 8;
    if (!first) out += separator;
    first = false;
    // The byte length is halved to get UTF-16 units.
    PutQuoted(out, std::u16string_view(reinterpret_cast<const char16_t*>(p + at), static_cast<size_t>(bytes / 2)));
    at += bytes;
    if (with_company) at += 4 + u32(at);
  }
}

std::uint64_t PlainExport(sqlite3* db, const std::filesystem::path& path) {
  sqlite3_stmt* st = nullptr;
  // Newest first, with the row id breaking ties between equal dates.
  sqlite3_prepare_v2(db,
                     "SELECT subject, date, priority, sensitivity, duration, type, company, categories, contacts"
                     " FROM entries ORDER BY date DESC, id DESC",
                     -1, &st, nullptr);
  FILE* f = std::fopen(path.c_str(), "wb");
  std::string line;
  std::uint64_t size = 0;
  auto put = [&](const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), f);
    size += s.size();
  };
  // The header line is written once and counted in size like every row.
  put("\"Subject\",\"Date\",\"Time\",\"Priority\",\"Sensitivity\",\"Duration\",\"Type\",\"Company\",\"Categories\","
      "\"Contacts\"\r\n");
  // sqlite3_column_text16 is called before sqlite3_column_bytes16, the order SQLite needs for the
  // byte count to match the UTF-16 text.
  auto text = [&](int column) {
    return std::u16string_view(static_cast<const char16_t*>(sqlite3_column_text16(st, column)),
                               static_cast<size_t>(sqlite3_column_bytes16(st, column) / 2));
  };
  while (sqlite3_step(st) == SQLITE_ROW) {
    line.clear();
    line += '"';
    PutQuoted(line, text(0));
    const ULONGLONG ticks = static_cast<ULONGLONG>(sqlite3_column_int64(st, 1));
    FILETIME ft{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME t{};
    FileTimeToSystemTime(&ft, &t);
    char buffer[64];
    // Closes the subject, writes date and time, and opens the priority field. Example: 14:05 on 3
    // January 2021 gives "1/3/21" and "2:05 PM"; hour 0 shows as 12 AM and hour 12 as 12 PM.
    std::snprintf(buffer, sizeof buffer, "\",\"%d/%d/%02d\",\"%d:%02d %s\",\"", t.wMonth, t.wDay, t.wYear % 100,
                  t.wHour % 12 == 0 ? 12 : t.wHour % 12, t.wMinute, t.wHour < 12 ? "AM" : "PM");
    line += buffer;
    PutQuoted(line, journal::kPriorityNames[sqlite3_column_int(st, 2)]);
    line += "\",\"";
    PutQuoted(line, journal::kSensitivityNames[sqlite3_column_int(st, 3)]);
    line += "\",\"";
    const ULONGLONG span = static_cast<ULONGLONG>(sqlite3_column_int64(st, 4));
    WCHAR duration[DateTime::kShortTextChars];
    // DurationText returns the number of units it wrote, and only those are quoted.
    const int length = DateTime(static_cast<DWORD>(span), static_cast<DWORD>(span >> 32)).DurationText(duration);
    PutQuoted(line, std::u16string_view(duration, static_cast<size_t>(length)));
    line += "\",\"";
    PutQuoted(line, journal::kEntryTypeNames[sqlite3_column_int(st, 5)]);
    line += "\",\"";
    PutQuoted(line, text(6));
    line += "\",\"";
    // Categories are joined with ", " and contacts with "; ". Only the contacts' names are
    // written; their companies are skipped.
    PutNames(line, sqlite3_column_blob(st, 7), sqlite3_column_bytes(st, 7), false, ", ");
    line += "\",\"";
    PutNames(line, sqlite3_column_blob(st, 8), sqlite3_column_bytes(st, 8), true, "; ");
    // Each line ends in CR LF and goes to the file in one write.
    line += "\"\r\n";
    put(line);
  }
  sqlite3_finalize(st);
  std::fflush(f);
  // fflush and fsync put the file's bytes on disk inside the timed work.
  fsync(fileno(f));
  std::fclose(f);
  return size;
}

// The last results of each benchmark, kept for the reporter's final summary.
std::uint64_t g_export_bytes = 0;
std::uint64_t g_plain_bytes = 0;
size_t g_heap_big = 0;
size_t g_heap_small = 0;
size_t g_sqlite_big = 0;
size_t g_sqlite_small = 0;

void BM_ExportCsv(benchmark::State& state) {
  // Arg 0 runs the small journal and Arg 1 the big one, which is named "BM_ExportCsv/1" in the
  // summary.
  const Journal& j = state.range(0) == 0 ? Fixture::Get().small : Fixture::Get().big;
  size_t growth = 0;
  size_t sqlite = 0;
  // Each iteration writes the same file again; the growth figures kept are those of the last
  // iteration.
  for (auto _ : state) g_export_bytes = ExportJournal(j, u"bench.csv", &growth, &sqlite);
  (state.range(0) == 0 ? g_heap_small : g_heap_big) = growth;
  (state.range(0) == 0 ? g_sqlite_small : g_sqlite_big) = sqlite;
  state.counters["bytes"] = static_cast<double>(g_export_bytes);
  state.counters["heap_growth_kb"] = static_cast<double>(growth) / 1024.0;
}
BENCHMARK(BM_ExportCsv)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainSqliteCsv(benchmark::State& state) {
  const std::filesystem::path path = Fixture::Get().dir / "plain.csv";
  for (auto _ : state) g_plain_bytes = PlainExport(Fixture::Get().plain, path);
  state.counters["bytes"] = static_cast<double>(g_plain_bytes);
}
BENCHMARK(BM_PlainSqliteCsv)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark, not the last run.
    for (const Run& run : runs) {
      const std::string name = run.run_name.str();
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // With --benchmark_repetitions, the iteration runs are stored first and the median then
      // replaces them. Once a name has a median, later iteration runs no longer overwrite it.
      if (median || (run.run_type == Run::RT_Iteration && medians_.count(name) == 0)) {
        times_[name] = run.GetAdjustedRealTime();
        cpu_[name] = run.GetAdjustedCPUTime();
      }
      if (median) medians_.insert(name);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nratios (%d entries)\n", g_entries);
    // The ratio is printed only when both the big export and the plain program have reported.
    if (times_.count("BM_ExportCsv/1") != 0 && times_.count("BM_PlainSqliteCsv") != 0) {
      std::printf("  %-44s %8.2fx   (aim: <= 2x)\n", "CSV export / plain SQLite read and write",
                  times_["BM_ExportCsv/1"] / times_["BM_PlainSqliteCsv"]);
      std::printf("  %-44s %8.2fx\n", "the same in CPU time", cpu_["BM_ExportCsv/1"] / cpu_["BM_PlainSqliteCsv"]);
      std::printf("  %-44s %8llu / %llu bytes%s\n", "bytes written: export / plain",
                  static_cast<unsigned long long>(g_export_bytes), static_cast<unsigned long long>(g_plain_bytes),
                  g_export_bytes == g_plain_bytes ? "" : "   (DIFFERENT)");
    }
    // Flat means the big journal's growth is close to the small one's, even though it has many
    // more entries.
    std::printf("  %-44s %8zu / %zu KB   (aim: flat)\n", "heap growth while exporting: big / small", g_heap_big / 1024,
                g_heap_small / 1024);
    std::printf("  %-44s %8zu / %zu KB   (its page cache, bounded)\n", "SQLite's growth meanwhile: big / small",
                g_sqlite_big / 1024, g_sqlite_small / 1024);
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> cpu_;
  std::set<std::string> medians_;
};

// The two files hold the same text.
void CompareFiles() {
  const Fixture& f = Fixture::Get();
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  // Both CSV files of the big journal: the export's from the device files folder, the plain
  // program's from the scratch folder.
  const std::string a = read(roots::DeviceFilesFolder(f.big.root) / "My Documents" / "bench.csv");
  const std::string b = read(f.dir / "plain.csv");
  // Nothing is printed when either file is missing or empty.
  if (!a.empty() && !b.empty()) std::printf("  %-44s %s\n", "files: export vs plain", a == b ? "equal" : "DIFFER");
}

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  // The setup callback builds the fixture before the runs. The teardown compares the files before
  // the scratch folder is removed.
  return journal_bench::RunWithEntries(
      argc, argv, &g_entries, kSmallJournal, [] { Fixture::Get(); }, reporter,
      [] {
        CompareFiles();
        // The store and registry are unbound before the folder holding their files is removed.
        objectstore::UnbindStore();
        UnbindRegistry();
        std::error_code ec;
        std::filesystem::remove_all(Fixture::Get().dir, ec);
      });
}
