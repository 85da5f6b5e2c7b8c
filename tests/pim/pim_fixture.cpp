/*
 * Helpers behind the PimTest fixture. SetUp binds one per-test store file as both the object store
 * and the device registry, creates the application object through CoCreateInstance and logs on,
 * and TearDown undoes these steps in reverse order. The Add helpers each take a default folder's
 * collection, add an item, set its fields, save it and return its identifier, so tests build their
 * records through the same object model they check. FileAsOf and SubjectsOf walk a collection from
 * index 1 up to its count and turn it into a list of names that is easy to compare.
 */
#include "tests/pim/pim_fixture.h"

#include "platform/com/activation.h"

namespace pim_testing {

// Converts the SYSTEMTIME with SystemTimeToVariantTime. A failed conversion is recorded as a test
// failure and returns 0.
DATE MakeDate(int year, int month, int day, int hour, int minute) {
  SYSTEMTIME time;
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  DATE date = 0;
  EXPECT_TRUE(SystemTimeToVariantTime(&time, &date));
  return date;
}

// The store and the registry are bound to the same file before CoCreateInstance, so activation
// reads its class registration from that file.
void PimTest::SetUp() {
  const auto store = root_.path() / "store.db";
  ASSERT_TRUE(objectstore::BindStoreFile(store));
  ASSERT_TRUE(BindRegistryFile(store, RegistryKind::kDevice));
  ASSERT_EQ(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, app_.OutVoid()),
            S_OK);
  ASSERT_EQ(app_->Logon(0), S_OK);
}

// If SetUp stopped before creating app_, it is null and Logoff is skipped. The application is
// released before the store and registry are unbound.
void PimTest::TearDown() {
  if (app_) app_->Logoff();
  app_.Reset();
  objectstore::UnbindStore();
  UnbindRegistry();
}

// On failure, records an EXPECT failure and returns an empty ComPtr instead of stopping the test.
ComPtr<IPOutlookItemCollection> PimTest::Items(int folder) {
  ComPtr<IFolder> f;
  ComPtr<IPOutlookItemCollection> items;
  EXPECT_EQ(app_->GetDefaultFolder(folder, f.Out()), S_OK);
  if (f) {
    EXPECT_EQ(f->get_Items(items.Out()), S_OK);
  }
  return items;
}

// If Add yields no contact, a failure is recorded and 0 is returned as the identifier.
CEOID PimTest::AddContact(const std::u16string& file_as, const std::u16string& company,
                          const std::u16string& job_title) {
  ComPtr<IUnknown> item;
  EXPECT_EQ(Items(olFolderContacts)->Add(item.Out()), S_OK);
  ComPtr<IContact> contact = item.As<IContact>(IID_IContact);
  if (!contact) {
    ADD_FAILURE() << "Add gave no contact";
    return 0;
  }
  EXPECT_EQ(contact->put_FileAs(Text(file_as)), S_OK);
  EXPECT_EQ(contact->put_CompanyName(Text(company)), S_OK);
  EXPECT_EQ(contact->put_JobTitle(Text(job_title)), S_OK);
  EXPECT_EQ(contact->Save(), S_OK);
  CEOID oid = 0;
  EXPECT_EQ(contact->get_Oid(&oid), S_OK);
  EXPECT_NE(oid, 0u);
  return oid;
}

CEOID PimTest::AddAppointment(const std::u16string& subject, DATE start, DATE end) {
  ComPtr<IUnknown> item;
  EXPECT_EQ(Items(olFolderCalendar)->Add(item.Out()), S_OK);
  ComPtr<IAppointment> a = item.As<IAppointment>(IID_IAppointment);
  if (!a) {
    ADD_FAILURE() << "Add gave no appointment";
    return 0;
  }
  EXPECT_EQ(a->put_Subject(Text(subject)), S_OK);
  EXPECT_EQ(a->put_Start(start), S_OK);
  EXPECT_EQ(a->put_End(end), S_OK);
  EXPECT_EQ(a->Save(), S_OK);
  CEOID oid = 0;
  EXPECT_EQ(a->get_Oid(&oid), S_OK);
  return oid;
}

CEOID PimTest::AddTask(const std::u16string& subject, DATE start, DATE due, bool complete) {
  ComPtr<IUnknown> item;
  EXPECT_EQ(Items(olFolderTasks)->Add(item.Out()), S_OK);
  ComPtr<ITask> t = item.As<ITask>(IID_ITask);
  if (!t) {
    ADD_FAILURE() << "Add gave no task";
    return 0;
  }
  EXPECT_EQ(t->put_Subject(Text(subject)), S_OK);
  EXPECT_EQ(t->put_StartDate(start), S_OK);
  EXPECT_EQ(t->put_DueDate(due), S_OK);
  EXPECT_EQ(t->put_Complete(complete ? TRUE : FALSE), S_OK);
  EXPECT_EQ(t->Save(), S_OK);
  CEOID oid = 0;
  EXPECT_EQ(t->get_Oid(&oid), S_OK);
  return oid;
}

// Non-contacts are listed as "<not a contact>", so the result always has one entry per index from
// 1 to the count.
std::vector<std::u16string> PimTest::FileAsOf(IPOutlookItemCollection* items) {
  std::vector<std::u16string> names;
  int count = -1;
  EXPECT_EQ(items->get_Count(&count), S_OK);
  for (int i = 1; i <= count; ++i) {
    ComPtr<IUnknown> item;
    EXPECT_EQ(items->Item(i, item.Out()), S_OK) << "item " << i;
    ComPtr<IContact> c = item.As<IContact>(IID_IContact);
    names.push_back(c ? Get(c.get(), &IContact::get_FileAs) : u"<not a contact>");
  }
  return names;
}

std::vector<std::u16string> PimTest::SubjectsOf(IPOutlookItemCollection* items) {
  std::vector<std::u16string> subjects;
  int count = -1;
  EXPECT_EQ(items->get_Count(&count), S_OK);
  for (int i = 1; i <= count; ++i) {
    ComPtr<IUnknown> item;
    EXPECT_EQ(items->Item(i, item.Out()), S_OK) << "item " << i;
    if (auto a = item.As<IAppointment>(IID_IAppointment)) subjects.push_back(Get(a.get(), &IAppointment::get_Subject));
    else if (auto t = item.As<ITask>(IID_ITask)) subjects.push_back(Get(t.get(), &ITask::get_Subject));
    else subjects.push_back(u"<neither>");
  }
  return subjects;
}

}  // namespace pim_testing
