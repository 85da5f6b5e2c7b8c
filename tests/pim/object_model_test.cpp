// The object model as its callers use it: logon, folders, counts, 1-based
// items, items by identifier, saving, sorting.
#include <gtest/gtest.h>

#include "platform/com/activation.h"
#include "platform/objectstore/objectstore.h"
#include "platform/pim/pim_display.h"
#include "tests/pim/pim_fixture.h"

namespace pim_testing {
namespace {

using Names = std::vector<std::u16string>;

// Uses its own application object rather than the fixture's app_, which is already logged on.
// AddContact goes through app_, so the record exists, but fresh cannot reach it before its own
// Logon.
TEST_F(PimTest, CallsFailUntilLogonAndAfterLogoff) {
  ComPtr<IPOutlookApp> fresh;
  ASSERT_EQ(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, fresh.OutVoid()),
            S_OK);
  ComPtr<IFolder> folder;
  ComPtr<IUnknown> item;
  EXPECT_EQ(fresh->GetDefaultFolder(olFolderContacts, folder.Out()), E_FAIL);
  EXPECT_FALSE(folder);
  const CEOID oid = AddContact(u"Early");
  EXPECT_EQ(fresh->GetItemFromOid(oid, item.Out()), E_FAIL);
  EXPECT_FALSE(item);

  ASSERT_EQ(fresh->Logon(0), S_OK);
  EXPECT_EQ(fresh->Logon(0), S_OK);  // again: still one session
  ASSERT_EQ(fresh->GetDefaultFolder(olFolderContacts, folder.Out()), S_OK);
  ComPtr<IPOutlookItemCollection> items;
  ASSERT_EQ(folder->get_Items(items.Out()), S_OK);
  ASSERT_EQ(fresh->GetItemFromOid(oid, item.Out()), S_OK);
  ComPtr<IContact> contact = item.As<IContact>(IID_IContact);
  ASSERT_TRUE(contact);

