// Filters: Restrict, Find and FindNext, quoting, and the filters that are
// refused.
#include <gtest/gtest.h>

#include <set>

#include "platform/base/wide_text.h"
#include "tests/pim/pim_fixture.h"

namespace pim_testing {
namespace {

using Names = std::vector<std::u16string>;

// Seeds seven contacts for every filter test here: quotes inside FileAs values, three FileAs
// spellings of Lee that differ only in letter case, CompanyName in several cases (Acme, ACME,
// acme-less Other/other), and three contacts with an empty JobTitle (Say Hi, and the two that
// leave the default empty title).
class RestrictTest : public PimTest {
 protected:
  void SetUp() override {
    PimTest::SetUp();
    // A fatal failure in the base setup means the application object may not be usable, so no
    // contacts are added and the test body reports the failure instead.
    if (HasFatalFailure()) return;
    AddContact(u"Plain", u"Acme", u"Clerk");
    AddContact(u"Say \"Hi\"", u"Acme", u"Boss");
    AddContact(u"Two \"\" quotes", u"Other", u"Clerk");
    AddContact(u"Say Hi", u"other", u"");
    AddContact(u"Lee", u"Beta");
    AddContact(u"lee", u"Acme");
    AddContact(u"Lee", u"ACME", u"Boss");
  }

