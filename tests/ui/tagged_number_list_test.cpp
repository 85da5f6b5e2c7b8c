// TaggedNumberList: adding, finding, removing and clearing category
// numbers, and sorting them by category name without regard to case, with
// names from a lookup and from a real categories database.
#include "ui/tagged_number_list.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/base/roots.h"
#include "platform/base/message_box.h"
#include "platform/objectstore/objectstore.h"
#include "store/db_categories.h"
#include "tests/support/temp_root.h"

namespace {

// Walks the nodes from First through next into a vector, in list order.
std::vector<DWORD> Numbers(const TaggedNumberList& list) {
  std::vector<DWORD> out;
  for (const TaggedNumberList::Node* node = list.First(); node != nullptr; node = node->next)
    out.push_back(node->number);
  return out;
}

// The returned lookup reads names by reference, so the map must outlive its use; calls, when
// given, counts each call, and a number with no entry gives FALSE.
TaggedNumberList::NameLookup LookupIn(const std::map<DWORD, std::u16string>& names, int* calls = nullptr) {
  return [&names, calls](DWORD number, std::u16string* name) -> BOOL {
    if (calls != nullptr) ++*calls;
    const auto it = names.find(number);
    if (it == names.end()) return FALSE;
    *name = it->second;
    return TRUE;
  };
}

TEST(TaggedNumberListTest, AddFindRemoveAndClear) {
  TaggedNumberList list;
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_FALSE(list.Remove(1));
  // Duplicates are kept, and nodes stay in the order added.
  for (DWORD n : {10u, 20u, 30u, 20u, 40u}) list.Add(n);
  EXPECT_EQ(Numbers(list), (std::vector<DWORD>{10, 20, 30, 20, 40}));
  EXPECT_EQ(list.GetCount(), 5);
  ASSERT_NE(list.Find(30), nullptr);
  EXPECT_EQ(list.Find(30)->number, 30u);
  // The first 20 is the second node, not the fourth.
  EXPECT_EQ(list.Find(20), list.First()->next) << "the first node holding the number";
  EXPECT_EQ(list.Find(99), nullptr);
  EXPECT_FALSE(list.Contains(99));

  // Removing the first, a middle, a repeated and the last node; appending
  // afterwards must land at the new end.
  struct Step {
    DWORD remove;
    BOOL removed;
    std::vector<DWORD> after;
  };
  // Each removal takes only the first node holding the number: removing 20 from {20, 20, 40}
  // leaves {20, 40}; removing 40 leaves the single 20 as first and last node, and an unknown 99
  // returns FALSE and changes nothing.
  const Step steps[] = {
      {10, TRUE, {20, 30, 20, 40}}, {30, TRUE, {20, 20, 40}}, {20, TRUE, {20, 40}},
      {40, TRUE, {20}},             {99, FALSE, {20}},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(list.Remove(s.remove), s.removed) << s.remove;
    EXPECT_EQ(Numbers(list), s.after) << "after removing " << s.remove;
    EXPECT_EQ(list.GetCount(), static_cast<int>(s.after.size()));
  }
  // Add after removing the last node must link after 20, which checks that the end moved back.
  list.Add(50);
  EXPECT_EQ(Numbers(list), (std::vector<DWORD>{20, 50}));
  EXPECT_TRUE(list.Remove(20));
  EXPECT_TRUE(list.Remove(50));
  list.Add(60);  // the list was emptied by removals
  EXPECT_EQ(Numbers(list), (std::vector<DWORD>{60}));

  // Clear empties the list, and it can be filled again afterwards.
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Find(60), nullptr);
  list.Add(70);
  EXPECT_EQ(Numbers(list), (std::vector<DWORD>{70}));
}

