// DbJournal, DbJItem and DbAItem: the entry schema, entries read and
// written as item lists, change flags, and opening a journal sorted by any
// field.
#include "store/db_journal.h"

#include "store/db_aitem.h"
#include "store/journal_schema.h"
#include "tests/store_db/db_fixture.h"

namespace store_db_test {
namespace {

using namespace journal;

// Returns the first item with the property id and, when control is 0 or more, that control type.
// Date and Time share kPropDate, so the control type is what tells them apart. Returns nullptr
// when nothing matches.
DbJItem* Find(TSList<DbJItem>& list, CEPROPID id, int control = -1) {
  for (TSNode<DbJItem>* n = list.first; n != nullptr; n = n->next)
    if (n->element->GetPropID() == id && (control < 0 || n->element->GetCtrlType() == control)) return n->element;
  return nullptr;
}

class DbJournalTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // Open creates the Journal database on first use, as OpenCreatesTheDatabaseOnce checks.
    ASSERT_EQ(journal_.Open(0), 1);
  }
  void TearDown() override {
    journal_.CloseDb();
    DbTest::TearDown();
  }
  DbJournal journal_;
};

TEST_F(DbJournalTest, SchemaItemsInListOrder) {
  struct Expected {
    const char16_t* label;
    CEPROPID id;
    int control;
    WORD flags;
  };
  // Each row gives an item's label, property id, control type and flag bits, in list order. Date
  // and Time share one property id and differ only in control type and flags.
  const Expected expected[] = {
      {u"Subject", 0x0066001F, 5, 1},     {u"Date", 0x00650040, 3, 1},     {u"Time", 0x00650040, 4, 0},
      {u"Priority", 0x006B0002, 6, 1},    {u"Sensitivity", 0x006C0002, 6, 1}, {u"Duration", 0x006D0040, 5, 1},
      {u"Type", 0x00690002, 6, 1},        {u"Company", 0x006F001F, 1, 1},  {u"Categories", 0x00680041, 2, 0},
      {u"Contacts", 0x006E0041, 2, 0},    {u"Body", 0x00670041, 2, 0},
  };
  TSList<DbJItem> list;
  // Initialize returns how many items it added: eleven, one per row of expected.
  ASSERT_EQ(journal_.Initialize(&list), 11);
  TSNode<DbJItem>* node = list.first;
  for (const Expected& e : expected) {
    ASSERT_NE(node, nullptr);
    const DbJItem& item = *node->element;
    // The label is narrowed one char16_t at a time, which keeps these ASCII labels readable in the
    // trace.
    SCOPED_TRACE(std::string(e.label, e.label + std::char_traits<char16_t>::length(e.label)));
    EXPECT_EQ(std::u16string(item.GetLabel()), e.label);
    EXPECT_EQ(item.GetPropID(), e.id);
    EXPECT_EQ(item.GetCtrlType(), e.control);
    // A mask of 0xFFFF makes IsFlag return every flag bit the item has set.
    EXPECT_EQ(item.IsFlag(0xFFFF), e.flags);
    EXPECT_EQ(item.GetItemType(), 1);
    EXPECT_EQ(item.GetTab(), 0);
    EXPECT_EQ(item.GetOptPropID(), 0u);
    // Each item's default is the empty-value text for its control type.
    EXPECT_EQ(std::u16string(item.GetDefault()), EmptyValueText(e.control));
    node = node->next;
  }
  // RemoveAll returns 1 here, after freeing all eleven items.
  EXPECT_EQ(list.RemoveAll(), 1);
}

TEST_F(DbJournalTest, EntryWithOnlyASubjectLeavesTheOtherFieldsAtTheirStart) {
  CEPROPVAL subject;
  subject.propid = kPropSubject;
  subject.val.lpwstr = const_cast<LPWSTR>(u"Only this");
  // Written straight through WriteRecord, with no item list, so only the subject property exists.
  const CEOID rec = journal_.WriteRecord(0, 1, &subject);
  TSList<DbJItem> list;
  // Read builds the full item list even so. Properties that are missing keep their starting
  // values: -1 for the short fields and 0 ticks for the date and time.
  ASSERT_EQ(journal_.Read(rec, &list), rec);
  EXPECT_EQ(std::u16string(Find(list, kPropSubject)->GetStrValue()), u"Only this");
  EXPECT_EQ(Find(list, kPropPriority)->GetShort(), -1);
  EXPECT_EQ(Find(list, kPropSensitivity)->GetShort(), -1);
  EXPECT_EQ(Find(list, kPropType)->GetShort(), -1);
  EXPECT_EQ(FileTimeToTicks(Find(list, kPropDate, kCtrlDate)->GetFileTime()), 0u);
  EXPECT_EQ(FileTimeToTicks(Find(list, kPropDate, kCtrlTime)->GetFileTime()), 0u);
  list.RemoveAll();
}