  // FileAs of the items Restrict keeps, in order; {"<error>"} on failure.
  Names Restricted(const std::u16string& filter) {
    ComPtr<IPOutlookItemCollection> result;
    // The Text temporary lives until the end of the full expression, so its BSTR stays allocated
    // for the whole Restrict call and is freed right after.
    const HRESULT hr = Items(olFolderContacts)->Restrict(Text(filter), result.Out());
    // Anything other than S_OK with a collection counts as an error. This keeps an empty match,
    // which returns an empty list, apart from a refused filter, which returns {"<error>"}.
    if (hr != S_OK || !result) return {u"<error>"};
    return FileAsOf(result.get());
  }
};

TEST_F(RestrictTest, FiltersSelectTheMatchingContactsInOrder) {
  struct Case {
    std::u16string filter;
    Names expected;
  };
  // Inside a quoted value a doubled quote stands for one quote, so "Say ""Hi""" is the text Say
  // "Hi". String comparisons ignore case, and a quote character sorts before letters. That is why
  // Say "Hi" falls between "Say" and "Say Hi", and "Plain" falls below "Say". An empty literal
  // matches only empty fields, so no FileAs equals "" but three JobTitles do.
  const Case cases[] = {
      {u"[FileAs] = \"Plain\"", {u"Plain"}},
      {u"[FileAs] = \"plain\"", {u"Plain"}},  // texts ignore letter case
      {u"[FileAs] = \"Say \"\"Hi\"\"\"", {u"Say \"Hi\""}},
      {u"[FileAs] = \"Two \"\"\"\" quotes\"", {u"Two \"\" quotes"}},
      {u"[FileAs] = \"Say Hi\"", {u"Say Hi"}},
      {u"[FileAs] = \"Nobody\"", {}},
      {u"[FileAs] = \"\"", {}},
      {u"[CompanyName] = \"acme\"", {u"lee", u"Lee", u"Plain", u"Say \"Hi\""}},
      {u"[JobTitle] = \"Clerk\"", {u"Plain", u"Two \"\" quotes"}},  // not a kept order: walked
      {u"[JobTitle] = \"\"", {u"Lee", u"lee", u"Say Hi"}},
      {u"[FileAs] = \"Lee\" AND [CompanyName] <> \"Acme\"", {u"Lee"}},
      {u"[CompanyName] = \"Acme\" and [JobTitle] = \"Boss\"", {u"Lee", u"Say \"Hi\""}},
      {u"  [ FileAs ]=\"Plain\"  ", {u"Plain"}},
      {u"[FileAs] < \"M\"", {u"Lee", u"lee", u"Lee"}},
      {u"[FileAs] >= \"Say\" AND [FileAs] <= \"Say Hi\"", {u"Say \"Hi\"", u"Say Hi"}},
      {u"[FileAs] > \"Say Hi\"", {u"Two \"\" quotes"}},
  };
  // The filter is printed by narrowing each UTF-16 unit, which reads correctly only for these
  // ASCII filters.
  for (const Case& c : cases) {
    Names got = Restricted(c.filter);
    // Equal FileAs values come in identifier order; compare those as sets.
    EXPECT_EQ(std::multiset<std::u16string>(got.begin(), got.end()),
              std::multiset<std::u16string>(c.expected.begin(), c.expected.end()))
        << std::string(c.filter.begin(), c.filter.end());
  }
}

TEST_F(RestrictTest, QuotedValuesMatchExactlyTheirTextWhateverItHolds) {
  // QuoteFilterValue must turn any text into a literal that Restrict matches against exactly that
  // text.
  for (const std::u16string name : {u"Plain", u"Say \"Hi\"", u"Two \"\" quotes", u"Say Hi"}) {
    EXPECT_EQ(Restricted(u"[FileAs] = " + pim::QuoteFilterValue(name)), Names{name});
  }
  // A value that tries to add a clause of its own is one text like any other.
  EXPECT_EQ(Restricted(u"[FileAs] = " + pim::QuoteFilterValue(u"x\" OR [FileAs] <> \"x")), Names{});
  // The embedded quotes are doubled by QuoteFilterValue, so the whole string stays one FileAs
  // literal that no contact has. Without that doubling the OR or AND would become part of the
  // filter.
  EXPECT_EQ(Restricted(u"[FileAs] = " + pim::QuoteFilterValue(u"Plain\" AND [JobTitle] = \"Clerk")), Names{});
  // Worked example: a"b gains outer quotes and its inner quote is doubled, giving "a""b".
  EXPECT_EQ(pim::QuoteFilterValue(u"a\"b"), u"\"a\"\"b\"");
  EXPECT_EQ(pim::QuoteFilterValue(u""), u"\"\"");
}

// Sort with TRUE orders FileAs descending, as the expected lists show. Both restrictions keep that
// order, whether they match on JobTitle or on CompanyName.
TEST_F(RestrictTest, RestrictionsKeepTheCollectionsOrder) {
  ComPtr<IPOutlookItemCollection> items = Items(olFolderContacts);
  ASSERT_EQ(items->Sort(Text(u"FileAs"), TRUE), S_OK);
  ComPtr<IPOutlookItemCollection> walked, sought;
  ASSERT_EQ(items->Restrict(Text(u"[JobTitle] = \"Clerk\""), walked.Out()), S_OK);
  EXPECT_EQ(FileAsOf(walked.get()), (Names{u"Two \"\" quotes", u"Plain"}));
  ASSERT_EQ(items->Restrict(Text(u"[CompanyName] = \"Other\""), sought.Out()), S_OK);
  EXPECT_EQ(FileAsOf(sought.get()), (Names{u"Two \"\" quotes", u"Say Hi"}));
}

// A restriction behaves as a full collection: it counts its matches, sorts by any property, and
// can be restricted further.
TEST_F(RestrictTest, ARestrictedCollectionCountsSortsAndRestrictsAgain) {
  ComPtr<IPOutlookItemCollection> acme;
  ASSERT_EQ(Items(olFolderContacts)->Restrict(Text(u"[CompanyName] = \"Acme\""), acme.Out()), S_OK);
  int count = 0;
  ASSERT_EQ(acme->get_Count(&count), S_OK);
  EXPECT_EQ(count, 4);
  ComPtr<IUnknown> item;
  // Item indexes are 1-based, so with four matches both 0 and 5 are out of range.
  EXPECT_EQ(acme->Item(0, item.Out()), E_INVALIDARG);
  EXPECT_EQ(acme->Item(5, item.Out()), E_INVALIDARG);
  // Any property orders a restriction, kept order or not.
  ASSERT_EQ(acme->Sort(Text(u"JobTitle"), FALSE), S_OK);
  Names by_title = FileAsOf(acme.get());
  ASSERT_EQ(by_title.size(), 4u);
  EXPECT_EQ(by_title[0], u"lee");  // the one without a title comes first
  // A bracketed property name is accepted by Sort too. Sorting descending puts Say "Hi" ahead of
  // Plain, Lee and lee.
  ASSERT_EQ(acme->Sort(Text(u"[FileAs]"), TRUE), S_OK);
  EXPECT_EQ(FileAsOf(acme.get()).front(), u"Say \"Hi\"");
  ComPtr<IPOutlookItemCollection> bosses;
  ASSERT_EQ(acme->Restrict(Text(u"[JobTitle] = \"Boss\""), bosses.Out()), S_OK);
  // Restricting a sorted restriction keeps its descending order: Say "Hi" before Lee, the ACME
  // boss.
  EXPECT_EQ(FileAsOf(bosses.get()), (Names{u"Say \"Hi\"", u"Lee"}));
  EXPECT_EQ(acme->Sort(Text(u"Nope"), FALSE), E_INVALIDARG);
}

// Each of these is refused by Restrict and by Find alike, and neither sets its out pointer. The
// list covers missing brackets or quotes, an unterminated string (the trailing "" is an escaped
// quote), unknown or doubled operators, OR (only AND joins clauses), a dangling or misspelled
// joiner, trailing junk, and properties unknown to contacts.
TEST_F(RestrictTest, MalformedFiltersAreRefused) {
  const std::u16string bad[] = {
      u"",
      u"   ",
      u"FileAs = \"Plain\"",
      u"[FileAs] = Plain",
      u"[FileAs] = \"Plain",
      u"[FileAs] = \"Plain\"\"",
      u"[FileAs = \"Plain\"",
      u"[FileAs] \"Plain\"",
      u"[FileAs] == \"Plain\"",
      u"[FileAs] =< \"Plain\"",
      u"[Nickname] = \"Plain\"",
      u"[] = \"Plain\"",
      u"[FileAs] = \"Plain\" OR [FileAs] = \"Lee\"",
      u"[FileAs] = \"Plain\" AND",
      u"[FileAs] = \"Plain\" [FileAs] = \"Lee\"",
      u"[FileAs] = \"Plain\" ANDX [FileAs] = \"Lee\"",
      u"[FileAs] = \"Plain\"; DROP",
      u"[Start] = \"2024-01-01\"",  // an appointment's property
  };
  ComPtr<IPOutlookItemCollection> items = Items(olFolderContacts);
  for (const std::u16string& filter : bad) {
    ComPtr<IPOutlookItemCollection> result;
    ComPtr<IUnknown> found;
    EXPECT_EQ(items->Restrict(Text(filter), result.Out()), E_INVALIDARG) << std::string(filter.begin(), filter.end());
    EXPECT_FALSE(result);
    EXPECT_EQ(items->Find(Text(filter), found.Out()), E_INVALIDARG);
    EXPECT_FALSE(found);
  }
  ComPtr<IPOutlookItemCollection> result;
  // A null BSTR is refused like an empty filter.
  EXPECT_EQ(items->Restrict(nullptr, result.Out()), E_INVALIDARG);
}

TEST_F(RestrictTest, FindAndFindNextStepThroughTheMatches) {
  ComPtr<IPOutlookItemCollection> items = Items(olFolderContacts);
  ComPtr<IUnknown> item;
  // FindNext has no filter to continue until a Find has set one.
  EXPECT_EQ(items->FindNext(item.Out()), E_UNEXPECTED) << "no Find yet";

  // As the sync handler resolves a contact: the first "Lee" whose company
  // equals "acme" ignoring case.
  std::vector<std::u16string> companies;
  HRESULT hr = items->Find(Text(u"[FileAs] = " + pim::QuoteFilterValue(u"Lee")), item.Out());
  // Find returns S_OK with the first match, and each FindNext returns the next one. The end is
  // reported as S_FALSE with a null item, not as an error. FileAs equality ignores case, so lee
  // matches too.
  while (hr == S_OK) {
    ASSERT_TRUE(item);
    ComPtr<IContact> c = item.As<IContact>(IID_IContact);
    EXPECT_TRUE(EqualsNoCase(Get(c.get(), &IContact::get_FileAs), u"Lee"));
    companies.push_back(Get(c.get(), &IContact::get_CompanyName));
    hr = items->FindNext(item.Out());
  }
  EXPECT_EQ(hr, S_FALSE);
  EXPECT_FALSE(item);
  EXPECT_EQ(std::multiset<std::u16string>(companies.begin(), companies.end()),
            (std::multiset<std::u16string>{u"Beta", u"Acme", u"ACME"}));
  // Once exhausted, the search stays exhausted rather than wrapping around.
  EXPECT_EQ(items->FindNext(item.Out()), S_FALSE) << "stays at the end";

  // A filter that is valid but matches nothing gives S_FALSE, not E_INVALIDARG.
  EXPECT_EQ(items->Find(Text(u"[FileAs] = \"Nobody\""), item.Out()), S_FALSE);
  EXPECT_FALSE(item);
}

// The three matches come in FileAs order: Lee, Plain, then Say "Hi". A second Find restarts from
// the first match.
TEST_F(RestrictTest, FindStartsOverAndFindNextPassesOverItemsDeletedMeanwhile) {
  ComPtr<IPOutlookItemCollection> items = Items(olFolderContacts);
  const Text filter(u"[CompanyName] = \"Acme\" AND [JobTitle] <> \"\"");  // Lee, Plain, Say "Hi"
  ComPtr<IUnknown> item;
  ASSERT_EQ(items->Find(filter, item.Out()), S_OK);
  EXPECT_EQ(Get(item.As<IContact>(IID_IContact).get(), &IContact::get_FileAs), u"Lee");
  ASSERT_EQ(items->FindNext(item.Out()), S_OK);
  EXPECT_EQ(Get(item.As<IContact>(IID_IContact).get(), &IContact::get_FileAs), u"Plain");
  ASSERT_EQ(items->Find(filter, item.Out()), S_OK);
  EXPECT_EQ(Get(item.As<IContact>(IID_IContact).get(), &IContact::get_FileAs), u"Lee");

  ComPtr<IPOutlookItemCollection> plain;
  ASSERT_EQ(items->Restrict(Text(u"[FileAs] = \"Plain\""), plain.Out()), S_OK);
  ComPtr<IUnknown> doomed;
  // Deleting Plain through a separate restriction sets up the case where the collection's find
  // cursor sits just before a deleted item.
  ASSERT_EQ(plain->Item(1, doomed.Out()), S_OK);
  ASSERT_EQ(doomed.As<IPimItem>(IID_IPimItem)->Delete(), S_OK);
  // The restriction still holds Plain's place but can no longer produce the item, so Item fails
  // rather than skipping.
  EXPECT_EQ(plain->Item(1, doomed.Out()), E_FAIL) << "a restriction's item deleted since";

  // The cursor was on Lee, so the deleted Plain is passed over and FindNext returns Say "Hi".
  ASSERT_EQ(items->FindNext(item.Out()), S_OK);
  EXPECT_EQ(Get(item.As<IContact>(IID_IContact).get(), &IContact::get_FileAs), u"Say \"Hi\"");
  EXPECT_EQ(items->FindNext(item.Out()), S_FALSE);
}

// Has no seeded contacts; each test adds its own appointments and tasks.
class DatedRestrictTest : public PimTest {};

// Date literals may be date-only (meaning midnight), "date hh:mm", or ISO with a T and seconds.
// kPimNoDate marks a missing date. The lists are compared in order, so tasks come in due-date
// order.
TEST_F(DatedRestrictTest, DatesAndFlagsFilterAppointmentsAndTasks) {
  AddAppointment(u"Early", MakeDate(2024, 5, 1, 8, 0), MakeDate(2024, 5, 1, 9, 0));
  AddAppointment(u"Late", MakeDate(2024, 5, 1, 18, 0), MakeDate(2024, 5, 1, 19, 0));
  AddAppointment(u"Next day", MakeDate(2024, 5, 2, 0, 0), MakeDate(2024, 5, 2, 1, 0));
  AddTask(u"Undated", kPimNoDate, kPimNoDate, false);
  AddTask(u"Due soon", kPimNoDate, MakeDate(2024, 5, 3), false);
  AddTask(u"Done", MakeDate(2024, 4, 1), MakeDate(2024, 4, 2), true);

  struct Case {
    int folder;
    std::u16string filter;
    Names expected;
  };
  // A task without a due date fails "<" but counts as unequal to a date, so Undated appears for <>
  // and not for <. Complete accepts "1" and "false" as flag spellings.
  const Case cases[] = {
      {olFolderCalendar, u"[Start] >= \"2024-05-01\" AND [Start] < \"2024-05-02\"", {u"Early", u"Late"}},
      {olFolderCalendar, u"[Start] = \"2024-05-01 18:00\"", {u"Late"}},
      {olFolderCalendar, u"[End] > \"2024-05-01T18:30:00\"", {u"Late", u"Next day"}},
      {olFolderCalendar, u"[Subject] = \"next DAY\"", {u"Next day"}},
      {olFolderTasks, u"[DueDate] < \"2030-01-01\"", {u"Done", u"Due soon"}},
      {olFolderTasks, u"[DueDate] <> \"2024-05-03\"", {u"Done", u"Undated"}},
      {olFolderTasks, u"[DueDate] = \"2024-05-03\"", {u"Due soon"}},
      {olFolderTasks, u"[Complete] = \"1\"", {u"Done"}},
      {olFolderTasks, u"[Complete] = \"false\"", {u"Due soon", u"Undated"}},
  };
  for (const Case& c : cases) {
    ComPtr<IPOutlookItemCollection> result;
    ASSERT_EQ(Items(c.folder)->Restrict(Text(c.filter), result.Out()), S_OK)
        << std::string(c.filter.begin(), c.filter.end());
    EXPECT_EQ(SubjectsOf(result.get()), c.expected) << std::string(c.filter.begin(), c.filter.end());
  }
  // Rejected: a day that does not exist, a word, hour 24, a flag spelling that is not recognized,
  // and a contact property used on the calendar.
  for (const std::u16string bad : {u"[Start] = \"2024-02-30\"", u"[Start] = \"tomorrow\"",
                                   u"[Start] = \"2024-05-01 24:00\"", u"[Complete] = \"maybe\"",
                                   u"[FileAs] = \"x\""}) {
    ComPtr<IPOutlookItemCollection> result;
    // Only the Complete filter is sent to the tasks folder. Every other bad filter goes to the
    // calendar, where FileAs is not a property.
    const int folder = bad.find(u"Complete") != std::u16string::npos ? olFolderTasks : olFolderCalendar;
    EXPECT_EQ(Items(folder)->Restrict(Text(bad), result.Out()), E_INVALIDARG)
        << std::string(bad.begin(), bad.end());
  }
}

// Items are added out of order, so the default order must come from the dates: appointments by
// start, tasks by due date with undated tasks last.
TEST_F(DatedRestrictTest, AppointmentsComeInStartOrderAndTasksInDueOrderUndatedLast) {
  AddAppointment(u"B", MakeDate(2024, 5, 2), MakeDate(2024, 5, 2, 1));
  AddAppointment(u"A", MakeDate(2024, 5, 1), MakeDate(2024, 5, 1, 1));
  AddTask(u"Undated", kPimNoDate, kPimNoDate, false);
  AddTask(u"Later", kPimNoDate, MakeDate(2024, 6, 1), false);
  AddTask(u"Sooner", kPimNoDate, MakeDate(2024, 5, 1), false);
  EXPECT_EQ(SubjectsOf(Items(olFolderCalendar).get()), (Names{u"A", u"B"}));
  EXPECT_EQ(SubjectsOf(Items(olFolderTasks).get()), (Names{u"Sooner", u"Later", u"Undated"}));
}

}  // namespace
}  // namespace pim_testing
