// Records: every value type back byte for byte, partial writes, listed
// reads, read buffers, and the failures a caller can cause.
#include "tests/objectstore/store_fixture.h"

namespace objectstore_test {
namespace {

class RecordTest : public StoreTest {
 protected:
  // Every test gets "Records" sorted on kNumber with h_ opened on that order; TearDown closes h_
  // before the base fixture tears down.
  void SetUp() override {
    StoreTest::SetUp();
    db_ = CreateDb(u"Records", {{kNumber, 0}});
    ASSERT_NE(db_, 0u);
    h_ = Open(db_, kNumber);
    ASSERT_NE(h_, 0u);
  }
  void TearDown() override {
    CloseHandle(h_);
    StoreTest::TearDown();
  }
  // Seeks to rec by identifier and then reads it, checking that both return rec; an empty ids list
  // reads every property.
  std::vector<Value> ReadRecord(CEOID rec, const std::vector<CEPROPID>& ids = {}) {
    EXPECT_EQ(Seek(h_, CEDB_SEEK_CEOID, rec), rec);
    CEOID got = 0;
    std::vector<Value> values = Read(h_, &got, ids);
    EXPECT_EQ(got, rec);
    return values;
  }

  CEOID db_ = 0;
  HANDLE h_ = 0;
};

std::vector<BYTE> Pattern(std::size_t n) {
  std::vector<BYTE> bytes(n);
  // The bytes follow from the index: i=0 gives 0, i=1 gives 131, and i=2 gives 262 & 0xFF = 6;
  // adding i/251 shifts the sequence every 251 bytes, so a long pattern does not repeat with a
  // short period.
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<BYTE>((i * 131 + i / 251) & 0xFF);
  return bytes;
}

TEST_F(RecordTest, EveryValueTypeReadsBackExactly) {
  Props p;
  // One value of each CEVT type, with edge cases among them: an empty string, an empty blob, a 1
  // MiB blob, a blob of zeros, and text holding both non-ASCII and surrogate-pair characters.
  p.I2(PROPID_OF(1, CEVT_I2), -12345)
      .UI2(PROPID_OF(2, CEVT_UI2), 0xFEDC)
      .I4(PROPID_OF(3, CEVT_I4), -2000000000)
      .UI4(PROPID_OF(4, CEVT_UI4), 0xFEDCBA98u)
      .Bool(PROPID_OF(5, CEVT_BOOL), 7)
      .R8(PROPID_OF(6, CEVT_R8), -1.0 / 3.0)
      .Time(PROPID_OF(7, CEVT_FILETIME), 0x01D9ABCDEF123456ull)
      .Str(PROPID_OF(8, CEVT_LPWSTR), u"Gr\u00fc\u00dfe \U0001F600 \u4e2d")
      .Str(PROPID_OF(9, CEVT_LPWSTR), u"")
      .Blob(PROPID_OF(10, CEVT_BLOB), {})
      .Blob(PROPID_OF(11, CEVT_BLOB), Pattern(1 << 20))
      .Blob(PROPID_OF(12, CEVT_BLOB), {0, 0, 0});
  const CEOID rec = Write(h_, p);
  ASSERT_NE(rec, 0u);
  EXPECT_EQ(ReadRecord(rec), p.Expected());

  // And from a new connection, as another process would read it.
  CloseHandle(h_);
  // Unbinding and binding again gives a new connection, so the second read must take every byte
  // from the file.
  objectstore::UnbindStore();
  ASSERT_TRUE(objectstore::BindStoreFile(StoreFile()));
  h_ = Open(db_, kNumber);
  EXPECT_EQ(ReadRecord(rec), p.Expected());
}

TEST_F(RecordTest, LargeRecordsReadBackWhileWalking) {
  // Large records do not come with a cursor's window; they are read alone.
  std::vector<CEOID> recs;
  for (int i = 0; i < 6; ++i) {
    Props p;
    // Even i get 40000+i bytes and odd i get 10+i (i=2 gives 40002, i=3 gives 13), so large and
    // small records alternate along the walk.
    p.I4(kNumber, i).Blob(kData, Pattern(i % 2 == 0 ? 40000 + i : 10 + i));
    recs.push_back(Write(h_, p));
  }
  int i = 0;
  // i is incremented in the loop header together with the seek, so it counts the records visited
  // and must end at 6.
  for (CEOID rec = Seek(h_, CEDB_SEEK_BEGINNING, 0); rec != 0; rec = Seek(h_, CEDB_SEEK_CURRENT, 1), ++i) {
    ASSERT_EQ(rec, recs[i]);
    const std::vector<Value> values = Read(h_);
    ASSERT_EQ(values.size(), 2u);
    // Properties come back in the order they were written, so the blob is second, after kNumber.
    EXPECT_EQ(values[1].bytes, Pattern(i % 2 == 0 ? 40000 + i : 10 + i));
  }
  EXPECT_EQ(i, 6);
}

TEST_F(RecordTest, ListedReadKeepsTheOrderAskedAndFlagsAbsentProperties) {
  Props p;
  p.I4(kNumber, 5).Str(kText, u"five");
  const CEOID rec = Write(h_, p);
  // kData was never written, yet it keeps its place in the list and comes back flagged
  // CEDB_PROPNOTFOUND.
  const std::vector<Value> values = ReadRecord(rec, {kText, kData, kNumber});
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].id, kText);
  EXPECT_EQ(values[0].text, u"five");
  EXPECT_EQ(values[0].flags, 0);
  EXPECT_EQ(values[1].id, kData);
  EXPECT_EQ(values[1].flags, CEDB_PROPNOTFOUND);
  EXPECT_EQ(values[2].number, 5u);
  // A read of everything flags nothing.
  for (const Value& v : ReadRecord(rec)) EXPECT_EQ(v.flags, 0);
}

