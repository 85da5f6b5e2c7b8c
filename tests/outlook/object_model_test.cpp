// The desktop PIM's object model through IDispatch, by dispatch id, as the
// synchronization provider calls it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/base/filetime.h"
#include "platform/com/activation.h"
#include "platform/com/running_objects.h"
#include "platform/outlook/object_model/server_registration.h"
#include "platform/registry/registry.h"
#include "tests/outlook/object_model_fixture.h"

namespace {

using namespace outlook_testing;
namespace dispid = outlook::dispid;

// The code that GetItemFromID and GetFolderFromID are expected to raise when an id names nothing.
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x8004010Fu);

using ObjectModel = ObjectModelTest;

// Checks that the fixture's instance is registered as running, that a second attach reaches the
// same object, and that once every reference is gone a new attach starts afresh.
TEST_F(ObjectModel, AttachFindsTheRunningInstanceOnceOneWasStarted) {
  // SetUp attached with CoCreateInstance + OleRun: that instance now runs.
  IUnknown* running = nullptr;
  // GetActiveObject adds a reference, which is released right after the pointer comparison.
  ASSERT_EQ(GetActiveObject(CLSID_DesktopPimApplication, nullptr, &running), S_OK);
  EXPECT_EQ(static_cast<void*>(running), static_cast<void*>(app_.Object()));
  running->Release();
  Variant again = Attach();
  EXPECT_EQ(again.Object(), app_.Object());

  // Once every client let go, the next attach starts a new instance.
  again = Variant();
  // Both references must go, the test's and the fixture's, before the instance stops running.
  app_ = Variant();
  // MK_E_UNAVAILABLE means no instance is running any more.
  EXPECT_EQ(GetActiveObject(CLSID_DesktopPimApplication, nullptr, &running), MK_E_UNAVAILABLE);
  app_ = Attach();
  ASSERT_NE(app_.Object(), nullptr);
  // The new instance works: its Journal folder hands out an Items collection.
  EXPECT_EQ(GetOk(DefaultFolder(outlook::kFolderJournal), dispid::kItems).type(), VT_DISPATCH);
}

