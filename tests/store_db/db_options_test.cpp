// DbOptions and DbOptItem: the pick lists written on first use and read
// back list by list.
#include "store/db_options.h"

#include <algorithm>

#include "tests/store_db/db_fixture.h"

namespace store_db_test {
namespace {

using namespace options;

std::vector<DbOptItem*> Sorted(TSList<DbOptItem>& list) {
  std::vector<DbOptItem*> items;
  for (TSNode<DbOptItem>* n = list.first; n != nullptr; n = n->next) items.push_back(n->element);
  std::sort(items.begin(), items.end(), [](DbOptItem* a, DbOptItem* b) { return a->Compare(*b) < 0; });
  return items;
}

using DbOptionsTest = DbTest;

TEST_F(DbOptionsTest, FirstOpenWritesTheDefaultListsOnce) {
  DbOptions options;
  ASSERT_EQ(options.Open(0), 1);
  EXPECT_EQ(options.GetRecordCount(), 130u);
  CEDBASEINFO info;
  ASSERT_EQ(options.GetInfo(&info), 1);
  EXPECT_EQ(info.dwDbaseType, 32347u);
  ASSERT_EQ(info.wNumSortOrder, 2);
  EXPECT_EQ(info.rgSortSpecs[0].propid, kPropList);
  EXPECT_EQ(info.rgSortSpecs[1].propid, kPropReference);
  EXPECT_EQ(info.rgSortSpecs[0].dwFlags, CEDB_SORT_DESCENDING);
  options.CloseDb();

  DbOptions again;
  ASSERT_EQ(again.Open(0), 1);
  EXPECT_EQ(again.GetRecordCount(), 130u);
  again.CloseDb();
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DbOptionsTest, ListsReadBackWithTheirReferencesAndDefaults) {
  DbOptions options;
  ASSERT_EQ(options.Open(0), 1);
  struct Expected {
    ULONG list;
    std::size_t count;
    const char16_t* first;
    const char16_t* last;
  };
  const Expected lists[] = {
      {kListYesNo, 2, u"No", u"Yes"},            // by reference: No is 0, Yes is 1
      {kListOnOff, 2, u"Off", u"On"},
      {kListPriority, 3, u"Low", u"High"},
      {kListSensitivity, 4, u"Normal", u"Confidential"},
      {kListEntryType, 19, u"Conversation", u"Task response"},
      {kListStates, 53, u"Alabama", u"Wyoming"},
      {kListConditions, 28, u"Bent", u"Worn"},
      {kListDurations, 19, u"0 minutes", u"2 days"},
  };
  TSList<DbOptItem> list;
  for (const Expected& e : lists) {
    SCOPED_TRACE(e.list);
    EXPECT_EQ(options.Read(e.list, &list), 0);
    const std::vector<DbOptItem*> items = Sorted(list);
    ASSERT_EQ(items.size(), e.count);
    EXPECT_EQ(std::u16string(items.front()->GetStrValue()), e.first);
    EXPECT_EQ(std::u16string(items.back()->GetStrValue()), e.last);
    for (DbOptItem* item : items) EXPECT_EQ(item->GetPropID(), e.list);
  }
  // Priority in list order; "Ok" is the conditions' default.
  options.Read(kListPriority, &list);
  std::vector<DbOptItem*> items = Sorted(list);
  EXPECT_EQ(std::u16string(items[1]->GetStrValue()), u"Normal");
  options.Read(kListConditions, &list);
  for (DbOptItem* item : Sorted(list))
    EXPECT_EQ(item->IsDefault(), std::u16string(item->GetStrValue()) == u"Ok" ? 1 : 0);

  EXPECT_EQ(options.Read(0x0BAD0003, &list), 0);
  EXPECT_EQ(list.count, 0);
  list.RemoveAll();
  options.CloseDb();
}

TEST_F(DbOptionsTest, WriteAppendsEvenEqualRecords) {
  DbOptions options;
  ASSERT_EQ(options.Open(0), 1);
  TSList<DbOptItem> list;
  list.AddItem(new DbOptItem(kListPriority, u"Low", 0, 0));
  list.AddItem(new DbOptItem(kListPriority, u"Urgent", 3, 1));
  EXPECT_EQ(options.Write(&list), 1);
  list.RemoveAll();
  EXPECT_EQ(options.GetRecordCount(), 132u);
  options.Read(kListPriority, &list);
  EXPECT_EQ(list.count, 5);
  const std::vector<DbOptItem*> items = Sorted(list);
  EXPECT_EQ(std::u16string(items.back()->GetStrValue()), u"Urgent");
  EXPECT_EQ(items.back()->IsDefault(), 1);
  list.RemoveAll();
  TSList<DbOptItem> empty;
  EXPECT_EQ(options.Write(&empty), 0);
  options.CloseDb();
}

TEST(DbOptItemTest, ConstructionCopyAndCompare) {
  DbOptItem blank;
  EXPECT_EQ(blank.GetReference(), -1);
  EXPECT_EQ(blank.IsDefault(), 0);
  DbOptItem a(kListYesNo, u"Yes", 1, 0);
  DbOptItem b(kListYesNo, u"No", 0, 1);
  EXPECT_EQ(a.Compare(b), 1);
  EXPECT_EQ(b.Compare(a), -1);
  EXPECT_EQ(a.Compare(a), 0);
  DbOptItem c(b);
  EXPECT_EQ(std::u16string(c.GetStrValue()), u"No");
  EXPECT_EQ(c.IsDefault(), 1);
  c = a;
  EXPECT_EQ(c.GetReference(), 1);
  c.SetDafault(1);
  c.SetReference(7);
  EXPECT_EQ(c.IsDefault(), 1);
  EXPECT_EQ(c.GetReference(), 7);
}

}  // namespace
}  // namespace store_db_test