TEST_F(RecordTest, WritingSomePropertiesKeepsTheOthers) {
  Props first;
  first.I4(kNumber, 1).Str(kText, u"one").Time(kWhen, 1000);
  const CEOID rec = Write(h_, first);
  Props second;
  second.Str(kText, u"uno").Blob(kData, {1, 2});
  // A write to an existing record replaces the properties it names and keeps the rest; the new
  // kData goes to the end, which gives the order number, text, when, data read below.
  ASSERT_EQ(Write(h_, second, rec), rec);
  const std::vector<Value> values = ReadRecord(rec);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0].number, 1u);
  EXPECT_EQ(values[1].text, u"uno");
  EXPECT_EQ(values[2].number, 1000u);
  EXPECT_EQ(values[3].bytes, (std::vector<BYTE>{1, 2}));

  Props removal;
  removal.Delete(kWhen).Delete(PROPID_OF(0x7777, CEVT_I2));  // removing what is not there is fine
  ASSERT_EQ(Write(h_, removal, rec), rec);
  EXPECT_EQ(ReadRecord(rec).size(), 3u);
}

TEST_F(RecordTest, TwoNewRecordsGetTheirOwnIdentifiers) {
  Props p;
  p.I4(kNumber, 1);
  const CEOID a = Write(h_, p);
  const CEOID b = Write(h_, p);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
}

