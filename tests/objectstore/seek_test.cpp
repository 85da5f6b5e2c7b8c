// Sort orders and the cursor: every way of seeking, checked against a
// plain model of the order, under each kind of sort order, and while the
// database changes underneath the cursor.
#include <sqlite3.h>

#include <algorithm>
#include <compare>
#include <map>
#include <optional>
#include <ostream>
#include <random>

#include "platform/base/wide_text.h"
#include "tests/objectstore/store_fixture.h"

namespace objectstore_test {
namespace {

// What a record holds of the sort property, as the model sees it.
struct ModelValue {
  std::int64_t number = 0;    // integer types (unsigned ones zero-extended)
  std::uint64_t ticks = 0;    // FILETIME
  double real = 0;            // R8
  std::u16string text;        // LPWSTR
  std::vector<BYTE> bytes;    // BLOB
};

// value is empty when the record does not hold the sort property at all.
struct ModelRecord {
  CEOID oid = 0;
  std::optional<ModelValue> value;
};

struct SortCase {
  const char* name;
  CEPROPID propid;  // 0: a database without sort orders
  DWORD flags;
};

// The case's name, where GoogleTest would print its bytes (a pointer among
// them), so the names CTest lists stay the same from one build to the next.
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

// Both texts are compared upper-cased; a case-insensitive sort stops there, while a case-sensitive
// sort breaks ties with the raw text, so "AB" sorts before "aB" because 'A' is below 'a'.
std::weak_ordering CompareText(const std::u16string& a, const std::u16string& b, bool case_insensitive) {
  std::u16string fa = a, fb = b;
  CharUpperInPlace(fa);
  CharUpperInPlace(fb);
  if (auto c = fa <=> fb; c != 0 || case_insensitive) return c;
  return a <=> b;
}

// All integer types compare through number, where RandomValue and Fill keep them; R8 is compared
// with < and > because <=> on double gives a partial ordering, not the weak ordering returned
// here.
std::weak_ordering CompareValues(const SortCase& sc, const ModelValue& a, const ModelValue& b) {
  switch (TypeFromPropID(sc.propid)) {
    case CEVT_FILETIME: return a.ticks <=> b.ticks;
    case CEVT_R8: return a.real < b.real ? std::weak_ordering::less
                         : a.real > b.real ? std::weak_ordering::greater : std::weak_ordering::equivalent;
    case CEVT_LPWSTR: return CompareText(a.text, b.text, (sc.flags & CEDB_SORT_CASEINSENSITIVE) != 0);
    case CEVT_BLOB: return a.bytes <=> b.bytes;
    default: return a.number <=> b.number;
  }
}

// The order the store must produce: records holding the property first
// (unless unknown-first), by value in the sort's direction, ties by
// identifier in the same direction.
std::vector<CEOID> ModelOrder(const SortCase& sc, std::vector<ModelRecord> records) {
  const bool desc = (sc.flags & CEDB_SORT_DESCENDING) != 0;
  const bool unknown_first = (sc.flags & CEDB_SORT_UNKNOWNFIRST) != 0;
  std::sort(records.begin(), records.end(), [&](const ModelRecord& x, const ModelRecord& y) {
    // A record without the value goes last, unless the sort is unknown-first, and this is decided
    // before the direction is applied, so a descending sort does not move the records that lack
    // it.
    if (sc.propid != 0 && x.value.has_value() != y.value.has_value())
      return x.value.has_value() != unknown_first;
    std::weak_ordering c = std::weak_ordering::equivalent;
    // By this point both values are present or both absent, since a mixed pair returned above;
    // with propid 0 every record lacks the value, so only identifiers decide.
    if (sc.propid != 0 && x.value) c = CompareValues(sc, *x.value, *y.value);
    if (c == 0) c = x.oid <=> y.oid;
    // Descending reverses the whole comparison, ties by identifier included.
    return desc ? c > 0 : c < 0;
  });
  std::vector<CEOID> out;
  for (const ModelRecord& r : records) out.push_back(r.oid);
  return out;
}

class OrderModel {
 public:
  OrderModel(const SortCase& sc, std::uint32_t seed) : sc_(sc), rng_(seed) {}

