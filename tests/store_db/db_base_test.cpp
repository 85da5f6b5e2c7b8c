// DbBase: positioning, searching, reading and writing, and the error
// reports the user sees.
#include "store/db_base.h"

#include <functional>

#include "platform/objectstore/local_alloc.h"
#include "store/date_time.h"
#include "tests/store_db/db_fixture.h"
#include "tests/support/system_time.h"

namespace store_db_test {
namespace {

// Property identifiers used by the fixture's records and sort orders. kNumber is not stored in any
// record.
constexpr CEPROPID kWhen = 0x00650040;
constexpr CEPROPID kSubject = 0x0066001F;
constexpr CEPROPID kNumber = 0x01000003;
// Error texts end with this module path, after the operation number.
const std::u16string kModule = u"store\\db_base.cpp";

FILETIME At(int year, int month, int day, int hour, int minute) {
  SYSTEMTIME st = testing_support::MakeSystemTime(year, month, day, hour, minute);
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  return ft;
}

class DbBaseTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The database sorts descending by kWhen with subject as the second key. It opens on the kWhen
    // order, so the first seek finds the newest record.
    const SORTORDERSPEC sorts[] = {{kWhen, CEDB_SORT_DESCENDING}, {kSubject, 0}};
    ASSERT_EQ(db_.Create(u"Base", 7, 2, sorts), 1);
    ASSERT_EQ(db_.OpenSorted(u"Base", kWhen, 0, 0), 1);
  }
  void TearDown() override {
    db_.CloseDb();
    DbTest::TearDown();
  }
  // Identifier 0 asks WriteRecord for a new record. The return value is the new record's
  // identifier, or 0 on failure.
  CEOID Add(LPCWSTR subject, FILETIME when) {
    CEPROPVAL v[2];
    v[0].propid = kSubject;
    v[0].val.lpwstr = const_cast<LPWSTR>(subject);
    v[1].propid = kWhen;
    v[1].val.filetime = when;
    return db_.WriteRecord(0, 2, v);
  }
  DbBase db_;
};

TEST_F(DbBaseTest, WriteTwiceWithoutIdentifierMakesTwoRecords) {
  const CEOID a = Add(u"a", At(2024, 3, 5, 10, 0));
  const CEOID b = Add(u"b", At(2024, 3, 6, 10, 0));
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(db_.GetRecordCount(), 2u);
  // A record's parent is the identifier of the database it was written to.
  EXPECT_EQ(db_.GetParentOid(a), db_.GetOid());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DbBaseTest, SeeksFollowTheSortOrder) {
  const CEOID older = Add(u"older", At(2024, 1, 1, 8, 0));
  const CEOID newer = Add(u"newer", At(2024, 2, 1, 8, 0));
  EXPECT_EQ(db_.SeekFirst(), newer);  // descending by date
  EXPECT_EQ(db_.SeekNext(), older);
  // Stepping past the last record returns 0. SeekPrev from there returns the last record again.
  EXPECT_EQ(db_.SeekNext(), 0u);  // SeekNext on the last record
  EXPECT_EQ(db_.SeekPrev(), older);
  EXPECT_EQ(db_.SeekCurrent(), older);
  EXPECT_EQ(db_.SeekIndex(0), newer);
  EXPECT_EQ(db_.SeekOid(older), older);
  // SeekOidIndex gives the 0-based position in the current order, or -1 for an unknown identifier.
  EXPECT_EQ(db_.SeekOidIndex(older), 1);
  EXPECT_EQ(db_.SeekOidIndex(0x7FFFFFFF), -1);
  EXPECT_EQ(db_.SeekIndex(2), 0u);
}

TEST_F(DbBaseTest, ReadOfEverythingReturnsEveryStoredPropertyAndNoAbsentOnes) {
  const CEOID rec = Add(u"subject", At(2024, 1, 1, 0, 0));
  ASSERT_EQ(db_.SeekOid(rec), rec);
  // A count of 1 with property 0 asks for every property. ReadRecord then sets count to the number
  // actually stored.
  const CEPROPID all[] = {0};
  WORD count = 1;
  LPBYTE buffer = nullptr;
  ASSERT_EQ(db_.ReadRecord(&count, all, &buffer), rec);
  ASSERT_EQ(count, 2);
  const auto* values = reinterpret_cast<const CEPROPVAL*>(buffer);
  for (WORD i = 0; i < count; ++i) EXPECT_EQ(values[i].wFlags, 0);
  // The result buffer is allocated by ReadRecord, and the caller frees it with LocalFree.
  LocalFree(buffer);

  const CEPROPID listed[] = {kNumber, kSubject};
  count = 2;
  ASSERT_EQ(db_.ReadRecord(&count, listed, &buffer), rec);
  values = reinterpret_cast<const CEPROPVAL*>(buffer);
  // Results come back in the order asked for. A property the record lacks is flagged
  // CEDB_PROPNOTFOUND.
  EXPECT_EQ(values[0].wFlags, CEDB_PROPNOTFOUND);
  EXPECT_EQ(std::u16string(values[1].val.lpwstr), u"subject");
  LocalFree(buffer);
}