TEST_F(DbJournalTest, WriteThenReadAnEntry) {
  TSList<DbJItem> list;
  journal_.Initialize(&list);
  Find(list, kPropSubject)->SetStrValue(u"Budget meeting");
  // The date is set on the Date item but read back at 366 through the Time item; both map onto the
  // single kPropDate property.
  Find(list, kPropDate, kCtrlDate)->SetFileTime(TicksToFileTime(133500000000000000ull));
  Find(list, kPropPriority)->SetShort(2);
  Find(list, kPropDuration)->SetFileTime(TicksToFileTime(36000000000ull));
  Find(list, kPropCompany)->SetStrValue(u"Tessaly");
  const BYTE note[] = {1, 2, 3, 4};
  // CEBLOB takes the byte count first and then the pointer; these four bytes are checked again
  // after the read.
  CEBLOB body{sizeof(note), const_cast<BYTE*>(note)};
  Find(list, kPropBody)->SetBlob(&body);
  const CEOID rec = journal_.Write(0, &list);
  ASSERT_NE(rec, 0u);
  list.RemoveAll();

  // Every item but Time went in: ten properties.
  ASSERT_EQ(journal_.SeekOid(rec), rec);
  // A null id list makes ReadRecord return every property of the record, and count reports how
  // many came back.
  WORD count = 0;
  LPBYTE buffer = nullptr;
  ASSERT_EQ(journal_.ReadRecord(&count, nullptr, &buffer), rec);
  EXPECT_EQ(count, 10);
  LocalFree(buffer);

  TSList<DbJItem> back;
  ASSERT_EQ(journal_.Read(rec, &back), rec);
  EXPECT_EQ(std::u16string(Find(back, kPropSubject)->GetStrValue()), u"Budget meeting");
  EXPECT_EQ(FileTimeToTicks(Find(back, kPropDate, kCtrlTime)->GetFileTime()), 133500000000000000ull);
  EXPECT_EQ(Find(back, kPropPriority)->GetShort(), 2);
  EXPECT_EQ(Find(back, kPropSensitivity)->GetShort(), -1);  // written as -1, read as -1
  EXPECT_EQ(FileTimeToTicks(Find(back, kPropDuration)->GetFileTime()), 36000000000ull);
  ASSERT_EQ(Find(back, kPropBody)->GetBlob()->dwCount, 4u);
  EXPECT_EQ(Find(back, kPropBody)->GetBlob()->lpb[3], 4);
  back.RemoveAll();

  TSList<DbJItem> empty;
  // An empty list creates no record, a null list reads nothing, and an id that no record holds
  // reads nothing; each returns 0.
  EXPECT_EQ(journal_.Write(0, &empty), 0u);
  EXPECT_EQ(journal_.Read(rec, nullptr), 0u);
  EXPECT_EQ(journal_.Read(0x7FFFFFF0, &empty), 0u);
  empty.RemoveAll();
}

TEST_F(DbJournalTest, ChangeFlags) {
  CEPROPVAL subject;
  subject.propid = kPropSubject;
  subject.val.lpwstr = const_cast<LPWSTR>(u"x");
  const CEOID rec = journal_.WriteRecord(0, 1, &subject);
  // Starting at 99 shows that the 0 checked below is written by GetFlags, not left over.
  DWORD flags = 99;
  EXPECT_EQ(journal_.GetFlags(rec, &flags), rec);
  EXPECT_EQ(flags, 0u);  // never written
  // 0x12345 loses bit 16 and becomes 0x2345; the two partner flags supply the remaining bits of
  // 0x2347.
  EXPECT_EQ(journal_.SetFlags(rec, 0x12345 | kChangedForPartner1 | kChangedForPartner2), rec);
  EXPECT_EQ(journal_.GetFlags(rec, &flags), rec);
  EXPECT_EQ(flags, 0x2347u);  // low 16 bits only
  // Flags on an id that no record holds fail with 0 and show no box, as the boxes_ check confirms.
  EXPECT_EQ(journal_.SetFlags(0x7FFFFFF0, 3), 0u);
  EXPECT_EQ(journal_.GetFlags(0x7FFFFFF0, &flags), 0u);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DbJournalTest, OpenFindsTheSortOrderTheUserChose) {
  const SORTORDERSPEC by_company{kPropCompany, 0};
  // Sorts by company with dwFlags 0, that is, ascending; the change persists in the database once
  // it is closed.
  ASSERT_EQ(journal_.ChangeSort(&by_company, 1), 1);
  journal_.CloseDb();
  boxes_.clear();
  DbJournal again;
  ASSERT_EQ(again.Open(0), 1);  // after eight silent failures
  // None of the failed attempts showed a message box.
  EXPECT_TRUE(boxes_.empty());
  SORTORDERSPEC orders[CEDB_MAXSORTORDER];
  // GetSortOrders fills an array sized for CEDB_MAXSORTORDER; the first entry is the company order
  // set above.
  ASSERT_EQ(again.GetSortOrders(orders), 1);
  EXPECT_EQ(orders[0].propid, kPropCompany);
  again.CloseDb();
}