  // A random value of the sort property, from a small domain so that equal
  // values occur; nullopt one time in five.
  std::optional<ModelValue> RandomValue() {
    // A database without sort orders never gets the value; otherwise the value is left out with
    // odds of 1 in 5.
    if (sc_.propid == 0 || rng_() % 5 == 0) return std::nullopt;
    ModelValue v;
    // pick runs from 0 to 39, so only 40 values occur per type. I2 spans -20000 to 19000, UI2
    // reaches 62400 (under 65536), I4 spans -2e9 to 1.9e9, and UI4 reaches 3.9e9, past the signed
    // maximum, which checks that it compares as unsigned.
    const int pick = static_cast<int>(rng_() % 40);
    switch (TypeFromPropID(sc_.propid)) {
      case CEVT_I2: v.number = pick * 1000 - 20000; break;
      case CEVT_UI2: v.number = pick * 1600; break;
      case CEVT_I4: v.number = (pick - 20) * 100000000LL; break;
      case CEVT_UI4: v.number = pick * 100000000LL; break;
      // Each step is 2^58 ticks, so picks 32 to 39 reach 2^63 and above, setting the top bit and
      // checking that ticks compare as unsigned.
      case CEVT_FILETIME: v.ticks = static_cast<std::uint64_t>(pick) * 0x0400000000000000ull + pick; break;
      case CEVT_R8: v.real = (pick - 20) * 0.75; break;
      case CEVT_LPWSTR: {
        // Case variants of the same letters, and accented words in both cases, give the
        // case-sensitive and case-insensitive orders different ties to settle.
        static const char16_t* const kTexts[] = {u"", u"a", u"A", u"ab", u"aB", u"AB", u"b", u"B", u"abc",
                                                 u"\u00e9t\u00e9", u"\u00c9T\u00c9", u"z", u"Zebra", u"apple"};
        v.text = kTexts[pick % 14];
        break;
      }
      // The length is pick % 4 (0 to 3) and the byte is pick / 4 (0 to 9), so empty blobs and
      // blobs that are prefixes of others both occur.
      case CEVT_BLOB: v.bytes.assign(static_cast<std::size_t>(pick % 4), static_cast<BYTE>(pick / 4)); break;
      default: break;
    }
    return v;
  }

  // For an absent value nothing is written, so the record simply lacks the sort property.
  void Fill(Props& p, const std::optional<ModelValue>& v) const {
    if (!v) return;
    switch (TypeFromPropID(sc_.propid)) {
      case CEVT_I2: p.I2(sc_.propid, static_cast<SHORT>(v->number)); break;
      case CEVT_UI2: p.UI2(sc_.propid, static_cast<USHORT>(v->number)); break;
      case CEVT_I4: p.I4(sc_.propid, static_cast<LONG>(v->number)); break;
      case CEVT_UI4: p.UI4(sc_.propid, static_cast<ULONG>(v->number)); break;
      case CEVT_FILETIME: p.Time(sc_.propid, v->ticks); break;
      case CEVT_R8: p.R8(sc_.propid, v->real); break;
      case CEVT_LPWSTR: p.Str(sc_.propid, v->text); break;
      case CEVT_BLOB: p.Blob(sc_.propid, v->bytes); break;
      default: break;
    }
  }

  CEOID Add(HANDLE h) {
    ModelRecord r;
    r.value = RandomValue();
    Props p;
    // The payload keeps every write non-empty even when the sort value is absent, because a write
    // with no values is refused.
    p.Str(PROPID_OF(0x7001, CEVT_LPWSTR), u"payload");
    Fill(p, r.value);
    r.oid = Write(h, p);
    records_.push_back(r);
    return r.oid;
  }