TEST_F(DbBaseTest, ReadingPastTheEndOrADeletedRecordIsSilent) {
  const CEOID rec = Add(u"x", At(2024, 1, 1, 0, 0));
  db_.SeekFirst();
  db_.SeekNext();
  WORD count = 0;
  LPBYTE buffer = nullptr;
  EXPECT_EQ(db_.ReadRecord(&count, nullptr, &buffer), 0u);
  ASSERT_EQ(db_.SeekOid(rec), rec);
  DbBase other;
  ASSERT_EQ(other.OpenSorted(u"Base", 0, 0, 0), 1);
  // The record is deleted through a second handle, so db_ is still positioned on it.
  ASSERT_EQ(other.DeleteRecord(rec), 1);
  other.CloseDb();
  EXPECT_EQ(db_.ReadRecord(&count, nullptr, &buffer), 0u);
  // The read fails without a box, but the store's error is left for the caller.
  EXPECT_EQ(GetLastError(), ERROR_KEY_DELETED);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DbBaseTest, FindTextMatchesCaseOnlyWhenAsked) {
  Add(u"lunch", At(2024, 1, 3, 0, 0));
  const CEOID found = Add(u"Call from TELEPHONE booth", At(2024, 1, 2, 0, 0));
  Add(u"", At(2024, 1, 1, 0, 0));
  // A last argument of 0 matches a substring without regard to case. With 1, case must match
  // exactly.
  EXPECT_EQ(db_.FindFirstText(kSubject, u"Phone", 0), found);
  EXPECT_EQ(db_.FindFirstText(kSubject, u"Phone", 1), 0u);
  EXPECT_EQ(db_.FindFirstText(kSubject, u"PHONE", 1), found);
  // Going on from the match finds nothing further.
  EXPECT_EQ(db_.FindText(found, kSubject, u"phone", 0), 0u);
}

TEST_F(DbBaseTest, FindDateMatchesTheCalendarDay) {
  const CEOID late = Add(u"late", At(2024, 3, 5, 23, 59));
  Add(u"next", At(2024, 3, 6, 0, 0));
  const CEOID early = Add(u"early", At(2024, 3, 5, 0, 0));
  EXPECT_EQ(db_.FindFirstDate(kWhen, At(2024, 3, 5, 10, 0)), late);
  // The search goes on after the given record. The 23:59 record comes before the 0:00 one because
  // the order is descending by date.
  EXPECT_EQ(db_.FindDate(late, kWhen, At(2024, 3, 5, 10, 0)), early);
  EXPECT_EQ(db_.FindDate(early, kWhen, At(2024, 3, 5, 10, 0)), 0u);
  EXPECT_EQ(db_.FindFirstDate(kWhen, At(2024, 3, 7, 0, 0)), 0u);
}

TEST_F(DbBaseTest, EqualValueSeeks) {
  DbBase by_subject;
  // A second handle sorted on subject sees records written through db_ after it was opened.
  ASSERT_EQ(by_subject.OpenSorted(u"Base", kSubject, 0, 0), 1);
  const CEOID a = Add(u"same", At(2024, 1, 1, 0, 0));
  Add(u"other", At(2024, 1, 2, 0, 0));
  const CEOID b = Add(u"same", At(2024, 1, 3, 0, 0));
  CEPROPVAL same;
  same.propid = kSubject;
  same.val.lpwstr = const_cast<LPWSTR>(u"same");
  EXPECT_EQ(by_subject.SeekFirstEqual(&same), a);
  // SeekNextEqual searches after the given record, so equal values are met one at a time.
  EXPECT_EQ(by_subject.SeekNextEqual(a, &same), b);
  EXPECT_EQ(by_subject.SeekNextEqual(b, &same), 0u);
  by_subject.CloseDb();
}