  // After Logoff, objects obtained earlier (collection, folder, item) fail their store calls with
  // E_FAIL.
  ASSERT_EQ(fresh->Logoff(), S_OK);
  int count = -1;
  EXPECT_EQ(items->get_Count(&count), E_FAIL);
  EXPECT_EQ(folder->get_Items(items.Out()), E_FAIL);
  EXPECT_EQ(contact->Save(), E_FAIL);
  // The item still answers with the values it was read with.
  EXPECT_EQ(Get(contact.get(), &IContact::get_FileAs), u"Early");
}

// SetUp's Logon already ran, so the three databases must exist. Contacts get a first sort order on
// a string property that is compared case-insensitively.
TEST_F(PimTest, LogonCreatesTheDatabasesWithContactsOrderedByFileAsIgnoringCase) {
  for (const char16_t* name : {u"Contacts Database", u"Appointments Database", u"Tasks Database"}) {
    CEOID oid = 0;
    // Opening with oid 0 and a name looks the database up by name and fills in oid. A zero handle
    // means it does not exist.
    const HANDLE h = CeOpenDatabaseEx(&oid, name, 0, 0, 0);
    ASSERT_NE(h, 0u) << "missing database";
    CloseHandle(h);
  }
  CEOID oid = 0;
  const HANDLE h = CeOpenDatabaseEx(&oid, u"Contacts Database", 0, 0, 0);
  CloseHandle(h);
  CEOIDINFO info;
  ASSERT_TRUE(CeOidGetInfo(oid, &info));
  ASSERT_GE(info.infDatabase.wNumSortOrder, 1);
  EXPECT_EQ(info.infDatabase.rgSortSpecs[0].propid, PROPID_OF(0x0101, CEVT_LPWSTR));
  EXPECT_EQ(info.infDatabase.rgSortSpecs[0].dwFlags, CEDB_SORT_CASEINSENSITIVE);
}

// Adding to each default folder yields an item that answers IPimItem and exactly one of the three
// kind interfaces.
TEST_F(PimTest, DefaultFoldersHoldTheirKindAndOtherNumbersAreRefused) {
  struct Case {
    int folder;
    const IID* iid;
  };
  for (const Case& c : {Case{olFolderContacts, &IID_IContact}, Case{olFolderCalendar, &IID_IAppointment},
                        Case{olFolderTasks, &IID_ITask}}) {
    ComPtr<IUnknown> item;
    ASSERT_EQ(Items(c.folder)->Add(item.Out()), S_OK);
    EXPECT_TRUE(item.As<IUnknown>(*c.iid)) << "folder " << c.folder;
    EXPECT_TRUE(item.As<IPimItem>(IID_IPimItem));
    int kinds = 0;
    for (const IID* iid : {&IID_IContact, &IID_IAppointment, &IID_ITask}) kinds += item.As<IUnknown>(*iid) ? 1 : 0;
    EXPECT_EQ(kinds, 1) << "an item answers for one kind only";
  }
  // Folder numbers other than the three default folders give E_INVALIDARG and leave the out
  // pointer null.
  for (int folder : {0, 6, 11, 12, 14, -1}) {
    ComPtr<IFolder> f;
    EXPECT_EQ(app_->GetDefaultFolder(folder, f.Out()), E_INVALIDARG) << folder;
    EXPECT_FALSE(f);
  }
}

// Valid indexes run from 1 to the count, here 4. "alpha" sorts before "ALPHA two" because,
// ignoring case, it is a prefix of it.
TEST_F(PimTest, ItemsAreOneBasedInFileAsOrderIgnoringCase) {
  AddContact(u"charlie");
  AddContact(u"Bravo");
  AddContact(u"alpha");
  AddContact(u"ALPHA two");
  ComPtr<IPOutlookItemCollection> items = Items(olFolderContacts);
  EXPECT_EQ(FileAsOf(items.get()), (Names{u"alpha", u"ALPHA two", u"Bravo", u"charlie"}));
  ComPtr<IUnknown> item;
  EXPECT_EQ(items->Item(0, item.Out()), E_INVALIDARG);
  EXPECT_FALSE(item);
  EXPECT_EQ(items->Item(5, item.Out()), E_INVALIDARG);
  EXPECT_EQ(items->Item(-3, item.Out()), E_INVALIDARG);
}

// A collection fetched before the changes still sees later adds and deletes, so it reads the store
// on each call rather than keeping a copy.
TEST_F(PimTest, AFoldersCollectionFollowsLaterChanges) {
  ComPtr<IPOutlookItemCollection> items = Items(olFolderContacts);
  int count = -1;
  ASSERT_EQ(items->get_Count(&count), S_OK);
  EXPECT_EQ(count, 0);
  const CEOID first = AddContact(u"Mia");
  AddContact(u"Lou");
  ASSERT_EQ(items->get_Count(&count), S_OK);
  EXPECT_EQ(count, 2);
  ComPtr<IUnknown> item;
  ASSERT_EQ(app_->GetItemFromOid(first, item.Out()), S_OK);
  ASSERT_EQ(item.As<IPimItem>(IID_IPimItem)->Delete(), S_OK);
  EXPECT_EQ(FileAsOf(items.get()), (Names{u"Lou"}));
}

// Pads to three digits so that text order matches number order. For example, 7 gives "Contact 007"
// and 123 gives "Contact 123". The result is only right for 0 to 999.
std::u16string Numbered(int n) {
  std::u16string digits;
  for (int d : {n / 100, n / 10 % 10, n % 10}) digits.push_back(static_cast<char16_t>(u'0' + d));
  return u"Contact " + digits;
}

TEST_F(PimTest, IndexedAccessFindsEveryPositionOfALongList) {
  // More contacts than any window the store keeps, added out of order.
  constexpr int kCount = 400;
  // 7919 shares no factor with 400, so (i * 7919) % 400 yields each of 0..399 exactly once in
  // scrambled order: i=1 gives 319, and i=2 gives 238.
  for (int i = 0; i < kCount; ++i) AddContact(Numbered((i * 7919) % kCount));
  ComPtr<IPOutlookItemCollection> items = Items(olFolderContacts);
  int count = 0;
  ASSERT_EQ(items->get_Count(&count), S_OK);
  ASSERT_EQ(count, kCount);
  // The picker's pattern: the last page, the middle, the start, back again.
  for (int index : {371, 400, 399, 200, 1, 2, 30, 31, 372}) {
    ComPtr<IUnknown> item;
    ASSERT_EQ(items->Item(index, item.Out()), S_OK) << index;
    EXPECT_EQ(Get(item.As<IContact>(IID_IContact).get(), &IContact::get_FileAs), Numbered(index - 1)) << index;
  }
  // TRUE sorts descending, so index k now holds number 400-k: 1 gives "Contact 399" and 400 gives
  // "Contact 000".
  ASSERT_EQ(items->Sort(Text(u"FileAs"), TRUE), S_OK);
  for (int index : {1, 400, 30}) {
    ComPtr<IUnknown> item;
    ASSERT_EQ(items->Item(index, item.Out()), S_OK) << index;
    EXPECT_EQ(Get(item.As<IContact>(IID_IContact).get(), &IContact::get_FileAs), Numbered(kCount - index)) << index;
  }
}

TEST_F(PimTest, SortOrdersAFoldersItemsByAKeptOrderOnly) {
  // The arguments are file-as, company and job title.
  AddContact(u"Ann", u"Zeta", u"b");
  AddContact(u"Bob", u"alpha", u"a");
  AddContact(u"Cid", u"Mu", u"c");
  ComPtr<IPOutlookItemCollection> items = Items(olFolderContacts);
  // Ascending by company, ignoring case: alpha (Bob), Mu (Cid), Zeta (Ann).
  ASSERT_EQ(items->Sort(Text(u"CompanyName"), FALSE), S_OK);
  EXPECT_EQ(FileAsOf(items.get()), (Names{u"Bob", u"Cid", u"Ann"}));
  // The property name is matched after trimming spaces and brackets, and also ignoring case, as
  // "fileas" shows.
  ASSERT_EQ(items->Sort(Text(u" [CompanyName] "), TRUE), S_OK);
  EXPECT_EQ(FileAsOf(items.get()), (Names{u"Ann", u"Cid", u"Bob"}));
  ASSERT_EQ(items->Sort(Text(u"fileas"), TRUE), S_OK);
  EXPECT_EQ(FileAsOf(items.get()), (Names{u"Cid", u"Bob", u"Ann"}));
  // No kept order for JobTitle, and no such property at all.
  EXPECT_EQ(items->Sort(Text(u"JobTitle"), FALSE), E_INVALIDARG);
  EXPECT_EQ(items->Sort(Text(u"Shoe size"), FALSE), E_INVALIDARG);
  // The refused Sort calls kept the previous descending FileAs order.
  EXPECT_EQ(FileAsOf(items.get()), (Names{u"Cid", u"Bob", u"Ann"}));
}

TEST_F(PimTest, GetItemFromOidAnswersForEachKind) {
  const CEOID contact = AddContact(u"Smith, John", u"Acme");
  const CEOID appointment = AddAppointment(u"Review", MakeDate(2024, 5, 1, 10, 30), MakeDate(2024, 5, 1, 11, 0));
  // The arguments are subject, start, due and complete.
  const CEOID task = AddTask(u"Report", MakeDate(2024, 6, 1), MakeDate(2024, 6, 3, 17, 0), true);

  ComPtr<IUnknown> item;
  ASSERT_EQ(app_->GetItemFromOid(contact, item.Out()), S_OK);
  ComPtr<IContact> c = item.As<IContact>(IID_IContact);
  ASSERT_TRUE(c);
  EXPECT_FALSE(item.As<IUnknown>(IID_IAppointment));
  EXPECT_EQ(Get(c.get(), &IContact::get_FileAs), u"Smith, John");
  EXPECT_EQ(Get(c.get(), &IContact::get_CompanyName), u"Acme");

  ASSERT_EQ(app_->GetItemFromOid(appointment, item.Out()), S_OK);
  ComPtr<IAppointment> a = item.As<IAppointment>(IID_IAppointment);
  ASSERT_TRUE(a);
  EXPECT_FALSE(item.As<IUnknown>(IID_ITask));
  DATE start = 0, end = 0;
  ASSERT_EQ(a->get_Start(&start), S_OK);
  ASSERT_EQ(a->get_End(&end), S_OK);
  EXPECT_EQ(start, MakeDate(2024, 5, 1, 10, 30));
  EXPECT_EQ(end, MakeDate(2024, 5, 1, 11, 0));
  EXPECT_EQ(Get(a.get(), &IAppointment::get_Subject), u"Review");

  ASSERT_EQ(app_->GetItemFromOid(task, item.Out()), S_OK);
  ComPtr<ITask> t = item.As<ITask>(IID_ITask);
  ASSERT_TRUE(t);
  EXPECT_FALSE(item.As<IUnknown>(IID_IContact));
  DATE due = 0;
  BOOL complete = FALSE;
  ASSERT_EQ(t->get_DueDate(&due), S_OK);
  ASSERT_EQ(t->get_Complete(&complete), S_OK);
  EXPECT_EQ(due, MakeDate(2024, 6, 3, 17, 0));
  EXPECT_TRUE(complete);
  EXPECT_EQ(Get(t.get(), &ITask::get_Subject), u"Report");
}

// Covers a deleted record, a record of another database, that database's own identifier, and a
// number naming nothing. All give E_FAIL, while 0 or a null out pointer give E_INVALIDARG.
TEST_F(PimTest, GetItemFromOidRefusesWhatIsNoPimItem) {
  const CEOID deleted = AddContact(u"Gone");
  ComPtr<IUnknown> item;
  ASSERT_EQ(app_->GetItemFromOid(deleted, item.Out()), S_OK);
  ASSERT_EQ(item.As<IPimItem>(IID_IPimItem)->Delete(), S_OK);

  // A record of another database.
  CEDBASEINFO info;
  // CEDB_VALIDNAME makes CeCreateDatabaseEx use szDbaseName.
  info.dwFlags = CEDB_VALIDNAME;
  const std::u16string name = u"Other";
  std::copy(name.begin(), name.end(), info.szDbaseName);
  CEOID other_db = CeCreateDatabaseEx(&info);
  ASSERT_NE(other_db, 0u);
  // Opening by identifier, with a null name, uses the oid returned by CeCreateDatabaseEx.
  const HANDLE h = CeOpenDatabaseEx(&other_db, nullptr, 0, 0, 0);
  CEPROPVAL value;
  value.propid = PROPID_OF(0x0101, CEVT_LPWSTR);
  value.val.lpwstr = const_cast<LPWSTR>(u"Not a contact");
  // The record carries the same string property id as the contacts sort order, so only its
  // database tells it apart from a contact.
  const CEOID foreign = CeWriteRecordProps(h, 0, 1, &value);
  ASSERT_NE(foreign, 0u);
  CloseHandle(h);

  for (CEOID oid : {deleted, foreign, other_db, CEOID{0x7FFFFFF0}}) {
    EXPECT_EQ(app_->GetItemFromOid(oid, item.Out()), E_FAIL) << oid;
    EXPECT_FALSE(item);
  }
  EXPECT_EQ(app_->GetItemFromOid(0, item.Out()), E_INVALIDARG);
  EXPECT_EQ(app_->GetItemFromOid(deleted, nullptr), E_INVALIDARG);
}

// A new item reports oid 0 until its first Save assigns one.
TEST_F(PimTest, ContactRoundTripsEveryProperty) {
  ComPtr<IUnknown> item;
  ASSERT_EQ(Items(olFolderContacts)->Add(item.Out()), S_OK);
  ComPtr<IContact> c = item.As<IContact>(IID_IContact);
  CEOID oid = 1;
  ASSERT_EQ(c->get_Oid(&oid), S_OK);
  EXPECT_EQ(oid, 0u) << "unsaved";
  struct Field {
    HRESULT (IContact::*put)(BSTR);
    HRESULT (IContact::*get)(BSTR*);
    std::u16string value;
  };
  const Field fields[] = {
      {&IContact::put_FileAs, &IContact::get_FileAs, u"Öberg, Åsa"},
      {&IContact::put_FirstName, &IContact::get_FirstName, u"Åsa"},
      {&IContact::put_LastName, &IContact::get_LastName, u"Öberg"},
      {&IContact::put_CompanyName, &IContact::get_CompanyName, u"Nord \"AB\""},
      {&IContact::put_JobTitle, &IContact::get_JobTitle, u"Chief"},
      {&IContact::put_Email1Address, &IContact::get_Email1Address, u"asa@nord.example"},
      {&IContact::put_BusinessTelephoneNumber, &IContact::get_BusinessTelephoneNumber, u"+46 1"},
      {&IContact::put_MobileTelephoneNumber, &IContact::get_MobileTelephoneNumber, u"+46 2"},
      {&IContact::put_HomeTelephoneNumber, &IContact::get_HomeTelephoneNumber, u"+46 3"},
  };
  // Calls each setter through its member pointer, wrapping the value in Text.
  for (const Field& f : fields) ASSERT_EQ((c.get()->*f.put)(Text(f.value)), S_OK);
  ASSERT_EQ(c->Save(), S_OK);
  ASSERT_EQ(c->get_Oid(&oid), S_OK);
  ASSERT_NE(oid, 0u);

  ComPtr<IUnknown> again;
  ASSERT_EQ(app_->GetItemFromOid(oid, again.Out()), S_OK);
  ComPtr<IContact> read = again.As<IContact>(IID_IContact);
  for (const Field& f : fields) EXPECT_EQ(Get(read.get(), f.get), f.value);

  // A second save changes the same record; a null text empties a field.
  ASSERT_EQ(read->put_CompanyName(nullptr), S_OK);
  ASSERT_EQ(read->Save(), S_OK);
  CEOID same = 0;
  read->get_Oid(&same);
  EXPECT_EQ(same, oid);
  int count = 0;
  Items(olFolderContacts)->get_Count(&count);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(app_->GetItemFromOid(oid, again.Out()), S_OK);
  EXPECT_EQ(Get(again.As<IContact>(IID_IContact).get(), &IContact::get_CompanyName), u"");
}

// After Delete the item reports oid 0. Deleting it again, or deleting a never-saved item, gives
// E_FAIL.
TEST_F(PimTest, DeleteForgetsTheRecordAndASecondDeleteFails) {
  const CEOID oid = AddContact(u"Temp");
  ComPtr<IUnknown> item;
  ASSERT_EQ(app_->GetItemFromOid(oid, item.Out()), S_OK);
  ComPtr<IPimItem> pim_item = item.As<IPimItem>(IID_IPimItem);
  ASSERT_EQ(pim_item->Delete(), S_OK);
  CEOID after = 1;
  pim_item->get_Oid(&after);
  EXPECT_EQ(after, 0u);
  EXPECT_EQ(pim_item->Delete(), E_FAIL);
  ComPtr<IUnknown> unsaved;
  ASSERT_EQ(Items(olFolderContacts)->Add(unsaved.Out()), S_OK);
  EXPECT_EQ(unsaved.As<IPimItem>(IID_IPimItem)->Delete(), E_FAIL);
}

// Two item objects for one record: after one deletes it, saving the other fails and does not
// recreate the record, so the count is 0.
TEST_F(PimTest, SavingAnItemDeletedElsewhereFails) {
  const CEOID oid = AddContact(u"Shared");
  ComPtr<IUnknown> mine, theirs;
  ASSERT_EQ(app_->GetItemFromOid(oid, mine.Out()), S_OK);
  ASSERT_EQ(app_->GetItemFromOid(oid, theirs.Out()), S_OK);
  ASSERT_EQ(theirs.As<IPimItem>(IID_IPimItem)->Delete(), S_OK);
  EXPECT_EQ(mine.As<IPimItem>(IID_IPimItem)->Save(), E_FAIL);
  int count = -1;
  Items(olFolderContacts)->get_Count(&count);
  EXPECT_EQ(count, 0);
}

// A new task's due date reads as kPimNoDate. Saving kPimNoDate after a real date removes the
// stored value.
TEST_F(PimTest, DatesWithoutAValueReadAsNoDateAndOutOfRangeDatesAreRefused) {
  ComPtr<IUnknown> item;
  ASSERT_EQ(Items(olFolderTasks)->Add(item.Out()), S_OK);
  ComPtr<ITask> t = item.As<ITask>(IID_ITask);
  DATE due = 0;
  ASSERT_EQ(t->get_DueDate(&due), S_OK);
  EXPECT_EQ(due, kPimNoDate);
  EXPECT_EQ(t->put_DueDate(-700000.0), E_INVALIDARG);  // before 1601
  EXPECT_EQ(t->put_DueDate(3000000.0), E_INVALIDARG);  // after 9999
  ASSERT_EQ(t->put_DueDate(MakeDate(2030, 1, 2)), S_OK);
  ASSERT_EQ(t->Save(), S_OK);
  ASSERT_EQ(t->put_DueDate(kPimNoDate), S_OK);
  ASSERT_EQ(t->Save(), S_OK);
  CEOID oid = 0;
  t->get_Oid(&oid);
  ASSERT_EQ(app_->GetItemFromOid(oid, item.Out()), S_OK);
  ASSERT_EQ(item.As<ITask>(IID_ITask)->get_DueDate(&due), S_OK);
  EXPECT_EQ(due, kPimNoDate) << "storing no date removes it";
}

// The observer receives each Display call's kind, identifier and card text. The card shows only
// non-empty fields as "Label: value" lines, and task dates use "YYYY-MM-DD hh:mm".
TEST_F(PimTest, DisplayShowsTheItemsCard) {
  std::vector<pim::DisplayedItem> shown;
  pim::Testing::SetDisplayObserver([&](const pim::DisplayedItem& item) { shown.push_back(item); });
  const CEOID oid = AddContact(u"Smith, John", u"Acme");
  const CEOID task = AddTask(u"Call back", kPimNoDate, MakeDate(2024, 2, 29, 9, 5), false);
  ComPtr<IUnknown> item;
  ASSERT_EQ(app_->GetItemFromOid(oid, item.Out()), S_OK);
  EXPECT_EQ(item.As<IPimItem>(IID_IPimItem)->Display(), S_OK);
  ASSERT_EQ(app_->GetItemFromOid(task, item.Out()), S_OK);
  EXPECT_EQ(item.As<IPimItem>(IID_IPimItem)->Display(), S_OK);
  // Cleared before the checks, so a failing ASSERT cannot leave the observer holding a reference
  // to the local vector after the test.
  pim::Testing::SetDisplayObserver(nullptr);

  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, pim::ItemKind::kContact);
  EXPECT_EQ(shown[0].oid, oid);
  EXPECT_NE(shown[0].text.find(u"File as: Smith, John\n"), std::u16string::npos);
  EXPECT_NE(shown[0].text.find(u"Company: Acme\n"), std::u16string::npos);
  EXPECT_EQ(shown[0].text.find(u"Job title"), std::u16string::npos) << "empty fields are not shown";
  EXPECT_EQ(shown[1].kind, pim::ItemKind::kTask);
  EXPECT_NE(shown[1].text.find(u"Due date: 2024-02-29 09:05\n"), std::u16string::npos);
  EXPECT_NE(shown[1].text.find(u"Complete: No\n"), std::u16string::npos);
}

}  // namespace
}  // namespace pim_testing