  void Change(HANDLE h, std::size_t i) {
    ModelRecord& r = records_[i];
    const std::optional<ModelValue> next = RandomValue();
    Props p;
    // An absent value removes the property; with propid 0 there is nothing to remove, so an
    // unrelated property is written to keep the write non-empty.
    if (next) Fill(p, next);
    else if (sc_.propid != 0) p.Delete(sc_.propid);
    else p.I4(PROPID_OF(0x7002, CEVT_I4), 1);
    ASSERT_EQ(Write(h, p, r.oid), r.oid);
    r.value = next;
  }

  void Remove(HANDLE h, std::size_t i) {
    ASSERT_TRUE(CeDeleteRecord(h, records_[i].oid));
    // The model drops the same index, so its records stay in step with the store.
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  std::vector<CEOID> Order() const { return ModelOrder(sc_, records_); }
  std::size_t size() const { return records_.size(); }
  std::mt19937& rng() { return rng_; }

 private:
  SortCase sc_;
  std::mt19937 rng_;
  std::vector<ModelRecord> records_;
};

// Checks every way of reaching the records against the expected order.
void ExpectOrder(HANDLE h, const std::vector<CEOID>& expected) {
  EXPECT_EQ(Walk(h), expected);

  std::vector<CEOID> backwards;
  // The walk goes backwards from the last record with Offset(-1) and must give the exact reverse
  // of the expected order.
  for (CEOID oid = Seek(h, CEDB_SEEK_END, 0); oid != 0; oid = Seek(h, CEDB_SEEK_CURRENT, Offset(-1)))
    backwards.push_back(oid);
  EXPECT_EQ(backwards, std::vector<CEOID>(expected.rbegin(), expected.rend()));

  for (std::size_t i = 0; i < expected.size(); ++i) {
    DWORD index = 0xFFFF;
    // 0xFFFF is set first, so the check fails if the seek never writes the index.
    ASSERT_EQ(Seek(h, CEDB_SEEK_BEGINNING, i, &index), expected[i]) << "position " << i;
    EXPECT_EQ(index, i);
  }
  // Identifier seeks from far away, so that the position is worked out.
  for (std::size_t i = 0; i < expected.size(); i += 7) {
    // Going to the end first means that each identifier seek starts away from its target.
    Seek(h, CEDB_SEEK_END, 0);
    DWORD index = 0xFFFF;
    ASSERT_EQ(Seek(h, CEDB_SEEK_CEOID, expected[i], &index), expected[i]);
    EXPECT_EQ(index, i);
  }
  SetLastError(0);
  // A position equal to the record count is one past the last record, so the seek fails with
  // ERROR_NO_MORE_ITEMS.
  EXPECT_EQ(Seek(h, CEDB_SEEK_BEGINNING, expected.size()), 0u);
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
}

class SortOrderTest : public StoreTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortOrderTest, EverySeekAgreesWithTheOrder) {
  const SortCase sc = GetParam();
  // propid 0 gives a database without sort orders, which is then opened with order 0.
  const CEOID db = sc.propid == 0 ? CreateDb(u"Model", {}) : CreateDb(u"Model", {{sc.propid, sc.flags}});
  ASSERT_NE(db, 0u);
  HANDLE h = Open(db, sc.propid);
  ASSERT_NE(h, 0u);
  // A fixed seed gives each case the same data on every run.
  OrderModel model(sc, 20240501);
  for (int i = 0; i < 250; ++i) ASSERT_NE(model.Add(h), 0u);
  {
    SCOPED_TRACE("after inserts");
    ExpectOrder(h, model.Order());
  }
  for (int i = 0; i < 60; ++i) model.Change(h, model.rng()() % model.size());
  // Sixty removals after 250 inserts leave 190 records for the second check.
  for (int i = 0; i < 60; ++i) model.Remove(h, model.rng()() % model.size());
  {
    SCOPED_TRACE("after changes and deletes");
    ExpectOrder(h, model.Order());
  }
  CloseHandle(h);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SortOrderTest,
    ::testing::Values(SortCase{"I4Ascending", PROPID_OF(1, CEVT_I4), 0},
                      SortCase{"I4Descending", PROPID_OF(1, CEVT_I4), CEDB_SORT_DESCENDING},
                      SortCase{"I2UnknownFirst", PROPID_OF(1, CEVT_I2), CEDB_SORT_UNKNOWNFIRST},
                      SortCase{"UI2Descending", PROPID_OF(1, CEVT_UI2), CEDB_SORT_DESCENDING},
                      SortCase{"UI4Ascending", PROPID_OF(1, CEVT_UI4), 0},
                      SortCase{"FileTimeDescending", PROPID_OF(1, CEVT_FILETIME), CEDB_SORT_DESCENDING},
                      SortCase{"DoubleAscending", PROPID_OF(1, CEVT_R8), 0},
                      SortCase{"TextCaseSensitive", PROPID_OF(1, CEVT_LPWSTR), 0},
                      SortCase{"TextCaseInsensitiveDescending", PROPID_OF(1, CEVT_LPWSTR),
                               CEDB_SORT_CASEINSENSITIVE | CEDB_SORT_DESCENDING},
                      SortCase{"TextDescendingUnknownFirst", PROPID_OF(1, CEVT_LPWSTR),
                               CEDB_SORT_DESCENDING | CEDB_SORT_UNKNOWNFIRST},
                      SortCase{"BlobAscending", PROPID_OF(1, CEVT_BLOB), 0},
                      SortCase{"IdentifierOrder", 0, 0}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

// Sums of the rank blocks must match the records, or positions drift.
std::int64_t BlockTotal(const std::filesystem::path& file, CEOID db, int slot) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  // os_blocks keeps counts per database and sort slot; total() yields 0.0 rather than NULL when no
  // rows match, so -1 comes back only when the statement fails.
  sqlite3_prepare_v2(raw, "SELECT total(count) FROM os_blocks WHERE db = ?1 AND slot = ?2", -1, &st, nullptr);
  sqlite3_bind_int64(st, 1, db);
  sqlite3_bind_int(st, 2, slot);
  const std::int64_t total = sqlite3_step(st) == SQLITE_ROW ? static_cast<std::int64_t>(sqlite3_column_double(st, 0)) : -1;
  sqlite3_finalize(st);
  sqlite3_close(raw);
  return total;
}

TEST_F(StoreTest, PositionsHoldWhileBlocksSplitAndMerge) {
  const SortCase sc{"Large", PROPID_OF(1, CEVT_I4), CEDB_SORT_DESCENDING};
  // The second sort order, on kText, fills slot 1, which must be kept up to date even though the
  // handle walks slot 0.
  const CEOID db = CreateDb(u"Large", {{sc.propid, sc.flags}, {kText, 0}});
  HANDLE h = Open(db, sc.propid);
  OrderModel model(sc, 7);
  for (int i = 0; i < 3000; ++i) ASSERT_NE(model.Add(h), 0u);
  EXPECT_EQ(BlockTotal(StoreFile(), db, 0), 3000);
  EXPECT_EQ(BlockTotal(StoreFile(), db, 1), 3000);

  auto check = [&]() {
    const std::vector<CEOID> expected = model.Order();
    EXPECT_EQ(Walk(h), expected);
    for (std::size_t i = 0; i < expected.size(); i += 37) {
      DWORD index = 0;
      ASSERT_EQ(Seek(h, CEDB_SEEK_BEGINNING, i, &index), expected[i]) << i;
      // Moving the cursor elsewhere first makes the identifier seek work out its position anew;
      // for example, i=37 with 3000 records moves to 293003 % 3000 = 2003.
      Seek(h, CEDB_SEEK_BEGINNING, (i * 7919) % expected.size());  // move away
      ASSERT_EQ(Seek(h, CEDB_SEEK_CEOID, expected[i], &index), expected[i]);
      EXPECT_EQ(index, i);
    }
    EXPECT_EQ(BlockTotal(StoreFile(), db, 0), static_cast<std::int64_t>(expected.size()));
  };
  check();
  // Five hundred changes reorder records within the same count; the removals that follow shrink
  // the database to 150, where blocks must merge.
  for (int i = 0; i < 500; ++i) model.Change(h, model.rng()() % model.size());
  check();
  while (model.size() > 150) model.Remove(h, model.rng()() % model.size());
  check();
  CloseHandle(h);
}

// A database whose records hold five properties, each a possible sort order.
class ManyOrders {
 public:
  static constexpr int kCount = 5;
  // Each property's values come from its own model seeded 1 to 5, while rng_ chooses which record
  // and which property change.
  ManyOrders()
      : cases_{SortCase{"number", PROPID_OF(1, CEVT_I4), 0},
               SortCase{"text", PROPID_OF(2, CEVT_LPWSTR), CEDB_SORT_CASEINSENSITIVE},
               SortCase{"when", PROPID_OF(3, CEVT_FILETIME), CEDB_SORT_DESCENDING},
               SortCase{"bytes", PROPID_OF(4, CEVT_BLOB), 0},
               SortCase{"short", PROPID_OF(5, CEVT_I2), CEDB_SORT_UNKNOWNFIRST}},
        models_{OrderModel(cases_[0], 1), OrderModel(cases_[1], 2), OrderModel(cases_[2], 3), OrderModel(cases_[3], 4),
                OrderModel(cases_[4], 5)} {}

