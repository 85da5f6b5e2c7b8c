// DbCategories, DbCats and DbCItem over the device's categories database.
#include "store/db_categories.h"

#include "platform/objectstore/local_alloc.h"
#include "store/db_cats.h"
#include "tests/store_db/db_fixture.h"

namespace store_db_test {
namespace {

using namespace categories;

// Each test opens the categories database sorted on kPropName over the fresh store that DbTest
// binds, and closes it again before DbTest unbinds that store.
class DbCategoriesTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A failed ASSERT in SetUp stops the test before its body runs, so no test body uses a
    // database that did not open.
    ASSERT_EQ(cats_.Open(kPropName, 0), 1);
  }
  void TearDown() override {
    // The close comes before DbTest::TearDown so that the database is shut while its store is
    // still bound.
    cats_.CloseDb();
    DbTest::TearDown();
  }
  // Reads a 16-bit property of a record; -99 when absent.
  int Short(CEOID rec, CEPROPID id) {
    // ReadRecord reads whichever record the seek landed on, so the seek must succeed first;
    // SeekOid returns the id it reached.
    EXPECT_EQ(cats_.SeekOid(rec), rec);
    WORD count = 1;
    LPBYTE buffer = nullptr;
    // Only the one id passed in is read. The call allocates the buffer, which is why LocalFree
    // runs before returning.
    const CEOID read = cats_.ReadRecord(&count, &id, &buffer);
    const auto* v = reinterpret_cast<const CEPROPVAL*>(buffer);
    // The || short-circuits, so v is only read when a record came back. -99 can't be confused with
    // any count these tests write.
    const int out = read == 0 || (v->wFlags & CEDB_PROPNOTFOUND) != 0 ? -99 : v->val.iVal;
    LocalFree(buffer);
    return out;
  }
  // Returns 0 when the add did not leave a record under that name.
  CEOID AddNamed(LPCWSTR name) {
    EXPECT_EQ(cats_.AddCategory(name), 1);
    return cats_.FindByName(name);
  }
  DbCategories cats_;
};

TEST_F(DbCategoriesTest, AddShowsAHiddenCategoryAndLeavesAVisibleOne) {
  const CEOID rec = AddNamed(u"Golf");
  ASSERT_NE(rec, 0u);
  // A new category starts visible, with zero uses for this program and for each program slot in
  // kPropOtherUses.
  EXPECT_EQ(Short(rec, kPropVisible), 1);
  EXPECT_EQ(Short(rec, kPropJournalUses), 0);
  for (CEPROPID other : kPropOtherUses) EXPECT_EQ(Short(rec, other), 0);
  const DWORD count = cats_.GetRecordCount();

  // Adding a visible name again returns 0, and the record count checked next shows that no record
  // was added.
  EXPECT_EQ(cats_.AddCategory(u"golf"), 0);  // visible already (names ignore case)
  EXPECT_EQ(cats_.GetRecordCount(), count);
  ASSERT_EQ(cats_.Hide(rec), 1);
  EXPECT_EQ(cats_.IsHidden(rec), 1);
  // Adding the name of a hidden category returns 1 and unhides that same record. The count stays
  // unchanged, so no second "Golf" is written.
  EXPECT_EQ(cats_.AddCategory(u"Golf"), 1);
  EXPECT_EQ(cats_.IsHidden(rec), 0);
  EXPECT_EQ(cats_.GetRecordCount(), count);
}

TEST_F(DbCategoriesTest, NextNumberFillsTheFirstGap) {
  // Start from a database numbered 0, 1 and 3.
  std::vector<CEOID> all;
  // All ids are gathered before any delete, so the walk runs over a database that the deletions
  // are not changing.
  for (CEOID rec = cats_.SeekFirst(); rec != 0; rec = cats_.SeekNext()) all.push_back(rec);
  for (CEOID rec : all) ASSERT_EQ(cats_.DeleteRecord(rec), 1);
  for (SHORT n : {0, 1, 3}) {
    CEPROPVAL v[2];
    v[0].propid = kPropName;
    // Builds the names "n0", "n1" and "n3" from the digit.
    const std::u16string name = u"n" + std::u16string(1, char16_t(u'0' + n));
    v[0].val.lpwstr = const_cast<LPWSTR>(name.c_str());
    v[1].propid = kPropNumber;
    v[1].val.iVal = n;
    // Record id 0 asks WriteRecord to create a record; it returns the new id, or 0 on failure.
    ASSERT_NE(cats_.WriteRecord(0, 2, v), 0u);
  }
  // NextNumber returns the lowest unused number: with 0, 1 and 3 taken it is 2. Once "Gap" takes
  // 2, numbers 0 to 3 are all used, so the next is 4.
  EXPECT_EQ(cats_.NextNumber(), 2);
  const CEOID added = AddNamed(u"Gap");
  EXPECT_EQ(Short(added, kPropNumber), 2);
  EXPECT_EQ(cats_.NextNumber(), 4);
}