// Uses a plain TEST without the fixture, so the root gets a registry but the server is never
// registered.
TEST(ObjectModelActivation, AFreshRootKnowsTheProgIdOnlyOnceRegistered) {
  testing_support::TempRoot root;
  ASSERT_TRUE(BindRegistryFile(root.path() / "registry.db", RegistryKind::kDesktop));
  CLSID clsid;
  // Without registration the ProgID is unknown and attaching yields no object.
  EXPECT_EQ(CLSIDFromProgID(kDesktopPimProgId, &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(Attach().Object(), nullptr);
  UnbindRegistry();
}

// Opens each of the three default folders. Each entry id must be all uppercase hex, all three must
// share one store id, and each must be found again through GetFolderFromID with its two ids.
TEST_F(ObjectModel, DefaultFoldersHaveHexIdsInOneStore) {
  Variant ns = Namespace();
  std::vector<std::u16string> ids;
  std::u16string store_id;
  for (LONG number : {outlook::kFolderJournal, outlook::kFolderContacts, outlook::kFolderDeletedItems}) {
    Variant folder = CallOk(ns, dispid::kGetDefaultFolder, {Variant(number)});
    const std::u16string id = GetOk(folder, dispid::kEntryID).Text();
    // npos means no character outside the uppercase hex digits.
    EXPECT_EQ(id.find_first_not_of(u"0123456789ABCDEF"), std::u16string::npos);
    ids.push_back(id);
    // The first folder's store id becomes the reference that the other folders are compared
    // against.
    if (store_id.empty()) store_id = GetOk(folder, dispid::kStoreID).Text();
    EXPECT_EQ(GetOk(folder, dispid::kStoreID).Text(), store_id);
    // Found again from its ids, as the provider opens its folder.
    Variant again = CallOk(ns, dispid::kGetFolderFromID, {Variant(id), Variant(store_id)});
    EXPECT_EQ(GetOk(again, dispid::kEntryID).Text(), id);
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);
  EXPECT_EQ(GetOk(DefaultFolder(outlook::kFolderJournal), dispid::kName).Text(), u"Journal");

  // Another store's id, or a number that is no default folder, finds nothing.
  EXPECT_EQ(CallFails(ns, dispid::kGetFolderFromID, DISPATCH_METHOD, {Variant(ids[0]), Variant(u"00FF")}).code,
            kNotFound);
  // 6 is not one of the default folder numbers, so E_INVALIDARG is raised.
  EXPECT_EQ(CallFails(ns, dispid::kGetDefaultFolder, DISPATCH_METHOD, {Variant(LONG{6})}).code, E_INVALIDARG);
  // Only the "MAPI" namespace is served.
  EXPECT_EQ(CallFails(app_, dispid::kGetNamespace, DISPATCH_METHOD, {Variant(u"LDAP")}).code, E_INVALIDARG);
}

// Sets one value per journal field, saves, and reads every field back through a new namespace.
// Each value must keep both its variant type and its text.
TEST_F(ObjectModel, EveryJournalFieldIsWrittenAndReadBack) {
  Variant item = CallOk(app_, dispid::kCreateItem, {Variant(outlook::kJournalItem)});
  // A new item has an empty entry id until it is saved.
  EXPECT_EQ(GetOk(item, dispid::kEntryID).Text(), u"");  // not saved yet
  // New items start at version "9.0", the version that has Links in the tests below.
  EXPECT_EQ(GetOk(item, dispid::kOutlookVersion).Text(), u"9.0");
  const DATE start = 45000.375;  // 15 March 2023, 09:00
  struct Field {
    DISPID id;
    Variant value;
  };
  const Field fields[] = {
      {dispid::kSubject, Variant(u"Lunch with \u00c5sa")},
      {dispid::kBody, Variant(u"Talked about \"plans\".\r\nSecond line")},
      {dispid::kCategories, Variant(u"Business, Ideas")},
      {dispid::kCompanies, Variant(u"Acme; Widgets")},
      {dispid::kType, Variant(u"Meeting")},
      {dispid::kImportance, Variant(LONG{2})},
      {dispid::kSensitivity, Variant(LONG{3})},
      {dispid::kStart, Variant::Date(start)},
      {dispid::kEnd, Variant::Date(start + 90.0 / 1440)},
      {dispid::kDuration, Variant(LONG{90})},
  };
  // Writes the fields in table order, then saves once.
  for (const Field& field : fields) PutOk(item, field.id, field.value);
  CallOk(item, dispid::kSave);
  const std::u16string entry_id = GetOk(item, dispid::kEntryID).Text();
  ASSERT_FALSE(entry_id.empty());

  // Read back from a new namespace, as after a restart.
  const std::u16string store_id = GetOk(DefaultFolder(outlook::kFolderJournal), dispid::kStoreID).Text();
  // Passing the store id, looked up from the Journal folder, reaches the item the way the provider
  // does.
  Variant read = CallOk(Namespace(), dispid::kGetItemFromID, {Variant(entry_id), Variant(store_id)});
  for (const Field& field : fields) {
    SCOPED_TRACE(field.id);
    Variant value = GetOk(read, field.id);
    // Comparing the type catches a value that is stored as text but read back as a number or date.
    EXPECT_EQ(value.type(), field.value.type());
    EXPECT_EQ(value.Text(), field.value.Text());
  }
  EXPECT_EQ(GetOk(read, dispid::kLastModificationTime).type(), VT_DATE);
  EXPECT_EQ(GetOk(GetOk(read, dispid::kParent), dispid::kEntryID).Text(),
            GetOk(DefaultFolder(outlook::kFolderJournal), dispid::kEntryID).Text());

  // Close(0) saves too.
  PutOk(read, dispid::kSubject, Variant(u"Closed"));
  // Argument 0 saves the change before closing, so a fresh lookup by id sees "Closed".
  CallOk(read, dispid::kClose, {Variant(LONG{0})});
  Variant again = CallOk(Namespace(), dispid::kGetItemFromID, {Variant(entry_id)});
  EXPECT_EQ(GetOk(again, dispid::kSubject).Text(), u"Closed");
  // Close(1) drops what was not saved.
  PutOk(again, dispid::kSubject, Variant(u"Dropped"));
  // Argument 1 discards the unsaved change, and the same object then reads the saved subject
  // again.
  CallOk(again, dispid::kClose, {Variant(LONG{1})});
  EXPECT_EQ(GetOk(again, dispid::kSubject).Text(), u"Closed");
}

// Looks up member names and expects each to map to the same id that the other tests call by.
TEST_F(ObjectModel, MembersAreFoundByNameAsWellAsById) {
  Variant item = NewJournalItem(u"named");
  const struct {
    const char16_t* name;
    DISPID id;
  } members[] = {
      {u"Subject", dispid::kSubject}, {u"body", dispid::kBody}, {u"LastModificationTime", dispid::kLastModificationTime},
      {u"Links", dispid::kLinks},     {u"Close", dispid::kClose}, {u"OutlookVersion", dispid::kOutlookVersion},
  };
  // "body" is lowercase here and "getnamespace" below is too, so name lookup ignores case.
  for (const auto& m : members) {
    DISPID id = 0;
    EXPECT_EQ(automation::DispIdOf(item.Object(), m.name, &id), S_OK);
    EXPECT_EQ(id, m.id);
  }
  DISPID id = 0;
  // FileAs belongs to contacts, so a journal item does not know that name.
  EXPECT_EQ(automation::DispIdOf(item.Object(), u"FileAs", &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(automation::DispIdOf(app_.Object(), u"getnamespace", &id), S_OK);
  EXPECT_EQ(id, dispid::kGetNamespace);
}

// An Items collection taken before any save reflects later saves in its Count and positions.
TEST_F(ObjectModel, ItemsByPositionFollowTheStoreLive) {
  Variant items = GetOk(DefaultFolder(outlook::kFolderJournal), dispid::kItems);
  EXPECT_EQ(GetOk(items, dispid::kCount).Number(), 0);
  NewJournalItem(u"one");
  NewJournalItem(u"two");
  EXPECT_EQ(TextsOf(items, dispid::kSubject), (std::vector<std::u16string>{u"one", u"two"}));
  NewJournalItem(u"three");
  EXPECT_EQ(GetOk(items, dispid::kCount).Number(), 3);
  // Valid positions are 1 to Count. 0, one past the end, and negatives all give DISP_E_BADINDEX.
  for (LONG bad : {0, 4, -1})
    EXPECT_EQ(CallFails(items, dispid::kItem, DISPATCH_METHOD, {Variant(bad)}).code, DISP_E_BADINDEX) << bad;
  // Contacts live in their own folder.
  NewContact(u"Zed", u"", u"Zed");
  // Saving a contact leaves the journal collection's count unchanged.
  EXPECT_EQ(GetOk(items, dispid::kCount).Number(), 3);
}

// Four contacts: two share the FileAs "Smith, Ann" and differ only by company, one has a quote in
// its names, and one has an empty company. contacts_ is sorted by FileAs with Byte(0) as the
// descending argument, so the order is ascending.
class ContactSearch : public ObjectModelTest {
 protected:
  void SetUp() override {
    ObjectModelTest::SetUp();
    NewContact(u"Smith, Ann", u"Acme", u"Ann Smith");
    NewContact(u"O\"Hara, Pat", u"Tara", u"Pat O\"Hara");
    NewContact(u"Smith, Ann", u"Widgets", u"Ann Smith");
    NewContact(u"Baker, Bo", u"", u"Bo Baker");
    contacts_ = GetOk(DefaultFolder(outlook::kFolderContacts), dispid::kItems);
    CallOk(contacts_, dispid::kSort, {Variant(u"[FileAs]"), Variant::Byte(0)});
  }
  // The FileAs and CompanyName of what Find returns; empty for none.
  std::u16string Found(const std::u16string& filter) {
    // Find gives back an object with no dispatch pointer when nothing matches.
    Variant found = CallOk(contacts_, dispid::kFind, {Variant(filter)});
    if (found.Object() == nullptr) return u"";
    return GetOk(found, dispid::kFileAs).Text() + u"|" + GetOk(found, dispid::kCompanyName).Text();
  }
  Variant contacts_;
};

// In the filters a doubled quote inside a quoted value stands for one quote. Values and the AND
// keyword match regardless of case, "" matches an empty company, and <> excludes a value.
TEST_F(ContactSearch, FindComparesValuesWithQuotesAsText) {
  const struct {
    std::u16string filter;
    std::u16string found;
  } cases[] = {
      {u"[FullName] = \"Pat O\"\"Hara\"", u"O\"Hara, Pat|Tara"},
      {u"[FileAs] = \"Smith, Ann\" AND [CompanyName] = \"Widgets\"", u"Smith, Ann|Widgets"},
      {u"[FileAs] = \"smith, ann\" and [CompanyName] = \"ACME\"", u"Smith, Ann|Acme"},
      {u"[FileAs] = \"Baker, Bo\" AND [CompanyName] = \"\"", u"Baker, Bo|"},
      {u"[FileAs] = \"Smith, Ann\" AND [CompanyName] <> \"Acme\"", u"Smith, Ann|Widgets"},
      {u"[FullName] = \"Nobody\"", u""},
      // An attempt to widen the filter is one value that no contact has.
      {u"[FullName] = \"x\"\" OR \"\"1\"\"=\"\"1\"", u""},
  };
  // The filter is narrowed to 8-bit characters for the trace label only.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.filter.begin(), c.filter.end()));
    EXPECT_EQ(Found(c.filter), c.found);
  }
}

// Each filter is refused with E_INVALIDARG and a non-empty description: a value left unquoted, an
// unterminated quote, an unknown property, an unsupported operator, and an empty filter.
TEST_F(ContactSearch, MalformedFiltersRaiseErrors) {
  const char16_t* cases[] = {
      u"[FullName] = \"x\" OR \"1\"=\"1\"",  // pasted, not quoted
      u"[FullName] = \"unterminated",
      u"[Nickname] = \"x\"",
      u"[FullName] > \"x\"",
      u"",
  };
  // Each filter is passed alone, as Find's single argument.
  for (const char16_t* filter : cases) {
    const AutomationError error = CallFails(contacts_, dispid::kFind, DISPATCH_METHOD, {Variant(filter)});
    EXPECT_EQ(error.code, E_INVALIDARG);
    EXPECT_FALSE(error.description.empty());
  }
}

// SetUp sorted ascending. Bool(true) then re-sorts descending, and equal FileAs values stay next
// to each other.
TEST_F(ContactSearch, SortOrdersPositionsByFileAsEitherWay) {
  EXPECT_EQ(TextsOf(contacts_, dispid::kFileAs),
            (std::vector<std::u16string>{u"Baker, Bo", u"O\"Hara, Pat", u"Smith, Ann", u"Smith, Ann"}));
  CallOk(contacts_, dispid::kSort, {Variant(u"[FileAs]"), Variant::Bool(true)});
  EXPECT_EQ(TextsOf(contacts_, dispid::kFileAs),
            (std::vector<std::u16string>{u"Smith, Ann", u"Smith, Ann", u"O\"Hara, Pat", u"Baker, Bo"}));
  // A contact added later takes its place in the order.
  NewContact(u"Miller, Al", u"", u"Al Miller");
  // In descending order the new contact falls between "O\"Hara, Pat" and "Baker, Bo", which puts
  // it at index 3.
  EXPECT_EQ(TextsOf(contacts_, dispid::kFileAs)[3], u"Miller, Al");
  // Sorting by a property the contacts lack is refused.
  EXPECT_EQ(CallFails(contacts_, dispid::kSort, DISPATCH_METHOD, {Variant(u"[Shoe]")}).code, E_INVALIDARG);
}

// Saves the same item twice in a row. The second modification time must still be strictly later
// after both times pass through the conversions the provider uses.
TEST_F(ObjectModel, TwoQuickSavesGiveTwoModificationTimes) {
  Variant item = NewJournalItem(u"first");
  const DATE first = GetOk(item, dispid::kLastModificationTime).get()->date;
  PutOk(item, dispid::kSubject, Variant(u"second"));
  CallOk(item, dispid::kSave);
  const DATE second = GetOk(item, dispid::kLastModificationTime).get()->date;
  // Compared the way the provider keeps them: through SYSTEMTIME and FILETIME.
  SYSTEMTIME a, b;
  FILETIME fa, fb;
  ASSERT_TRUE(VariantTimeToSystemTime(first, &a) && SystemTimeToFileTime(&a, &fa));
  ASSERT_TRUE(VariantTimeToSystemTime(second, &b) && SystemTimeToFileTime(&b, &fb));
  // A strictly greater FILETIME is required, so equal stamps from quick saves would fail.
  EXPECT_GT(FileTimeToTicks(fb), FileTimeToTicks(fa));
}

// A first Delete moves a saved item to Deleted Items, where it still has its id. A second Delete
// removes it for good, and an item that was never saved cannot be deleted.
TEST_F(ObjectModel, DeleteMovesTheItemOutOfTheJournal) {
  Variant item = NewJournalItem(u"gone");
  NewJournalItem(u"stays");
  const std::u16string entry_id = GetOk(item, dispid::kEntryID).Text();
  const std::u16string journal_id = GetOk(DefaultFolder(outlook::kFolderJournal), dispid::kEntryID).Text();
  // The item's Variant stays usable after Delete, and the check further down reads its new parent
  // from it.
  CallOk(item, dispid::kDelete);

  // Still found by its id, but its parent is Deleted Items now.
  Variant found = CallOk(Namespace(), dispid::kGetItemFromID, {Variant(entry_id)});
  const std::u16string parent = GetOk(GetOk(found, dispid::kParent), dispid::kEntryID).Text();
  EXPECT_NE(parent, journal_id);
  EXPECT_EQ(parent, GetOk(DefaultFolder(outlook::kFolderDeletedItems), dispid::kEntryID).Text());
  // The original object and the one looked up again both report the new parent.
  EXPECT_EQ(GetOk(GetOk(item, dispid::kParent), dispid::kEntryID).Text(), parent);
  Variant journal = GetOk(DefaultFolder(outlook::kFolderJournal), dispid::kItems);
  // Only the other item remains in the Journal's Items.
  EXPECT_EQ(TextsOf(journal, dispid::kSubject), std::vector<std::u16string>{u"stays"});

  // Deleting from Deleted Items removes it for good.
  CallOk(found, dispid::kDelete);
  // After the second delete the id names nothing, so lookup raises kNotFound.
  EXPECT_EQ(CallFails(Namespace(), dispid::kGetItemFromID, DISPATCH_METHOD, {Variant(entry_id)}).code, kNotFound);
  // A never-saved item cannot be deleted.
  Variant fresh = CallOk(app_, dispid::kCreateItem, {Variant(outlook::kJournalItem)});
  // An unsaved item has no entry id, so Delete has nothing to act on and raises E_INVALIDARG.
  EXPECT_EQ(CallFails(fresh, dispid::kDelete, DISPATCH_METHOD, {}).code, E_INVALIDARG);
}

// Links on a version "9.0" item hold saved contacts. A contact linked twice counts once, the links
// survive a save and reload in the order added, and removing them all persists as well.
TEST_F(ObjectModel, LinksHoldContactsOfVersionNineItems) {
  Variant ann = NewContact(u"Smith, Ann", u"Acme", u"Ann Smith");
  Variant bo = NewContact(u"Baker, Bo", u"", u"Bo Baker");
  Variant item = NewJournalItem(u"linked");
  Variant links = GetOk(item, dispid::kLinks);
  CallOk(links, dispid::kLinksAdd, {Variant::Dispatch(ann.Object())});
  CallOk(links, dispid::kLinksAdd, {Variant::Dispatch(bo.Object())});
  // A duplicate add succeeds but does not add a second link, so Count stays 2.
  CallOk(links, dispid::kLinksAdd, {Variant::Dispatch(ann.Object())});  // linked already
  EXPECT_EQ(GetOk(links, dispid::kCount).Number(), 2);
  // Only saved contacts can be linked.
  EXPECT_EQ(CallFails(links, dispid::kLinksAdd, DISPATCH_METHOD, {Variant::Dispatch(item.Object())}).code,
            E_INVALIDARG);
  // A text value in place of an object is a type mismatch, not an invalid argument.
  EXPECT_EQ(CallFails(links, dispid::kLinksAdd, DISPATCH_METHOD, {Variant(u"Smith, Ann")}).code, DISP_E_TYPEMISMATCH);
  CallOk(item, dispid::kSave);

  // The entry id Variant returned by GetOk goes straight into the lookup.
  Variant read = CallOk(Namespace(), dispid::kGetItemFromID, {GetOk(item, dispid::kEntryID)});
  Variant read_links = GetOk(read, dispid::kLinks);
  ASSERT_EQ(GetOk(read_links, dispid::kCount).Number(), 2);
  std::vector<std::u16string> linked;
  // LinkItem of each link gives back the contact itself, so its own fields can be read.
  for (LONG i = 1; i <= 2; ++i) {
    Variant contact = GetOk(CallOk(read_links, dispid::kItem, {Variant(i)}), dispid::kLinkItem);
    linked.push_back(GetOk(contact, dispid::kFileAs).Text() + u":" + GetOk(contact, dispid::kCompanyName).Text());
  }
  EXPECT_EQ(linked, (std::vector<std::u16string>{u"Smith, Ann:Acme", u"Baker, Bo:"}));
  EXPECT_EQ(GetOk(GetOk(CallOk(read_links, dispid::kItem, {Variant(LONG{1})}), dispid::kLinkItem), dispid::kEntryID)
                .Text(),
            GetOk(ann, dispid::kEntryID).Text());

  // Removed from the last position down, as the provider does.
  CallOk(read_links, dispid::kRemove, {Variant(LONG{2})});
  // Removing position 2 before position 1 keeps both positions valid while the list shrinks.
  CallOk(read_links, dispid::kRemove, {Variant(LONG{1})});
  // Once the list is empty even position 1 is out of range.
  EXPECT_EQ(CallFails(read_links, dispid::kRemove, DISPATCH_METHOD, {Variant(LONG{1})}).code, DISP_E_BADINDEX);
  CallOk(read, dispid::kSave);
  Variant emptied = CallOk(Namespace(), dispid::kGetItemFromID, {GetOk(item, dispid::kEntryID)});
  // The emptied links were saved, so the item read back has none.
  EXPECT_EQ(GetOk(GetOk(emptied, dispid::kLinks), dispid::kCount).Number(), 0);
}

// An item set to version "8.5" has no Links member at all but keeps recipients as plain names, and
// the version itself is saved and read back.
TEST_F(ObjectModel, RecipientsHoldNamesAndEarlierVersionsHaveNoLinks) {
  Variant item = CallOk(app_, dispid::kCreateItem, {Variant(outlook::kJournalItem)});
  PutOk(item, dispid::kOutlookVersion, Variant(u"8.5"));
  // The property get fails with DISP_E_MEMBERNOTFOUND instead of returning an empty collection.
  EXPECT_EQ(CallFails(item, dispid::kLinks, DISPATCH_PROPERTYGET, {}).code, DISP_E_MEMBERNOTFOUND);
  Variant recipients = GetOk(item, dispid::kRecipients);
  CallOk(recipients, dispid::kRecipientsAdd, {Variant(u"Ann Smith (Acme)")});
  CallOk(recipients, dispid::kRecipientsAdd, {Variant(u"Bo Baker")});
  CallOk(recipients, dispid::kRecipientsAdd, {Variant(u"Cy")});
  // Removes the third recipient, "Cy", before saving, so two names are stored.
  CallOk(recipients, dispid::kRemove, {Variant(LONG{3})});
  CallOk(item, dispid::kSave);

  Variant read = CallOk(Namespace(), dispid::kGetItemFromID, {GetOk(item, dispid::kEntryID)});
  EXPECT_EQ(GetOk(read, dispid::kOutlookVersion).Text(), u"8.5");
  Variant read_recipients = GetOk(read, dispid::kRecipients);
  // Recipients come back in the order added, by their Name property.
  EXPECT_EQ(TextsOf(read_recipients, dispid::kName), (std::vector<std::u16string>{u"Ann Smith (Acme)", u"Bo Baker"}));
  EXPECT_EQ(CallFails(read_recipients, dispid::kItem, DISPATCH_METHOD, {Variant(LONG{3})}).code, DISP_E_BADINDEX);
}

// Each id that names no item raises kNotFound with a description. The cases are a changed item id,
// an empty id, text that is not hex, and a folder's id, which is not an item.
TEST_F(ObjectModel, UnknownItemIdsRaiseNotFoundWithADescription) {
  Variant item = NewJournalItem(u"real");
  std::u16string missing = GetOk(item, dispid::kEntryID).Text();
  // The last character toggles between '8' and '9', so the id always changes.
  missing.back() = missing.back() == u'9' ? u'8' : u'9';
  const std::u16string cases[] = {missing, u"", u"NOT-HEX", GetOk(DefaultFolder(outlook::kFolderJournal), dispid::kEntryID).Text()};
  for (const std::u16string& id : cases) {
    const AutomationError error = CallFails(Namespace(), dispid::kGetItemFromID, DISPATCH_METHOD, {Variant(id)});
    EXPECT_EQ(error.code, kNotFound);
    EXPECT_FALSE(error.description.empty());
  }
  // The right id in another store's name is not found either.
  EXPECT_EQ(CallFails(Namespace(), dispid::kGetItemFromID, DISPATCH_METHOD,
                      {GetOk(item, dispid::kEntryID), Variant(u"0000")})
                .code,
            kNotFound);
}

// Table of calls that reach a real member in the wrong way, each with the dispatch error it must
// raise: the wrong argument count, the wrong argument type, a put on a read-only member, a member
// of another object, and an unknown item kind.
TEST_F(ObjectModel, WrongCallsRaiseDispatchErrors) {
  Variant ns = Namespace();
  Variant item = NewJournalItem(u"target");
  struct Case {
    const char* name;
    // A reference, so the cases use the test's own objects. The array must not outlive ns, item
    // and app_.
    const Variant& object;
    DISPID id;
    WORD kind;
    std::vector<Variant> args;
    HRESULT expected;
  };
  const Case cases[] = {
      {"no folder number", ns, dispid::kGetDefaultFolder, DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT},
      {"two folder numbers", ns, dispid::kGetDefaultFolder, DISPATCH_METHOD, {Variant(LONG{10}), Variant(LONG{11})},
       DISP_E_BADPARAMCOUNT},
      {"text for a folder number", ns, dispid::kGetDefaultFolder, DISPATCH_METHOD, {Variant(u"Journal")},
       DISP_E_TYPEMISMATCH},
      {"object for a subject", item, dispid::kSubject, DISPATCH_PROPERTYPUT, {Variant::Dispatch(ns.Object())},
       DISP_E_TYPEMISMATCH},
      {"text for importance", item, dispid::kImportance, DISPATCH_PROPERTYPUT, {Variant(u"high")},
       DISP_E_TYPEMISMATCH},
      {"put of the modification time", item, dispid::kLastModificationTime, DISPATCH_PROPERTYPUT,
       {Variant::Date(1.0)}, DISP_E_MEMBERNOTFOUND},
      {"member of another object", item, dispid::kFileAs, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
      {"Close without its argument", item, dispid::kClose, DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT},
      {"unknown item kind", app_, dispid::kCreateItem, DISPATCH_METHOD, {Variant(LONG{0})}, E_INVALIDARG},
  };
  // Each call uses the kind named in its case, so a put and a get reach the same id differently.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CallFails(c.object, c.id, c.kind, c.args).code, c.expected);
  }
}

}  // namespace

namespace {

using outlook_testing::ObjectModelTest;

// The server library's own entry points, as CoCreateInstance reaches them.
class ServerLibrary : public ObjectModelTest {
 protected:
  // Loads the server library directly and looks up its two COM exports. RTLD_NOW resolves all of
  // its symbols at load, so a missing one fails here rather than mid-test.
  void SetUp() override {
    ObjectModelTest::SetUp();
    handle_ = dlopen(outlook::ServerLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    get_ = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle_, "DllGetClassObject"));
    can_unload_ = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle_, "DllCanUnloadNow"));
    ASSERT_NE(get_, nullptr);
    ASSERT_NE(can_unload_, nullptr);
  }
  // SetUp may stop at its first ASSERT before dlopen succeeds, so the handle is closed only if it
  // was opened.
  void TearDown() override {
    if (handle_ != nullptr) dlclose(handle_);
    ObjectModelTest::TearDown();
  }
  void* handle_ = nullptr;
  DllGetClassObjectFn get_ = nullptr;
  DllCanUnloadNowFn can_unload_ = nullptr;
};