  const SortCase& Case(int i) const { return cases_[i]; }

  CEOID Add(HANDLE h) {
    Record r;
    Props p;
    for (int i = 0; i < kCount; ++i) {
      // Every property is drawn on its own, so a record may lack any of the five.
      r.values[i] = models_[i].RandomValue();
      models_[i].Fill(p, r.values[i]);
    }
    p.Str(PROPID_OF(0x7001, CEVT_LPWSTR), u"payload");
    r.oid = Write(h, p);
    records_.push_back(r);
    return r.oid;
  }

  // Gives one property of a random record a new value (or removes it).
  void Change(HANDLE h) {
    Record& r = records_[rng_() % records_.size()];
    const int i = static_cast<int>(rng_() % kCount);
    r.values[i] = models_[i].RandomValue();
    Props p;
    if (r.values[i]) models_[i].Fill(p, r.values[i]);
    else p.Delete(cases_[i].propid);
    ASSERT_EQ(Write(h, p, r.oid), r.oid);
  }

  void Remove(HANDLE h) {
    const std::size_t at = rng_() % records_.size();
    ASSERT_TRUE(CeDeleteRecord(h, records_[at].oid));
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(at));
  }

  std::vector<CEOID> Order(int i) const {
    std::vector<ModelRecord> view;
    // Each record is projected onto property i and then sorted by the rules of case i.
    for (const Record& r : records_) view.push_back(ModelRecord{r.oid, r.values[i]});
    return ModelOrder(cases_[i], view);
  }