TEST_F(DbCategoriesTest, UseCounts) {
  const CEOID rec = AddNamed(u"Counted");
  // A category that never carried this program's count.
  CEPROPVAL v;
  v.propid = kPropJournalUses;
  // CEDB_PROPDELETE strips the property, so the record looks like one created without this
  // program's count.
  v.wFlags = CEDB_PROPDELETE;
  ASSERT_NE(cats_.WriteRecord(rec, 1, &v), 0u);
  ASSERT_EQ(Short(rec, kPropJournalUses), -99);
  // Incrementing a missing count creates it at 1.
  EXPECT_EQ(cats_.IncrementUse(rec), 1);
  EXPECT_EQ(Short(rec, kPropJournalUses), 1);
  // The count goes 1 to 2, and the decrement brings it back to 1.
  EXPECT_EQ(cats_.IncrementUse(rec), 1);
  EXPECT_EQ(cats_.DecrementUse(rec), 1);
  EXPECT_EQ(Short(rec, kPropJournalUses), 1);
  EXPECT_EQ(cats_.DecrementUse(rec), 1);
  EXPECT_EQ(cats_.DecrementUse(rec), 1);  // 0 stays 0, and is written
  EXPECT_EQ(Short(rec, kPropJournalUses), 0);
  // An id that no record holds makes IncrementUse return 0.
  EXPECT_EQ(cats_.IncrementUse(0x7FFFFFF0), 0);

  const CEOID other = AddNamed(u"Another");
  cats_.IncrementUse(rec);
  cats_.IncrementUse(other);
  // Every record that holds the count (the two new ones) is reset.
  EXPECT_EQ(cats_.ResetUses(), 2);
  EXPECT_EQ(Short(rec, kPropJournalUses), 0);
  EXPECT_EQ(Short(other, kPropJournalUses), 0);
}

TEST_F(DbCategoriesTest, DeleteHidesWhatAnyProgramStillCounts) {
  const CEOID ours = AddNamed(u"Ours");
  cats_.IncrementUse(ours);
  EXPECT_EQ(cats_.InUse(ours), 1);
  // The category still has one use, so deleting it hides the record instead of removing it.
  ASSERT_EQ(cats_.DeleteCategory(ours), 1);
  EXPECT_EQ(cats_.IsHidden(ours), 1);

  const CEOID theirs = AddNamed(u"Theirs");
  EXPECT_EQ(cats_.InUse(theirs), 0);
  CEPROPVAL v;
  // The count of 3 goes in the second other-program slot; InUse reads those slots as well as this
  // program's own count.
  v.propid = kPropOtherUses[1];
  v.val.iVal = 3;
  cats_.WriteRecord(theirs, 1, &v);
  EXPECT_EQ(cats_.InUse(theirs), 1);

  const CEOID unused = AddNamed(u"Unused");
  // With no uses anywhere, the record is really removed: the seek returns 0 and the name no longer
  // resolves.
  ASSERT_EQ(cats_.DeleteCategory(unused), 1);
  EXPECT_EQ(cats_.SeekOid(unused), 0u);
  EXPECT_EQ(cats_.FindByName(u"Unused"), 0u);
}

