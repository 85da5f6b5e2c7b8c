// Several processes on one store: a writer killed mid-stream, writers and
// readers at once, and caches that must notice other processes' writes.
#include <sqlite3.h>

#include <map>
#include <set>
#include <sstream>

#include "tests/objectstore/child_process.h"
#include "tests/objectstore/store_fixture.h"
#include "tests/objectstore/stream_record.h"

namespace objectstore_test {
namespace {

class ProcessTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    db_ = CreateDb(u"Shared", {{kStreamNumber, CEDB_SORT_DESCENDING}});
    ASSERT_NE(db_, 0u);
  }
  // Reads every record of the database and checks each arrived whole;
  // returns their numbers by identifier.
  std::map<CEOID, LONG> ReadAll() {
    std::map<CEOID, LONG> out;
    HANDLE h = Open(db_);
    for (CEOID oid = Seek(h, CEDB_SEEK_BEGINNING, 0); oid != 0; oid = Seek(h, CEDB_SEEK_CURRENT, 1)) {
      LPBYTE buffer = nullptr;
      DWORD size = 0;
      WORD count = 0;
      EXPECT_EQ(CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size), oid);
      const auto* values = reinterpret_cast<const CEPROPVAL*>(buffer);
      EXPECT_TRUE(StreamRecordIsWhole(values, count)) << oid;
      if (count > 0) out[oid] = values[0].val.lVal;
      LocalFree(buffer);
    }
    CloseHandle(h);
    return out;
  }
  CEOID db_ = 0;
};

std::string IntegrityCheck(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  sqlite3_open(file.c_str(), &raw);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &st, nullptr);
  std::string result = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
  sqlite3_finalize(st);
  sqlite3_close(raw);
  return result;
}

TEST_F(ProcessTest, WriterKilledMidStreamLosesNothingThatReturned) {
  std::map<CEOID, LONG> acknowledged;
  for (int round = 0; round < 3; ++round) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({"stream", StoreFile().string(), "Shared"}));
    std::string line;
    auto take = [&]() {
      std::istringstream in(line);
      LONG n = 0;
      CEOID oid = 0;
      ASSERT_TRUE(in >> n >> oid) << line;
      acknowledged[oid] = n;
    };
    // Kill at a different point of the stream each round.
    for (int i = 0; i < 150 + 37 * round; ++i) {
      ASSERT_TRUE(child.ReadLine(&line));
      take();
    }
    child.Kill();
    EXPECT_EQ(child.Wait(), -1);
    // Writes it reported before it died count as returned too.
    while (child.ReadLine(&line)) take();
  }

  // The file opens cleanly, as a new process would open it.
  objectstore::UnbindStore();
  EXPECT_EQ(IntegrityCheck(StoreFile()), "ok");
  ASSERT_TRUE(objectstore::BindStoreFile(StoreFile()));
  const std::map<CEOID, LONG> stored = ReadAll();
  for (const auto& [oid, n] : acknowledged) {
    auto it = stored.find(oid);
    ASSERT_NE(it, stored.end()) << "acknowledged record " << n << " is missing";
    EXPECT_EQ(it->second, n);
  }
  // At most the write under way in each round went in unreported.
  EXPECT_LE(stored.size(), acknowledged.size() + 3);
  EXPECT_EQ(Info(db_).dwNumRecords, stored.size());
  // Positions still agree with the records.
  HANDLE h = Open(db_);
  DWORD index = 0;
  EXPECT_NE(Seek(h, CEDB_SEEK_BEGINNING, stored.size() - 1, &index), 0u);
  EXPECT_EQ(Seek(h, CEDB_SEEK_CURRENT, 1), 0u);
  StreamRecord more(999999);
  EXPECT_NE(CeWriteRecordProps(h, 0, more.count(), more.values()), 0u);
  CloseHandle(h);
}

TEST_F(ProcessTest, TwoProcessesWritingAndReadingAtOnceLoseNothing) {
  ChildProcess first, second;
  ASSERT_TRUE(first.Start({"mix", StoreFile().string(), "Shared", "1", "250"}));
  ASSERT_TRUE(second.Start({"mix", StoreFile().string(), "Shared", "2", "250"}));
  // Meanwhile this process reads too.
  HANDLE h = Open(db_);
  for (int pass = 0; pass < 20; ++pass) {
    for (CEOID oid = Seek(h, CEDB_SEEK_BEGINNING, 0); oid != 0; oid = Seek(h, CEDB_SEEK_CURRENT, 1)) {
      CEOID got = 0;
      Read(h, &got);
      EXPECT_EQ(got, oid);
    }
  }
  CloseHandle(h);
  std::string line;
  EXPECT_EQ(first.Wait(), 0) << (first.ReadLine(&line) ? line : "");
  EXPECT_EQ(second.Wait(), 0) << (second.ReadLine(&line) ? line : "");

  std::set<LONG> numbers;
  for (const auto& [oid, n] : ReadAll()) numbers.insert(n);
  EXPECT_EQ(numbers.size(), 500u);
  for (LONG tag : {1, 2})
    for (LONG i = 0; i < 250; ++i) EXPECT_EQ(numbers.count(tag * 100000 + i), 1u) << tag << " " << i;
}

TEST_F(ProcessTest, CursorNoticesAnotherProcesssWrite) {
  HANDLE h = Open(db_);
  StreamRecord low(10);
  const CEOID existing = CeWriteRecordProps(h, 0, low.count(), low.values());
  ASSERT_EQ(Seek(h, CEDB_SEEK_BEGINNING, 0), existing);
  ASSERT_EQ(Read(h).size(), 3u);

  ChildProcess child;
  ASSERT_TRUE(child.Start({"add", StoreFile().string(), "Shared", "20"}));
  std::string line;
  ASSERT_TRUE(child.ReadLine(&line));
  ASSERT_EQ(child.Wait(), 0);
  const CEOID added = static_cast<CEOID>(std::stoul(line));

  // Sorted descending, the new record comes first now.
  EXPECT_EQ(Seek(h, CEDB_SEEK_BEGINNING, 0), added);
  EXPECT_EQ(Seek(h, CEDB_SEEK_CURRENT, 1), existing);
  EXPECT_EQ(Info(db_).wNumRecords, 2);
  CloseHandle(h);
}

}  // namespace
}  // namespace objectstore_test