 private:
  struct Record {
    CEOID oid = 0;
    std::optional<ModelValue> values[kCount];
  };
  SortCase cases_[kCount];
  OrderModel models_[kCount];
  std::vector<Record> records_;
  std::mt19937 rng_{99};
};

TEST_F(StoreTest, SortOrdersComeBackUpToDateAfterOthersWereUsed) {
  ManyOrders data;
  const CEOID db = CreateDb(u"Many", {{data.Case(0).propid, data.Case(0).flags}});
  HANDLE h = Open(db);
  // Enough records that placing them anew rebuilds the index in one pass.
  for (int i = 0; i < 2100; ++i) ASSERT_NE(data.Add(h), 0u);
  CloseHandle(h);

  // Orders used before come back from their slot; five orders in four
  // slots make the one chosen longest ago give way.
  for (int round : {1, 0, 2, 3, 4, 1, 0, 3}) {
    SCOPED_TRACE(data.Case(round).name);
    CEDBASEINFO change;
    change.dwFlags = CEDB_VALIDSORTSPEC;
    change.wNumSortOrder = 1;
    change.rgSortSpecs[0] = {data.Case(round).propid, data.Case(round).flags};
    // Each change replaces the single sort order; no handle is open at this point, which a sort
    // change requires.
    ASSERT_TRUE(CeSetDatabaseInfo(db, &change));
    h = Open(db, data.Case(round).propid);
    ASSERT_NE(h, 0u);
    const std::vector<CEOID> expected = data.Order(round);
    EXPECT_EQ(Walk(h), expected);
    for (std::size_t i = 0; i < expected.size(); i += 97) {
      DWORD index = 0;
      ASSERT_EQ(Seek(h, CEDB_SEEK_BEGINNING, i, &index), expected[i]);
      // The identifier sought lies at (i * 31) % size, away from position i just reached, and its
      // reported index must match; for example, i=97 gives 3007 % size.
      EXPECT_EQ(Seek(h, CEDB_SEEK_CEOID, expected[(i * 31) % expected.size()], &index),
                expected[(i * 31) % expected.size()]);
      EXPECT_EQ(index, (i * 31) % expected.size());
    }
    // Changes made now must reach the orders not in use as well.
    for (int i = 0; i < 40; ++i) data.Change(h);
    for (int i = 0; i < 10; ++i) data.Remove(h);
    for (int i = 0; i < 10; ++i) ASSERT_NE(data.Add(h), 0u);
    CloseHandle(h);
  }
  // The last round was 3, so case 3's property is the order that remains.
  EXPECT_EQ(Info(db).wNumSortOrder, 1);
  EXPECT_EQ(Info(db).rgSortSpecs[0].propid, data.Case(3).propid);
  CEOID no_such = db;
  // no_such holds db, so the open goes by identifier; case 0's property is no longer a sort order,
  // so it fails.
  EXPECT_EQ(CeOpenDatabaseEx(&no_such, nullptr, data.Case(0).propid, 0, 0), 0u);  // no longer a sort order
}

class CursorTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    db_ = CreateDb(u"Cursor", {{kNumber, 0}, {kText, CEDB_SORT_CASEINSENSITIVE}});
    h_ = Open(db_, kNumber);
    // Numbers 0, 10, ..., 90 put recs_[k] at position k in the number order, leaving gaps where
    // later values such as 35 or 45 can slot in.
    for (int i = 0; i < 10; ++i) recs_.push_back(Add(i * 10));
  }
  void TearDown() override {
    CloseHandle(h_);
    StoreTest::TearDown();
  }
  CEOID Add(LONG number, std::u16string text = u"x", HANDLE via = 0) {
    Props p;
    p.I4(kNumber, number).Str(kText, text);
    // Writes through h_ unless another handle is given, so a test can make changes that h_'s
    // cursor did not make.
    return Write(via != 0 ? via : h_, p);
  }
  CEOID db_ = 0;
  HANDLE h_ = 0;
  std::vector<CEOID> recs_;
};