TEST_F(DbCategoriesTest, RenameOffersAHiddenNamesake) {
  const CEOID hidden = AddNamed(u"Hidden");
  cats_.Hide(hidden);
  const CEOID rec = AddNamed(u"Work");
  // The fixture's responder hands answer_ back as the user's choice in any message box.
  answer_ = IDNO;
  // "HIDDEN" matches "Hidden" without regard to case, so the user is asked. Answering No still
  // returns 1, and the namesake stays hidden.
  EXPECT_EQ(cats_.RenameCategory(rec, u"HIDDEN"), 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text,
            u"A category with the name that you have selected already exists but is hidden.\r\n\r\n"
            u"Would you like to un-hide it?");
  EXPECT_EQ(boxes_[0].caption, u"Category?");
  EXPECT_EQ(boxes_[0].flags & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(boxes_[0].flags & MB_ICONMASK, MB_ICONQUESTION);
  EXPECT_EQ(cats_.IsHidden(hidden), 1);
  answer_ = IDYES;
  // Answering Yes unhides the namesake, and rec keeps its old name, as the next lines check.
  EXPECT_EQ(cats_.RenameCategory(rec, u"Hidden"), 1);
  EXPECT_EQ(cats_.IsHidden(hidden), 0);
  WCHAR name[32];
  ASSERT_EQ(cats_.GetName(rec, name, 32), 1);
  EXPECT_EQ(std::u16string(name), u"Work");  // left as it was

  // Cleared so that the final check covers only the plain renames that follow.
  boxes_.clear();
  EXPECT_EQ(cats_.RenameCategory(rec, u"Office"), 1);
  ASSERT_EQ(cats_.GetName(rec, name, 32), 1);
  EXPECT_EQ(std::u16string(name), u"Office");
  // Renaming an id that no record holds returns 0.
  EXPECT_EQ(cats_.RenameCategory(0x7FFFFFF0, u"Nowhere"), 0);
  // A buffer of 4 characters holds 3 plus the terminator: "Office" becomes "Off".
  ASSERT_EQ(cats_.GetName(rec, name, 4), 1);  // cut to fit
  EXPECT_EQ(std::u16string(name), u"Off");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DbCategoriesTest, OpenWithoutTheDatabaseReportsIt) {
  const CEOID db = cats_.GetOid();
  cats_.CloseDb();
  // The fixture's handle is closed first, so the database can be deleted while nothing has it
  // open.
  ASSERT_TRUE(CeDeleteDatabase(db));
  DbCategories missing;
  // Open does not recreate the categories database. It returns 0 and shows one error box.
  EXPECT_EQ(missing.Open(kPropName, 0), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  // The expected text is the error code, the operation number 37 and the module path, put together
  // by DatabaseErrorText.
  EXPECT_EQ(boxes_[0].text, DatabaseErrorText(ERROR_FILE_NOT_FOUND, 37, u"store\\db_categories.cpp"));
  EXPECT_EQ(boxes_[0].caption, u"CE Database Error");
}

TEST_F(DbCategoriesTest, CatsReadAndWriteItemLists) {
  DbCats cats;
  ASSERT_EQ(cats.Open(0), 1);
  TSList<DbCItem> list;
  // Initialize fills the list with the items of a category; the first item carries the name.
  ASSERT_EQ(cats.Initialize(&list), 1);
  list.first->element->SetStrValue(u"Written");
  const CEOID rec = cats.Write(0, &list);
  ASSERT_NE(rec, 0u);
  // RemoveAll frees the items, so the lookup below depends only on the stored record.
  list.RemoveAll();
  EXPECT_EQ(cats.FindByName(u"written"), rec);

  TSList<DbCItem> back;
  cats.Initialize(&back);
  ASSERT_EQ(cats.Read(rec, &back), rec);
  EXPECT_EQ(std::u16string(back.first->element->GetStrValue()), u"Written");
  back.RemoveAll();
  TSList<DbCItem> empty;
  // An empty list writes no record, and a null list reads nothing; both return 0.
  EXPECT_EQ(cats.Write(0, &empty), 0u);
  EXPECT_EQ(cats.Read(rec, nullptr), 0u);
  cats.CloseDb();
}

TEST(DbCItemTest, EqualityAndCompareUseTheSecondName) {
  DbCItem a(kPropName);
  // A fresh DbCItem reports item type 1 and control type 0.
  EXPECT_EQ(a.GetItemType(), 1);
  EXPECT_EQ(a.GetCtrlType(), 0);
  EXPECT_EQ(a.GetPropID(), kPropName);
  DbCItem b(kPropName);
  // Compare works on the match name. Neither item has one here, which gives 0.
  EXPECT_EQ(a.Compare(b), 0);  // neither has a second name
  a.SetMatchName(u"Business");
  b.SetMatchName(u"BUSINESS");
  // The comparison does not ignore case: "Business" against "BUSINESS" gives 1.
  EXPECT_EQ(a.Compare(b), 1);
  a.SetRecordOid(5);
  b.SetRecordOid(6);
  // Equality depends on the record id: 5 against 6 is unequal, and 5 against 5 is equal.
  EXPECT_FALSE(a == b);
  b.SetRecordOid(5);
  EXPECT_TRUE(a == b);
  // A copy keeps the match name as well as the record id.
  DbCItem c(a);
  EXPECT_TRUE(c == a);
  EXPECT_EQ(std::u16string(c.GetMatchName()), u"Business");
}

}  // namespace
}  // namespace store_db_test
