/*
 * Exercises the journal provider's entry points ObjectNotify, GetObjTypeInfo and InitObjType on
 * top of DevsyncTest, which starts a run for partner 1 before each test. From the case tables, an
 * entry's change flags read as bits: 1 belongs to partner 1, 2 to partner 2, and 4 is a pending
 * mark. Most cases add a fresh entry, set its flags, build a notice with RecordNotice, and then
 * check the returned BOOL, the changed and deleted counts, and the flags left behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/devsync/devsync_fixture.h"

namespace devsync_test {
namespace {

class ProviderTest : public DevsyncTest {
 protected:
  // Fills only the flags, the object oid, the record type and the journal as parent; tests that
  // need poid set it afterwards.
  OBJNOTIFY RecordNotice(CEOID oid, UINT flags) {
    OBJNOTIFY n;
    n.uFlags = flags;
    n.oidObject = oid;
    n.oidInfo.wObjType = OBJTYPE_RECORD;
    n.oidInfo.infRecord.oidParent = JournalOid();
    return n;
  }
};

// Partner 1 is served (the fixture's run).
TEST_F(ProviderTest, ChangeNotifications) {
  // An entry without partner 1's bit is still accepted. With ONF_CHANGED it reports nothing, and
  // with ONF_RECORD alone it reports one deletion.
  struct Case {
    const char* name;
    DWORD flags_before;
    UINT notice;
    BOOL result;
    UINT changed;
    UINT deleted;
    DWORD flags_after;
  } cases[] = {
      {"changed for this partner", 3, ONF_RECORD | ONF_CHANGED, TRUE, 1, 0, 3},
      {"pending mark cleared when sent", 7, ONF_RECORD | ONF_CHANGED, TRUE, 1, 0, 3},
      {"changed only for the other partner", 2, ONF_RECORD | ONF_CHANGED, TRUE, 0, 0, 2},
      {"record flag alone, not changed here", 2, ONF_RECORD, TRUE, 0, 1, 2},
      {"neither record nor clear-change", 3, ONF_CHANGED, FALSE, 0, 0, 3},
  };
  // Worked case: flags 7 with a change notice count as one change, poid points at the entry, and
  // the stored flags drop to 3, clearing only the pending bit 4.
  for (const Case& c : cases) {
    const CEOID oid = AddEntry(EntrySpec{});
    SetFlagsOf(oid, c.flags_before);
    OBJNOTIFY n = RecordNotice(oid, c.notice);
    EXPECT_EQ(ObjectNotify(&n), c.result) << c.name;
    EXPECT_EQ(n.cOidChg, c.changed) << c.name;
    EXPECT_EQ(n.cOidDel, c.deleted) << c.name;
    // poid is examined only for accepted notices.
    if (c.result) {
      ASSERT_NE(n.poid, nullptr) << c.name;
      EXPECT_EQ(*n.poid, oid) << c.name;
    }
    EXPECT_EQ(FlagsOf(oid), c.flags_after) << c.name;
  }
}

// A clear-change notification names its entry through the identifier
// pointer; the object identifier may name another entry, which is left alone.
TEST_F(ProviderTest, ClearChangeNotifications) {
  struct Case {
    const char* name;
    DWORD flags_before;
    bool object_names_another_entry;
    BOOL result;
    DWORD flags_after;
  } cases[] = {
      {"this partner's bit cleared", 3, false, FALSE, 2},
      {"only the pending mark cleared", 7, false, TRUE, 3},
      {"nothing to clear", 2, false, FALSE, 2},
      {"bit cleared on the pointed entry", 3, true, FALSE, 2},
      {"pending mark cleared on the pointed entry", 7, true, TRUE, 3},
  };
  // The clear-change result is TRUE only when the pending mark was set (7 becomes 3); clearing
  // partner 1's bit alone (3 becomes 2) reports FALSE.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CEOID oid = AddEntry(EntrySpec{});
    SetFlagsOf(oid, c.flags_before);
    const CEOID other = AddEntry(EntrySpec{});
    SetFlagsOf(other, c.flags_before);
    CEOID target = oid;
    OBJNOTIFY n = RecordNotice(c.object_names_another_entry ? other : oid, ONF_RECORD | ONF_CLEAR_CHANGE);
    n.poid = &target;
    EXPECT_EQ(ObjectNotify(&n), c.result);
    EXPECT_EQ(FlagsOf(oid), c.flags_after);
    // The entry named only by oidObject keeps its flags, which shows the provider acts on *poid.
    EXPECT_EQ(FlagsOf(other), c.flags_before);
  }
}

TEST_F(ProviderTest, DeletionsAndOtherDatabases) {
  // 424242 is an oid no test entry has, yet the deletion is counted once.
  OBJNOTIFY deleted = RecordNotice(424242, ONF_RECORD | ONF_DELETED);
  EXPECT_EQ(ObjectNotify(&deleted), TRUE);  // the entry is not read
  EXPECT_EQ(deleted.cOidDel, 1u);
  EXPECT_EQ(deleted.cOidChg, 0u);

  const CEOID oid = AddEntry(EntrySpec{});
  OBJNOTIFY other = RecordNotice(oid, ONF_RECORD | ONF_CHANGED);
  // A parent one past the journal oid places the record in another database, which the provider
  // refuses.
  other.oidInfo.infRecord.oidParent = JournalOid() + 1;
  EXPECT_EQ(ObjectNotify(&other), FALSE);
  OBJNOTIFY database = RecordNotice(oid, ONF_RECORD | ONF_CHANGED);
  database.oidInfo.wObjType = OBJTYPE_DATABASE;
  EXPECT_EQ(ObjectNotify(&database), FALSE);
  OBJNOTIFY missing = RecordNotice(999999, ONF_RECORD | ONF_CHANGED);
  EXPECT_EQ(ObjectNotify(&missing), FALSE);  // an entry that cannot be read
  EXPECT_EQ(ObjectNotify(nullptr), FALSE);
}

TEST_F(ProviderTest, TheOtherPartnerClearsItsOwnBit) {
  // Ends the fixture's partner-1 run and drops its handler before restarting as partner 2;
  // handler_ then holds the new handler for TearDown to release.
  InitObjType(nullptr, nullptr, 0);
  handler_->Release();
  handler_ = nullptr;
  ASSERT_TRUE(InitObjType(const_cast<LPWSTR>(u"Journal"), &handler_, 2));
  const CEOID oid = AddEntry(EntrySpec{});
  CEOID target = oid;
  OBJNOTIFY n = RecordNotice(oid, ONF_RECORD | ONF_CLEAR_CHANGE);
  n.poid = &target;
  EXPECT_EQ(ObjectNotify(&n), FALSE);
  // AddEntry left flags 3. Partner 2 clears only bit 2, leaving 1, and reports FALSE because no
  // pending mark was set.
  EXPECT_EQ(FlagsOf(oid), 1u);
}

TEST_F(ProviderTest, ObjectTypeInformation) {
  AddEntry(EntrySpec{});
  AddEntry(EntrySpec{});
  OBJTYPEINFO info;
  ASSERT_EQ(GetObjTypeInfo(&info), TRUE);
  EXPECT_EQ(std::u16string(info.szName), u"Journal");
  EXPECT_EQ(info.cObjects, 2u);
  // Size and last change are the store's own figures for the journal.
  CEOIDINFO journal;
  ASSERT_TRUE(CeOidGetInfo(JournalOid(), &journal));
  ASSERT_NE(journal.infDatabase.dwSize, 0u);
  EXPECT_EQ(info.cbAllObj, journal.infDatabase.dwSize);
  // The nonzero checks keep the equalities below from passing on two unset values.
  ASSERT_NE(FileTimeToTicks(journal.infDatabase.ftLastModified), 0u);
  EXPECT_EQ(FileTimeToTicks(info.ftLastModified), FileTimeToTicks(journal.infDatabase.ftLastModified));
  EXPECT_EQ(GetObjTypeInfo(nullptr), FALSE);
}

TEST_F(ProviderTest, EndingARunAndStartingWithoutCategories) {
  // Ending the fixture's run up front lets this test start and end a second run of its own.
  EXPECT_EQ(InitObjType(nullptr, nullptr, 0), TRUE);
  IReplObjHandler* second = nullptr;
  ASSERT_EQ(InitObjType(const_cast<LPWSTR>(u"Journal"), &second, 1), TRUE);
  second->Release();
  EXPECT_EQ(InitObjType(nullptr, nullptr, 0), TRUE);  // the run lets go of the categories
  // Without the system's categories database the run does not start.
  CEOID categories = 0;
  HANDLE h = CeOpenDatabaseEx(&categories, u"\\Categories Database", 0, 0, 0);
  ASSERT_NE(h, 0u);
  CloseHandle(h);
  // With the categories database deleted, the next start fails. InitObjType returns FALSE, nulls
  // the out-parameter (seeded non-null to prove it), and raises a box that lands in boxes_.
  ASSERT_TRUE(CeDeleteDatabase(categories));
  IReplObjHandler* none = reinterpret_cast<IReplObjHandler*>(1);
  EXPECT_EQ(InitObjType(const_cast<LPWSTR>(u"Journal"), &none, 1), FALSE);
  EXPECT_EQ(none, nullptr);
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.back().caption, u"CE Database Error");
}

}  // namespace
}  // namespace devsync_test