TEST_F(CursorTest, RelativeMovesStopAtTheEnds) {
  ASSERT_EQ(Seek(h_, CEDB_SEEK_BEGINNING, 9), recs_[9]);
  SetLastError(0);
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CURRENT, 1), 0u);  // SeekNext on the last record
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  CEOID got = 1;
  // After the failed step the cursor is past the last record: the read finds nothing, and one step
  // back lands on recs_[9] again.
  Read(h_, &got);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CURRENT, Offset(-1)), recs_[9]);
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CURRENT, Offset(-3)), recs_[6]);
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CURRENT, Offset(2)), recs_[8]);
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CURRENT, 0), recs_[8]);
  // From position 8, a move of -20 runs off the front and returns 0; the next step of +1 lands on
  // recs_[0], so the cursor stood before the first record.
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CURRENT, Offset(-20)), 0u);
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CURRENT, 1), recs_[0]);
  // A seek from the end counts back from the last record: 9 - 2 = 7.
  EXPECT_EQ(Seek(h_, CEDB_SEEK_END, 2), recs_[7]);
  // A failed absolute seek leaves the cursor where it was.
  EXPECT_EQ(Seek(h_, CEDB_SEEK_BEGINNING, 10), 0u);
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CEOID, 0xFFFFFF), 0u);
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CURRENT, 0), recs_[7]);
}