TEST_F(DbJournalTest, OpenCreatesTheDatabaseOnce) {
  CEDBASEINFO info;
  ASSERT_EQ(journal_.GetInfo(&info), 1);
  EXPECT_EQ(std::u16string(info.szDbaseName), u"Journal");
  // On creation the database gets type 12347 and one sort order, on date and descending.
  EXPECT_EQ(info.dwDbaseType, 12347u);
  ASSERT_EQ(info.wNumSortOrder, 1);
  EXPECT_EQ(info.rgSortSpecs[0].propid, kPropDate);
  EXPECT_EQ(info.rgSortSpecs[0].dwFlags, CEDB_SORT_DESCENDING);
  const CEOID oid = journal_.GetOid();
  DbJournal second;
  ASSERT_EQ(second.Open(0), 1);
  // A second Open finds the existing database, with the same id, rather than creating another.
  EXPECT_EQ(second.GetOid(), oid);
  second.CloseDb();
}

TEST(DbJItemTest, DefaultsFlagsAndEquality) {
  DbJItem date(0, kPropDate, u"Date", kCtrlDate, kItemSortable, 0, nullptr);
  DbJItem time(0, kPropDate, u"Time", kCtrlTime, 0, 0, u"");
  // An empty default on a date item is replaced by "<No Date>"; a non-empty default is kept as
  // given.
  date.SetDefault(u"");
  EXPECT_EQ(std::u16string(date.GetDefault()), u"<No Date>");
  date.SetDefault(u"today");
  EXPECT_EQ(std::u16string(date.GetDefault()), u"today");
  EXPECT_FALSE(date == time);
  // Equality ignores the first argument, the label and the flags. The time item differs in control
  // type as well, and does not match.
  EXPECT_TRUE(date == DbJItem(1, kPropDate, u"Other", kCtrlDate, 0, 0, nullptr));
  EXPECT_NE(date.IsFlag(kItemSortable), 0);
  EXPECT_EQ(time.IsFlag(kItemSortable), 0);
  time.SetFlag(kItemExportChosen);
  EXPECT_EQ(time.IsFlag(kItemExportChosen), kItemExportChosen);
  time.DelFlag(kItemExportChosen);
  EXPECT_EQ(time.IsFlag(0xFFFF), 0);
  // SetLabel returns the label it has just stored.
  EXPECT_EQ(std::u16string(time.SetLabel(u"When")), u"When");

  DbJItem copy(date);
  EXPECT_EQ(std::u16string(copy.GetLabel()), u"Date");
  EXPECT_EQ(std::u16string(copy.GetDefault()), u"today");
  // Assignment carries over the control type and the changed label.
  copy = time;
  EXPECT_EQ(copy.GetCtrlType(), kCtrlTime);
  EXPECT_EQ(std::u16string(copy.GetLabel()), u"When");
}

TEST(DbJItemTest, NumericItemsStartAtMinusOneForTheirType) {
  // The low word of each property id selects the value type. Each such item starts at -1 read
  // through the getter of that type, or at all bits set for the unsigned ones; the file time
  // starts at 0 ticks.
  EXPECT_EQ(DbJItem(0, 0x00010002, u"", 0, 0, 0, nullptr).GetShort(), -1);
  EXPECT_EQ(DbJItem(0, 0x00010003, u"", 0, 0, 0, nullptr).GetLong(), -1);
  EXPECT_EQ(DbJItem(0, 0x00010005, u"", 0, 0, 0, nullptr).GetDouble(), -1.0);
  EXPECT_EQ(DbJItem(0, 0x00010012, u"", 0, 0, 0, nullptr).GetUShort(), 0xFFFF);
  EXPECT_EQ(DbJItem(0, 0x00010013, u"", 0, 0, 0, nullptr).GetULong(), 0xFFFFFFFFu);
  EXPECT_EQ(FileTimeToTicks(DbJItem(0, 0x00010040, u"", 0, 0, 0, nullptr).GetFileTime()), 0u);
}

TEST(DbAItemTest, EqualityNeedsBothNamesPresent) {
  DbAItem a;
  // A blank DbAItem reports item type 0 and contact id 0.
  EXPECT_EQ(a.GetItemType(), 0);
  EXPECT_EQ(a.GetContactOid(), 0);
  a.SetFileAs(u"Smith, Ann");
  a.SetCompany(u"Tessaly");
  a.SetContactOid(42);
  DbAItem b(a);
  b.SetFileAs(u"SMITH, ANN");
  // The file-as names match without regard to case, but the contact ids must also agree, as the
  // next check shows.
  EXPECT_TRUE(a == b);
  b.SetContactOid(43);
  EXPECT_FALSE(a == b);
  DbAItem no_company;
  no_company.SetFileAs(u"Smith, Ann");
  no_company.SetContactOid(42);
  DbAItem also_none(no_company);
  EXPECT_FALSE(no_company == also_none);  // an absent company never matches
  DbAItem assigned;
  assigned = a;
  EXPECT_TRUE(assigned == a);
}

}  // namespace
}  // namespace store_db_test