// The factory is given only for the application's class id. It refuses aggregation and interfaces
// other than IDispatch on the instance, and the library reports that it can unload only once every
// object it made has been released.
TEST_F(ServerLibrary, ServesOnlyItsClassAndStaysWhileObjectsLive) {
  IClassFactory* factory = nullptr;
  // IID_IDispatch used as a class id is a class the library does not serve, and factory stays
  // null.
  EXPECT_EQ(get_(IID_IDispatch, IID_IClassFactory, reinterpret_cast<void**>(&factory)), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);
  ASSERT_EQ(get_(CLSID_DesktopPimApplication, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  IUnknown* outer = factory;
  void* object = nullptr;
  // Passing any outer object asks for aggregation, which is refused with CLASS_E_NOAGGREGATION.
  EXPECT_EQ(factory->CreateInstance(outer, IID_IDispatch, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, &object), S_OK);
  factory->Release();

  // The fixture's application is alive too; once both are gone, nothing is.
  EXPECT_EQ(can_unload_(), S_FALSE);
  // Releasing the object made here leaves only the fixture's application, and releasing app_ then
  // lets DllCanUnloadNow report S_OK.
  static_cast<IDispatch*>(object)->Release();
  app_ = automation::Variant();
  EXPECT_EQ(can_unload_(), S_OK);
}

}  // namespace