TEST_F(CursorTest, EqualValueSeeksWalkARunOfEqualValues) {
  const CEOID a = Add(35, u"Same");
  const CEOID b = Add(36, u"SAME");
  const CEOID c = Add(37, u"same");
  HANDLE by_text = Open(db_, kText);
  CEPROPVAL wanted;
  wanted.propid = kText;
  // "sAmE" matches all three of "Same", "SAME" and "same" under the case-insensitive order, and
  // ties go by identifier, so a, b and c come in the order they were written.
  wanted.val.lpwstr = const_cast<LPWSTR>(u"sAmE");
  // The value argument of Seek carries the address of the CEPROPVAL as an integer.
  const auto value = reinterpret_cast<std::uintptr_t>(&wanted);
  ASSERT_EQ(Seek(by_text, CEDB_SEEK_VALUEFIRSTEQUAL, value), a);
  EXPECT_EQ(Seek(by_text, CEDB_SEEK_VALUENEXTEQUAL, value), b);
  EXPECT_EQ(Seek(by_text, CEDB_SEEK_VALUENEXTEQUAL, value), c);
  EXPECT_EQ(Seek(by_text, CEDB_SEEK_VALUENEXTEQUAL, value), 0u);
  EXPECT_EQ(Seek(by_text, CEDB_SEEK_CURRENT, 0), c);  // stays on the last equal one

  wanted.val.lpwstr = const_cast<LPWSTR>(u"absent");
  EXPECT_EQ(Seek(by_text, CEDB_SEEK_VALUEFIRSTEQUAL, value), 0u);
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  CEPROPVAL other_property;
  other_property.propid = kNumber;
  // A value for a property that is not the handle's sort order is refused, as is a null value
  // below.
  EXPECT_EQ(Seek(by_text, CEDB_SEEK_VALUEFIRSTEQUAL, reinterpret_cast<std::uintptr_t>(&other_property)), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Seek(by_text, CEDB_SEEK_VALUEFIRSTEQUAL, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(by_text);

  // Walking down, the run starts at its highest identifier.
  const CEOID desc_db = CreateDb(u"Down", {{kNumber, CEDB_SORT_DESCENDING}});
  HANDLE down = Open(desc_db, kNumber);
  std::vector<CEOID> fives;
  for (int i = 0; i < 3; ++i) {
    Add(4, u"x", down);
    fives.push_back(Add(5, u"x", down));
    Add(6, u"x", down);
  }
  CEPROPVAL five;
  five.propid = kNumber;
  five.val.lVal = 5;
  const auto five_value = reinterpret_cast<std::uintptr_t>(&five);
  // Descending also reverses the ties by identifier, so among the three fives the last one written
  // comes first.
  EXPECT_EQ(Seek(down, CEDB_SEEK_VALUEFIRSTEQUAL, five_value), fives[2]);
  EXPECT_EQ(Seek(down, CEDB_SEEK_VALUENEXTEQUAL, five_value), fives[1]);
  EXPECT_EQ(Seek(down, CEDB_SEEK_VALUENEXTEQUAL, five_value), fives[0]);
  EXPECT_EQ(Seek(down, CEDB_SEEK_VALUENEXTEQUAL, five_value), 0u);
  CloseHandle(down);
}

TEST_F(CursorTest, CursorSeesWritesMadeThroughOtherHandles) {
  ASSERT_EQ(Seek(h_, CEDB_SEEK_BEGINNING, 4), recs_[4]);  // the window now holds the rest
  HANDLE other = Open(db_);
  const CEOID between = Add(45, u"x", other);  // right after the cursor
  const CEOID first = Add(-1, u"x", other);
  ASSERT_TRUE(CeDeleteRecord(other, recs_[5]));
  CloseHandle(other);
  // recs_[5] is gone and 45 follows 40, so the next steps give between and then recs_[6]; with
  // first at position 0 and between at 6, recs_[6] sits at index 7.
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CURRENT, 1), between);
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CURRENT, 1), recs_[6]);
  DWORD index = 0;
  EXPECT_EQ(Seek(h_, CEDB_SEEK_BEGINNING, 0, &index), first);
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CEOID, recs_[6], &index), recs_[6]);
  EXPECT_EQ(index, 7u);
}