TEST_F(DbBaseTest, OpenOnAMissingSortOrderFailsWithoutABox) {
  DbBase other;
  EXPECT_EQ(other.OpenSorted(u"Base", kNumber, 0, 0), 0);
  // After a failed open, the handle and identifier stay 0.
  EXPECT_EQ(other.GetHandle(), 0u);
  EXPECT_EQ(other.GetOid(), 0u);
  EXPECT_TRUE(boxes_.empty());
  // A database that is not there is worth a box.
  EXPECT_EQ(other.OpenSorted(u"Nowhere", 0, 0, 0), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  // DatabaseErrorText builds the expected box text from the error, the operation number and the
  // module. The box has no owner window.
  EXPECT_EQ(boxes_[0].text, DatabaseErrorText(ERROR_FILE_NOT_FOUND, 87, kModule));
  EXPECT_EQ(boxes_[0].caption, u"CE Database Error");
  EXPECT_EQ(boxes_[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_EQ(boxes_[0].owner, 0u);
}

TEST_F(DbBaseTest, FailuresReportTheirOperationNumbers) {
  struct Case {
    const char* what;
    std::function<void(DbBase&)> call;
    int operation;
  };
  // closed is never opened. The database-level calls use it to fail, while record calls fail on
  // db_.
  DbBase closed;
  CEPROPVAL bad;
  bad.propid = 0x01000000 | 42;  // no such value type
  const Case cases[] = {
      {"write", [&](DbBase& db) { EXPECT_EQ(db.WriteRecord(0, 1, &bad), 0u); }, 484},
      {"delete record", [&](DbBase& db) { EXPECT_EQ(db.DeleteRecord(0x7FFFFFF0), 0); }, 326},
      {"create", [&](DbBase& db) { EXPECT_EQ(db.Create(u"Base", 0, 0, nullptr), 0); }, 111},
      {"delete database", [&](DbBase&) { EXPECT_EQ(closed.DeleteDb(0x7FFFFFF0), 0); }, 154},
      {"information", [&](DbBase&) {
         CEDBASEINFO info;
         EXPECT_EQ(closed.GetInfo(&info), 0);
       }, 192},
      {"record's database", [&](DbBase& db) { EXPECT_EQ(db.GetParentOid(0), 0u); }, 207},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.clear();
    c.call(db_);
    ASSERT_EQ(boxes_.size(), 1u);
    const std::u16string& text = boxes_[0].text;
    // The operation number appears in parentheses and is followed by a line break.
    const std::string marker = "(" + std::to_string(c.operation) + ")\n";
    EXPECT_NE(text.find(std::u16string(marker.begin(), marker.end())), std::u16string::npos);
    EXPECT_EQ(text.substr(text.size() - kModule.size()), kModule);
    EXPECT_EQ(boxes_[0].caption, u"CE Database Error");
  }
}

// Reads and the existence check report the error the store gave, under
// their own operation number; a read past the end stays silent (above).
TEST_F(DbBaseTest, ReadAndExistenceFailuresReportTheStoresError) {
  struct Case {
    const char* what;
    std::function<void(DbBase&)> call;
    DWORD error;
    int operation;
  };
  DbBase closed;
  LPBYTE buffer = nullptr;
  WORD count = 0;
  const Case cases[] = {
      {"existence of a database without a name", [](DbBase& db) { EXPECT_EQ(db.Exists(u""), 0); },
       ERROR_INVALID_PARAMETER, 57},
      {"read without a count", [&](DbBase& db) { EXPECT_EQ(db.ReadRecord(nullptr, nullptr, &buffer), 0u); },
       ERROR_INVALID_PARAMETER, 514},
      {"read without a buffer", [&](DbBase& db) { EXPECT_EQ(db.ReadRecord(&count, nullptr, nullptr), 0u); },
       ERROR_INVALID_PARAMETER, 514},
      {"read of a closed database", [&](DbBase&) { EXPECT_EQ(closed.ReadRecord(&count, nullptr, &buffer), 0u); },
       ERROR_INVALID_HANDLE, 541},
  };
  ASSERT_NE(Add(u"x", At(2024, 1, 1, 0, 0)), 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.clear();
    // Each case starts positioned on the one record, so a read fails for its own reason and not
    // because nothing is current.
    ASSERT_NE(db_.SeekFirst(), 0u);
    c.call(db_);
    EXPECT_EQ(GetLastError(), c.error) << "the caller sees the store's reason";
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, DatabaseErrorText(c.error, c.operation, kModule));
    EXPECT_EQ(boxes_[0].caption, u"CE Database Error");
    // No buffer is handed back on failure, so the caller has nothing to free.
    EXPECT_EQ(buffer, nullptr);
  }
}

// A sort change the full store refuses cannot reopen on the new order: that
// is reported, and the database is open on its old order again.
TEST_F(DbBaseTest, ASortChangeTheFullStoreRefusesReportsTheReopen) {
  CEOID newest = 0;
  for (int i = 0; i < 300; ++i) {
    // 300 records with long subjects fill enough pages that the resort cannot fit once the store
    // is limited.
    const CEOID oid = Add(u"a subject long enough to fill the pages", At(2000 + i / 12, 1 + i % 12, 1, 0, 0));
    ASSERT_NE(oid, 0u);
    newest = oid;
  }
  boxes_.clear();
  objectstore::Testing::LimitStorePages(1);
  const SORTORDERSPEC by_number{kNumber, 0};
  EXPECT_EQ(db_.ChangeSort(&by_number, 1), 0);
  // The limit is lifted before the checks, so a failed assertion cannot leave it set for the rest
  // of the test.
  objectstore::Testing::LimitStorePages(0);
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_[0].text, DatabaseErrorText(ERROR_INVALID_PARAMETER, 579, kModule));
  EXPECT_EQ(boxes_[0].caption, u"CE Database Error");
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_NE(db_.GetHandle(), 0u);
  // The database is open again on the date order, so the newest record still comes first.
  EXPECT_EQ(db_.SeekFirst(), newest);  // still by date, descending
}

TEST_F(DbBaseTest, ChangeSortWhileOpenElsewhereSaysSoAndStaysOnTheOldOrder) {
  const CEOID newer = Add(u"b", At(2024, 2, 1, 0, 0));
  const CEOID older = Add(u"a", At(2024, 1, 1, 0, 0));
  DbBase other;
  ASSERT_EQ(other.OpenSorted(u"Base", 0, 0, 0), 1);
  const SORTORDERSPEC by_subject{kSubject, 0};
  // While another handle holds the database open, ChangeSort refuses with its own box and a stop
  // icon rather than a database error.
  EXPECT_EQ(db_.ChangeSort(&by_subject, 1), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, u"Database Inuse by another process\nOperation halted!");
  EXPECT_EQ(boxes_[0].caption, u"Database Error");
  EXPECT_EQ(boxes_[0].flags & MB_ICONMASK, MB_ICONSTOP);
  EXPECT_NE(db_.GetHandle(), 0u);
  EXPECT_EQ(db_.SeekFirst(), newer);  // still by date, descending

  other.CloseDb();
  boxes_.clear();
  // With the other handle closed, the same change succeeds without a box.
  ASSERT_EQ(db_.ChangeSort(&by_subject, 1), 1);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(db_.SeekFirst(), older);  // "a" first
  SORTORDERSPEC orders[CEDB_MAXSORTORDER];
  // The new sort order is reported first.
  ASSERT_EQ(db_.GetSortOrders(orders), 1);
  EXPECT_EQ(orders[0].propid, kSubject);
}

TEST_F(DbBaseTest, ExistsDeleteAndCopies) {
  EXPECT_EQ(db_.Exists(u"Base"), 1);
  EXPECT_EQ(db_.Exists(u"Nowhere"), 0);
  EXPECT_TRUE(boxes_.empty());

  const CEOID rec = Add(u"x", At(2024, 1, 1, 0, 0));
  // Copying shares the open handle rather than opening the database again.
  DbBase copy(db_);  // the same open database
  EXPECT_EQ(copy.GetHandle(), db_.GetHandle());
  EXPECT_EQ(copy.SeekOid(rec), rec);

  CEDBASEINFO info;
  ASSERT_EQ(db_.GetInfo(&info), 1);
  EXPECT_EQ(std::u16string(info.szDbaseName), u"Base");
  EXPECT_EQ(info.dwDbaseType, 7u);
  EXPECT_EQ(info.wNumRecords, 1);

  // DeleteDb closes the open database before deleting it, leaving a handle of 0.
  ASSERT_EQ(db_.DeleteDb(0), 1);  // closes first
  EXPECT_EQ(db_.GetHandle(), 0u);
  EXPECT_EQ(db_.Exists(u"Base"), 0);
  // CloseDb returns 0 when nothing is open.
  EXPECT_EQ(db_.CloseDb(), 0);  // nothing open
}

}  // namespace
}  // namespace store_db_test