// Each malformed write must return 0 with ERROR_INVALID_PARAMETER and store nothing, so "Records"
// still holds no record at the end.
TEST_F(RecordTest, WritesThatCannotBeStoredFail) {
  const CEOID other_db = CreateDb(u"Elsewhere", {});
  HANDLE other = Open(other_db);
  Props foreign;
  foreign.I4(kNumber, 1);
  // This record belongs to "Elsewhere", so writing it through h_ names a record of another
  // database.
  const CEOID foreign_rec = Write(other, foreign);
  CloseHandle(other);

  CEPROPVAL null_text;
  null_text.propid = kText;
  CEPROPVAL blob_without_bytes;
  blob_without_bytes.propid = kData;
  blob_without_bytes.val.blob.dwCount = 4;
  CEPROPVAL unknown_type;
  unknown_type.propid = PROPID_OF(1, 42);
  struct Case {
    const char* what;
    CEOID record;
    WORD count;
    CEPROPVAL* values;
  };
  CEPROPVAL fine;
  fine.propid = kNumber;
  const Case cases[] = {
      {"no values", 0, 0, &fine},
      {"null array", 0, 1, nullptr},
      {"null text", 0, 1, &null_text},
      {"blob count without bytes", 0, 1, &blob_without_bytes},
      {"unknown type", 0, 1, &unknown_type},
      {"record of another database", foreign_rec, 1, &fine},
      {"record that does not exist", 0x7FFFFFF0, 1, &fine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_EQ(CeWriteRecordProps(h_, c.record, c.count, c.values), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(Info(db_).wNumRecords, 0);
}

TEST_F(RecordTest, ReadBuffersFollowTheCallersWishes) {
  Props p;
  p.I4(kNumber, 9).Str(kText, u"nine");
  const CEOID rec = Write(h_, p);
  ASSERT_EQ(Seek(h_, CEDB_SEEK_CEOID, rec), rec);

  // Too small and no reallocation: the size needed comes back.
  BYTE small[8];
  LPBYTE buffer = small;
  DWORD size = sizeof(small);
  WORD count = 0;
  // Flags of 0 forbid reallocation, so the read fails, writes the size it needs into size, and
  // leaves the caller's pointer untouched.
  EXPECT_EQ(CeReadRecordPropsEx(h_, 0, &count, nullptr, &buffer, &size), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_GT(size, sizeof(small));
  EXPECT_EQ(buffer, small);

  // The caller's own buffer of that size is used as it is.
  std::vector<std::uint64_t> mine((size + 7) / 8);
  buffer = reinterpret_cast<LPBYTE>(mine.data());
  EXPECT_EQ(CeReadRecordPropsEx(h_, 0, &count, nullptr, &buffer, &size), rec);
  EXPECT_EQ(buffer, reinterpret_cast<LPBYTE>(mine.data()));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<CEPROPVAL*>(buffer)[1].val.lpwstr), u"nine");

  // A buffer from LocalAlloc that is too small is grown.
  buffer = static_cast<LPBYTE>(LocalAlloc(LMEM_FIXED, 4));
  size = 4;
  // With CEDB_ALLOWREALLOC a LocalAlloc buffer that is too small is grown and size is updated; the
  // caller still frees the result with LocalFree.
  EXPECT_EQ(CeReadRecordPropsEx(h_, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size), rec);
  EXPECT_GE(size, 2 * sizeof(CEPROPVAL));
  EXPECT_EQ(reinterpret_cast<CEPROPVAL*>(buffer)[0].val.lVal, 9);
  LocalFree(buffer);

  // Without a buffer and without permission to allocate one.
  buffer = nullptr;
  size = 0;
  // A null buffer with no permission to allocate fails just as a buffer that is too small does.
  EXPECT_EQ(CeReadRecordPropsEx(h_, 0, &count, nullptr, &buffer, &size), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(RecordTest, ReadWithoutARecordOrAfterItsDeletion) {
  CEOID got = 1;
  // Before any record exists the handle stands on none, so the read sets got to 0 and fails with
  // ERROR_NO_MORE_ITEMS.
  Read(h_, &got);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);

  Props p;
  p.I4(kNumber, 1);
  const CEOID rec = Write(h_, p);
  ASSERT_EQ(Seek(h_, CEDB_SEEK_BEGINNING, 0), rec);
  HANDLE other = Open(db_);
  // The record is deleted through another handle while h_ still stands on it: the read reports
  // ERROR_KEY_DELETED, and a second delete of it fails with ERROR_INVALID_PARAMETER.
  ASSERT_TRUE(CeDeleteRecord(other, rec));
  CloseHandle(other);
  Read(h_, &got);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(GetLastError(), ERROR_KEY_DELETED);
  EXPECT_FALSE(CeDeleteRecord(h_, rec));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(RecordTest, AutoIncrementMovesOnAfterEachRead) {
  for (int i = 0; i < 3; ++i) {
    Props p;
    p.I4(kNumber, i);
    Write(h_, p);
  }
  // With CEDB_AUTOINCREMENT each read moves the cursor on, so three reads return 0, 1 and 2 in
  // order and a fourth finds nothing.
  HANDLE walker = Open(db_, kNumber, 0, CEDB_AUTOINCREMENT);
  Seek(walker, CEDB_SEEK_BEGINNING, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Read(walker).at(0).number, static_cast<std::uint64_t>(i));
  CEOID got = 1;
  Read(walker, &got);
  EXPECT_EQ(got, 0u);
  CloseHandle(walker);
}

TEST_F(RecordTest, FullStoreFailsTheWriteAndKeepsWhatWasThere) {
  Props p;
  p.I4(kNumber, 1).Str(kText, u"kept");
  const CEOID kept = Write(h_, p);
  ASSERT_NE(kept, 0u);
  // A limit of one page leaves no room for a 200000-byte blob, so the write fails with
  // ERROR_DISK_FULL; the earlier record and the count must be untouched, and once the limit is
  // lifted with 0 the same write succeeds.
  objectstore::Testing::LimitStorePages(1);
  Props big;
  big.I4(kNumber, 2).Blob(kData, Pattern(200000));
  EXPECT_EQ(Write(h_, big), 0u);
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  objectstore::Testing::LimitStorePages(0);
  EXPECT_EQ(Info(db_).wNumRecords, 1);
  EXPECT_EQ(ReadRecord(kept), p.Expected());
  EXPECT_NE(Write(h_, big), 0u);
}

}  // namespace
}  // namespace objectstore_test