TEST_F(CursorTest, ChangedValuesReadBackThroughAnotherHandlesCursor) {
  ASSERT_EQ(Seek(h_, CEDB_SEEK_BEGINNING, 0), recs_[0]);
  ASSERT_EQ(Read(h_, nullptr, {kText}).at(0).text, u"x");  // bytes now cached
  HANDLE other = Open(db_);
  Props p;
  p.Str(kText, u"changed");
  ASSERT_EQ(Write(other, p, recs_[0]), recs_[0]);
  CloseHandle(other);
  // The value cached by h_'s earlier read must not be served after another handle changes the
  // record.
  EXPECT_EQ(Read(h_, nullptr, {kText}).at(0).text, u"changed");
}

TEST_F(CursorTest, LongWalksGoOnWhenTheRecordUnderTheCursorIsDeletedElsewhere) {
  // Long walks fetch identifiers alone; the cursor must still find its way
  // on when its record, whose key it never read, disappears.
  for (int i = 10; i < 700; ++i) recs_.push_back(Add(i * 10));
  auto walk_to = [&](const std::vector<CEOID>& order, std::size_t n) {
    ASSERT_EQ(Seek(h_, CEDB_SEEK_BEGINNING, 0), order[0]);
    for (std::size_t i = 1; i <= n; ++i) ASSERT_EQ(Seek(h_, CEDB_SEEK_CURRENT, 1), order[i]);
  };
  HANDLE other = Open(db_);
  std::vector<CEOID> order = Walk(other);
  walk_to(order, 400);
  // The cursor stands on order[400]; deleting it and the record after it means the next step must
  // land on order[402], and the record with 15 lands near the front, behind the cursor.
  ASSERT_TRUE(CeDeleteRecord(other, order[400]));
  ASSERT_TRUE(CeDeleteRecord(other, order[401]));
  ASSERT_NE(Add(15, u"x", other), 0u);  // lands before the cursor: not visited now
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CURRENT, 1), order[402]);
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CURRENT, 1), order[403]);

  order = Walk(other);
  walk_to(order, 500);
  ASSERT_TRUE(CeDeleteRecord(other, order[500]));
  ASSERT_TRUE(CeDeleteRecord(other, order[499]));
  // The cursor stood on order[500]; with 500 and 499 both gone, one step back lands on 498 and a
  // step forward from there skips to 501.
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CURRENT, Offset(-1)), order[498]);
  EXPECT_EQ(Seek(h_, CEDB_SEEK_CURRENT, 1), order[501]);
  CloseHandle(other);
}

TEST_F(CursorTest, ANewHandleStandsOnTheFirstRecord) {
  HANDLE fresh = Open(db_, kNumber);
  CEOID got = 0;
  // A new handle reads the first record without any seek, and a step back from that start finds
  // nothing.
  Read(fresh, &got);
  EXPECT_EQ(got, recs_[0]);
  CloseHandle(fresh);
  fresh = Open(db_, kNumber);
  EXPECT_EQ(Seek(fresh, CEDB_SEEK_CURRENT, 0), recs_[0]);
  EXPECT_EQ(Seek(fresh, CEDB_SEEK_CURRENT, 1), recs_[1]);
  CloseHandle(fresh);
  fresh = Open(db_, kNumber);
  EXPECT_EQ(Seek(fresh, CEDB_SEEK_CURRENT, Offset(-1)), 0u);
  CloseHandle(fresh);
  HANDLE empty = Open(CreateDb(u"Empty", {}));
  // A handle on an empty database has no record to read and reports ERROR_NO_MORE_ITEMS.
  Read(empty, &got);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  CloseHandle(empty);
}

}  // namespace
}  // namespace objectstore_test