TEST(TaggedNumberListTest, SortIgnoresCaseKeepsTiesAndPutsUnnamedLast) {
  // 80 and 90 get no name; 7 is not in the list, so its entry is not looked up by this sort.
  const std::map<DWORD, std::u16string> names = {
      {1, u"travel"}, {2, u"Business"}, {3, u"apple"}, {4, u"GOLF"}, {5, u"golf"}, {6, u"Zebra"}, {7, u"\u00e9cole"},
  };
  TaggedNumberList list;
  for (DWORD n : {1u, 5u, 90u, 6u, 2u, 4u, 80u, 3u}) list.Add(n);
  int calls = 0;
  // Expected order: apple (3), Business (2), golf (5), GOLF (4), travel (1), Zebra (6), then the
  // unnamed 90 and 80; 5 precedes 4 because equal names keep the order of addition, as the unnamed
  // ones do.
  list.SortByName(LookupIn(names, &calls));
  // An ordinal comparison would put "Business", "GOLF", "Zebra" before the
  // lower-case names.
  EXPECT_EQ(Numbers(list), (std::vector<DWORD>{3, 2, 5, 4, 1, 6, 90, 80}));
  // 8 calls for 8 nodes, so names are not fetched again for each comparison.
  EXPECT_EQ(calls, 8) << "each number looked up once";

  // The sorted list stays a sound list: appending goes to the end.
  list.Add(7);
  EXPECT_EQ(list.GetCount(), 9);
  // After sorting, 7 lands at the end, so the last node was updated by the sort.
  EXPECT_EQ(Numbers(list).back(), 7u);
  EXPECT_TRUE(list.Remove(80));
  list.Add(8);
  // 80 left from between 90 and 7, and 8 went after 7.
  EXPECT_EQ(Numbers(list), (std::vector<DWORD>{3, 2, 5, 4, 1, 6, 90, 7, 8}));
  // Non-ASCII letters are compared through the system's case mapping too.
  const std::map<DWORD, std::u16string> accented = {{1, u"\u00c9t\u00e9"}, {2, u"\u00e9T\u00c9"}, {3, u"zoo"}};
  TaggedNumberList words;
  for (DWORD n : {2u, 3u, 1u}) words.Add(n);
  // "Été" and "éTÉ" are equal ignoring case, so 2 keeps its place before 1, and both follow "zoo".
  words.SortByName(LookupIn(accented));
  EXPECT_EQ(Numbers(words), (std::vector<DWORD>{3, 2, 1})) << "equal ignoring case keeps the order; z before É";
}

// A fresh device whose categories database holds the seeded categories.
class TaggedNumberCategoriesTest : public ::testing::Test {
 protected:
  // The store is bound before the categories database opens, and TearDown closes the database
  // before unbinding the store; the responder answers OK to any message box and counts it, so a
  // test can check none appeared.
  void SetUp() override {
    roots::SetDeviceRoot(root_.path());
    ASSERT_TRUE(objectstore::BindStoreFile(roots::DeviceStoreFile(root_.path())));
    Testing::SetMessageBoxResponder([this](const MessageBoxRequest&) {
      ++boxes_;
      return IDOK;
    });
    // Open returns 1 on success.
    ASSERT_EQ(cats_.Open(categories::kPropName, 0), 1);
  }
  void TearDown() override {
    cats_.CloseDb();
    Testing::SetMessageBoxResponder({});
    objectstore::UnbindStore();
  }
  CEOID Named(LPCWSTR name) {
    const CEOID oid = cats_.FindByName(name);
    // A name not in the database gives 0 and fails here; only the name's length is printed.
    EXPECT_NE(oid, 0u) << std::u16string(name).size();
    return oid;
  }

  testing_support::TempRoot root_;
  DbCategories cats_;
  int boxes_ = 0;
};

TEST_F(TaggedNumberCategoriesTest, SortsByTheCategoryNamesOfTheDatabase) {
  for (LPCWSTR name : {u"apple", u"ZEBRA", u"mango", u"bUSINESS trip"}) ASSERT_EQ(cats_.AddCategory(name), 1);
  // These five names are not added by the test, so they come from the seeded categories.
  const CEOID business = Named(u"Business");
  const CEOID family = Named(u"Family");
  const CEOID holiday = Named(u"Holiday");
  const CEOID personal = Named(u"Personal");
  const CEOID travel = Named(u"Travel");
  const CEOID apple = Named(u"apple");
  const CEOID zebra = Named(u"ZEBRA");
  const CEOID mango = Named(u"mango");
  const CEOID trip = Named(u"bUSINESS trip");
  // An id 100000 past an existing record, with no record of its own.
  const CEOID gone = Named(u"Holiday") + 100000;  // no such record

  TaggedNumberList list;
  for (CEOID n : {zebra, travel, gone, mango, business, trip, personal, apple, family, holiday}) list.Add(n);
  list.SortByCategoryName(cats_);
  // Names compare without case, "Business" before "bUSINESS trip" as its shorter prefix, and gone,
  // with no name, goes last.
  EXPECT_EQ(Numbers(list),
            (std::vector<DWORD>{apple, business, trip, family, holiday, mango, personal, travel, zebra, gone}));

  // Renaming a category moves its number at the next sort.
  ASSERT_EQ(cats_.RenameCategory(zebra, u"aardvark"), 1);
  list.SortByCategoryName(cats_);
  EXPECT_EQ(Numbers(list).front(), zebra);
  // Neither the sorts nor the rename showed a message box.
  EXPECT_EQ(boxes_, 0);
}

TEST_F(TaggedNumberCategoriesTest, SortWithAClosedDatabaseKeepsTheOrder) {
  const CEOID travel = Named(u"Travel");
  const CEOID business = Named(u"Business");
  TaggedNumberList list;
  list.Add(travel);
  list.Add(business);
  cats_.CloseDb();
  // With the database closed no name is found, so every number counts as unnamed and the order of
  // addition stays.
  list.SortByCategoryName(cats_);
  EXPECT_EQ(Numbers(list), (std::vector<DWORD>{travel, business}));
}

}  // namespace
