// Logon, the message-store table, and the folder tables: the Journal
// folder found through the root folder's hierarchy table, restrictions,
// columns and the cursor.
#include <string>
#include <vector>

#include "tests/outlook/mapi_fixture.h"

namespace {

using mapi_testing::AsEntryId;
using mapi_testing::BytesOf;
using mapi_testing::IdBytes;
using mapi_testing::MapiTest;
using mapi_testing::Ref;
using mapi_testing::Rows;
using outlook::FolderKind;

// Builds an RES_PROPERTY restriction that compares the column named by value's tag against value.
// The restriction keeps a pointer to value rather than a copy, so value must outlive every use of
// the restriction.
SRestriction PropertyIs(ULONG relop, SPropValue* value) {
  SRestriction restriction{};
  restriction.rt = RES_PROPERTY;
  restriction.res.resProperty = SPropertyRestriction{relop, value->ulPropTag, value};
  return restriction;
}

// Makes an 8-bit string property value that points at text without copying it, so text must
// outlive the value. The const_cast is only there because lpszA is a non-const pointer.
SPropValue TextValue(ULONG tag, const char* text) {
  SPropValue value{};
  value.ulPropTag = tag;
  value.Value.lpszA = const_cast<char*>(text);
  return value;
}

using MapiLogon = MapiTest;

// Each case logs on with one flags word and optional profile name, and checks both the HRESULT and
// whether a session came back. A session must exist exactly when the logon succeeded.
TEST_F(MapiLogon, ProfileChoiceByFlags) {
  struct Case {
    const char* name;
    ULONG flags;
    char* profile;
    HRESULT expected;
  };
  // A writable array, because MAPILogonEx takes a non-const profile pointer.
  char profile[] = "Desktop";
  const Case cases[] = {
      {"provider flags, no profile", 0x80108060, nullptr, S_OK},
      {"default profile only", MAPI_USE_DEFAULT, nullptr, S_OK},
      {"named profile", MAPI_EXTENDED, profile, S_OK},
      {"no profile and no default", MAPI_EXTENDED | MAPI_NO_MAIL, nullptr, MAPI_E_LOGON_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<IMAPISession> session;
    EXPECT_EQ(MAPILogonEx(0, c.profile, nullptr, c.flags, &session), c.expected);
    // On the failing case the session must stay empty, not half-made.
    EXPECT_EQ(bool(session), c.expected == S_OK);
  }
}

// Runs the same restriction on PR_DEFAULT_STORE twice. With true it must find exactly one row,
// whose entry id is the PIM store's id. With false it must find none, so the default store is the
// only store in the table.
TEST_F(MapiLogon, StoreTableRestrictionSelectsTheDefaultStore) {
  ASSERT_EQ(MAPILogonEx(0, nullptr, nullptr, kProviderLogonFlags, &session_), S_OK);
  Ref<IMAPITable> stores;
  ASSERT_EQ(session_->GetMsgStoresTable(0, &stores), S_OK);
  SizedSPropTagArray(2, columns) = {2, {PR_DEFAULT_STORE, PR_ENTRYID}};
  for (const bool wanted : {true, false}) {
    SCOPED_TRACE(wanted);
    SPropValue value{};
    value.ulPropTag = PR_DEFAULT_STORE;
    value.Value.b = wanted ? 1 : 0;
    SRestriction restriction = PropertyIs(RELOP_EQ, &value);
    Rows rows;
    ASSERT_EQ(HrQueryAllRows(stores.get(), reinterpret_cast<LPSPropTagArray>(&columns), &restriction, nullptr, 0,
                             &rows),
              S_OK);
    // No row carries PR_DEFAULT_STORE false, so the false pass ends here with an empty result.
    if (!wanted) {
      EXPECT_EQ(rows->cRows, 0u);
      continue;
    }
    // Columns come back in the order asked for: PR_DEFAULT_STORE at index 0 and PR_ENTRYID at
    // index 1.
    ASSERT_EQ(rows->cRows, 1u);
    ASSERT_EQ(rows->aRow[0].cValues, 2u);
    EXPECT_EQ(rows->aRow[0].lpProps[0].ulPropTag, PR_DEFAULT_STORE);
    EXPECT_EQ(rows->aRow[0].lpProps[0].Value.b, 1);
    ASSERT_EQ(rows->aRow[0].lpProps[1].ulPropTag, PR_ENTRYID);
    EXPECT_EQ(BytesOf(rows->aRow[0].lpProps[1]), IdBytes(pim_->StoreId()));
  }
}

// The store opens from its own entry id and refuses an id that differs in one byte.
TEST_F(MapiLogon, OpenMsgStoreChecksTheId) {
  ASSERT_EQ(MAPILogonEx(0, nullptr, nullptr, kProviderLogonFlags, &session_), S_OK);
  std::vector<BYTE> id = IdBytes(pim_->StoreId());
  Ref<IMsgStore> store;
  EXPECT_EQ(session_->OpenMsgStore(0, static_cast<ULONG>(id.size()), AsEntryId(id), nullptr, 0x0C, &store), S_OK);
  ASSERT_TRUE(bool(store));
  LPSPropValue mask = nullptr;
  ASSERT_EQ(HrGetOneProp(store.get(), PR_STORE_SUPPORT_MASK, &mask), S_OK);
  // Masks out just the two bits and requires both of them, so other support bits may be on or off.
  EXPECT_EQ(mask->Value.l & (STORE_RTF_OK | STORE_NOTIFY_OK), LONG(STORE_RTF_OK | STORE_NOTIFY_OK));
  MAPIFreeBuffer(mask);

  // XOR with 0xFF changes every bit of the last byte, so the copy always differs from the real id
  // whatever that byte held.
  std::vector<BYTE> other = id;
  other.back() ^= 0xFF;
  Ref<IMsgStore> none;
  // A wrong store id gives MAPI_E_INVALID_ENTRYID, not a not-found code, and leaves no store
  // behind.
  EXPECT_EQ(session_->OpenMsgStore(0, static_cast<ULONG>(other.size()), AsEntryId(other), nullptr, 0x0C, &none),
            MAPI_E_INVALID_ENTRYID);
  EXPECT_FALSE(bool(none));
}

// Fixture whose tests start logged on with the default store already open in store_.
class MapiFolders : public MapiTest {
 protected:
  void SetUp() override {
    MapiTest::SetUp();
    OpenDefaultStore();
  }

  // The root folder of the store, opened from PR_IPM_SUBTREE_ENTRYID.
  void OpenSubtree(Ref<IMAPIFolder>& subtree) {
    // The store hands out the subtree's entry id as a binary property, which is freed after
    // OpenEntry has used it.
    LPSPropValue prop = nullptr;
    ASSERT_EQ(HrGetOneProp(store_.get(), PR_IPM_SUBTREE_ENTRYID, &prop), S_OK);
    ULONG type = 0;
    IUnknown* object = nullptr;
    const HRESULT hr = store_->OpenEntry(prop->Value.bin.cb, reinterpret_cast<LPENTRYID>(prop->Value.bin.lpb),
                                         nullptr, MAPI_MODIFY | MAPI_BEST_ACCESS, &type, &object);
    // Freed before the ASSERT below, so a failed open still releases the buffer. Callers wrap this
    // helper in ASSERT_NO_FATAL_FAILURE because an ASSERT here only returns from the helper.
    MAPIFreeBuffer(prop);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(type, MAPI_FOLDER);
    // The reference OpenEntry returned is placed straight into subtree's pointer, with no further
    // AddRef in this code.
    subtree.p = static_cast<IMAPIFolder*>(object);
  }

  // Display names of the rows a restriction leaves in the hierarchy table.
  std::vector<std::string> NamesWhere(IMAPITable* table, SRestriction* restriction) {
    // EXPECT is used instead of ASSERT because gtest's ASSERT needs a void function. Each call
    // replaces the table's previous restriction, and nullptr lifts it.
    EXPECT_EQ(table->Restrict(restriction, 0), S_OK);
    SizedSPropTagArray(1, columns) = {1, {PR_DISPLAY_NAME}};
    EXPECT_EQ(table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0), S_OK);
    Rows rows;
    // 50 is simply more rows than the three-folder hierarchy holds, so a single call drains the
    // table.
    EXPECT_EQ(table->QueryRows(50, 0, &rows), S_OK);
    std::vector<std::string> names;
    for (ULONG i = 0; i < rows->cRows; ++i) names.push_back(rows->aRow[i].lpProps[0].Value.lpszA);
    return names;
  }
};

// Follows the provider's route from the store root to the Journal folder and on to its items. Two
// items are saved first, so the contents table has something to list.
TEST_F(MapiFolders, JournalFoundThroughTheSubtreeHierarchy) {
  const std::u16string first = AddJournal(u"Call with the printer");
  const std::u16string second = AddJournal(u"Budget meeting");
  Ref<IMAPIFolder> subtree;
  ASSERT_NO_FATAL_FAILURE(OpenSubtree(subtree));

  // The provider's steps: restrict to "Journal", entry id column only,
  // one row without advancing, lift the restriction.
  Ref<IMAPITable> hierarchy;
  ASSERT_EQ(subtree->GetHierarchyTable(0, &hierarchy), S_OK);
  SPropValue name = TextValue(PR_DISPLAY_NAME, "Journal");
  SRestriction restriction = PropertyIs(RELOP_EQ, &name);
  // The restriction stays on the table until it is lifted further down. Until then GetRowCount
  // would count only the matching row.
  ASSERT_EQ(hierarchy->Restrict(&restriction, 0), S_OK);
  SizedSPropTagArray(1, columns) = {1, {PR_ENTRYID}};
  ASSERT_EQ(hierarchy->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0), S_OK);
  Rows rows;
  // TBL_NOADVANCE reads the row without moving the cursor.
  ASSERT_EQ(hierarchy->QueryRows(1, TBL_NOADVANCE, &rows), S_OK);
  ASSERT_EQ(rows->cRows, 1u);
  ASSERT_EQ(rows->aRow[0].lpProps[0].ulPropTag, PR_ENTRYID);
  std::vector<BYTE> journal_id = BytesOf(rows->aRow[0].lpProps[0]);
  EXPECT_EQ(journal_id, IdBytes(FolderId(FolderKind::kJournal)));
  // With the restriction lifted the table counts all three folders again: Deleted Items, Contacts
  // and Journal.
  ASSERT_EQ(hierarchy->Restrict(nullptr, 0), S_OK);
  ULONG count = 0;
  ASSERT_EQ(hierarchy->GetRowCount(0, &count), S_OK);
  EXPECT_EQ(count, 3u);

  // The folder opens by that id and its contents table lists the items.
  ULONG type = 0;
  IUnknown* object = nullptr;
  // Opened from the subtree folder with the id the hierarchy row gave, not from the store.
  ASSERT_EQ(subtree->OpenEntry(static_cast<ULONG>(journal_id.size()), AsEntryId(journal_id), nullptr, 17, &type,
                               &object),
            S_OK);
  Ref<IMAPIFolder> journal(static_cast<IMAPIFolder*>(object));
  EXPECT_EQ(type, MAPI_FOLDER);
  Ref<IMAPITable> contents;
  ASSERT_EQ(journal->GetContentsTable(0, &contents), S_OK);
  SizedSPropTagArray(2, item_columns) = {2, {PR_ENTRYID, PR_SUBJECT}};
  Rows items;
  ASSERT_EQ(HrQueryAllRows(contents.get(), reinterpret_cast<LPSPropTagArray>(&item_columns), nullptr, nullptr, 0,
                           &items),
            S_OK);
  // Items are listed in the order they were saved: first, then second.
  ASSERT_EQ(items->cRows, 2u);
  EXPECT_EQ(BytesOf(items->aRow[0].lpProps[0]), IdBytes(first));
  EXPECT_STREQ(items->aRow[0].lpProps[1].Value.lpszA, "Call with the printer");
  EXPECT_EQ(BytesOf(items->aRow[1].lpProps[0]), IdBytes(second));
  EXPECT_STREQ(items->aRow[1].lpProps[1].Value.lpszA, "Budget meeting");
}

// Runs a set of restrictions one after another on the same hierarchy table. NamesWhere replaces
// the restriction on each pass, so every case sees the whole table filtered by its own restriction
// only.
TEST_F(MapiFolders, HierarchyRestrictions) {
  Ref<IMAPIFolder> subtree;
  ASSERT_NO_FATAL_FAILURE(OpenSubtree(subtree));
  Ref<IMAPITable> table;
  ASSERT_EQ(subtree->GetHierarchyTable(0, &table), S_OK);

  SPropValue journal = TextValue(PR_DISPLAY_NAME, "Journal");
  SPropValue journal_wide{};
  // The same tag with a wide-string type. It must match the same folder as the 8-bit value, so
  // comparison goes by text whatever the string type.
  journal_wide.ulPropTag = CHANGE_PROP_TYPE(PR_DISPLAY_NAME, PT_UNICODE);
  journal_wide.Value.lpszW = const_cast<WCHAR*>(u"Journal");
  SPropValue prefix = TextValue(PR_DISPLAY_NAME, "Jour");
  SPropValue subject = TextValue(PR_SUBJECT, "Journal");  // folders have no subject
  SRestriction equal = PropertyIs(RELOP_EQ, &journal);
  SRestriction equal_wide = PropertyIs(RELOP_EQ, &journal_wide);
  SRestriction not_equal = PropertyIs(RELOP_NE, &journal);
  SRestriction equal_prefix = PropertyIs(RELOP_EQ, &prefix);
  // GT against "Jour" keeps names that sort after the prefix, and of the three folders only
  // "Journal" does.
  SRestriction after_d = PropertyIs(RELOP_GT, &prefix);  // "Jour" < "Journal"
  // No folder has PR_SUBJECT, and the case below expects that even NE never matches a missing
  // property.
  SRestriction missing = PropertyIs(RELOP_NE, &subject);
  // RES_NOT around the equality, expected to give the same rows as RELOP_NE.
  SRestriction negated{};
  negated.rt = RES_NOT;
  negated.res.resNot.lpRes = &equal;
  // RES_EXIST on PR_CONTENT_COUNT matches all three folders, so every folder carries that
  // property.
  SRestriction exists{};
  exists.rt = RES_EXIST;
  exists.res.resExist.ulPropTag = PR_CONTENT_COUNT;

  struct Case {
    const char* name;
    SRestriction* restriction;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"equal", &equal, {"Journal"}},
      {"equal, wide value", &equal_wide, {"Journal"}},
      {"not equal", &not_equal, {"Deleted Items", "Contacts"}},
      {"prefix is not equal", &equal_prefix, {}},
      {"ordering", &after_d, {"Journal"}},
      {"missing property never matches", &missing, {}},
      {"not", &negated, {"Deleted Items", "Contacts"}},
      {"exists", &exists, {"Deleted Items", "Contacts", "Journal"}},
      {"lifted", nullptr, {"Deleted Items", "Contacts", "Journal"}},
  };
  // The expected names also fix the table's row order: Deleted Items, Contacts, Journal.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NamesWhere(table.get(), c.restriction), c.names);
  }

  // A content restriction is refused with MAPI_E_TOO_COMPLEX rather than being ignored.
  SRestriction content{};
  content.rt = RES_CONTENT;
  EXPECT_EQ(table->Restrict(&content, 0), MAPI_E_TOO_COMPLEX);
}

// Saves three items and then walks the contents table cursor. PR_DISPLAY_NAME is asked for as a
// second column that journal items do not carry.
TEST_F(MapiFolders, CursorColumnsAndMissingValues) {
  for (const char16_t* subject : {u"one", u"two", u"three"}) AddJournal(subject);
  Ref<IMAPIFolder> journal;
  ASSERT_EQ(Open(FolderId(FolderKind::kJournal), 0, journal), S_OK);
  Ref<IMAPITable> table;
  ASSERT_EQ(journal->GetContentsTable(0, &table), S_OK);
  SizedSPropTagArray(2, columns) = {2, {PR_SUBJECT, PR_DISPLAY_NAME}};
  ASSERT_EQ(table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0), S_OK);

  // Reads up to count rows with the given flags and returns their subjects. For each row it also
  // checks that the missing column is reported as a PT_ERROR value.
  auto next_subjects = [&](LONG count, ULONG flags) {
    Rows rows;
    EXPECT_EQ(table->QueryRows(count, flags, &rows), S_OK);
    std::vector<std::string> subjects;
    for (ULONG i = 0; i < rows->cRows; ++i) {
      EXPECT_EQ(rows->aRow[i].cValues, 2u);
      // A column the row lacks comes back as an error value.
      EXPECT_EQ(rows->aRow[i].lpProps[1].ulPropTag, PROP_TAG(PT_ERROR, PROP_ID(PR_DISPLAY_NAME)));
      EXPECT_EQ(rows->aRow[i].lpProps[1].Value.err, MAPI_E_NOT_FOUND);
      subjects.push_back(rows->aRow[i].lpProps[0].Value.lpszA);
    }
    return subjects;
  };
  // Peeks at the first row without moving the cursor, so the next read starts at "one" again.
  EXPECT_EQ(next_subjects(1, TBL_NOADVANCE), std::vector<std::string>{"one"});
  // Reads two rows and moves the cursor past "two".
  EXPECT_EQ(next_subjects(2, 0), (std::vector<std::string>{"one", "two"}));
  // Asking for five rows when one is left returns that one with S_OK, not an error.
  EXPECT_EQ(next_subjects(5, 0), std::vector<std::string>{"three"});
  // At the end of the table a read returns zero rows, still with S_OK.
  EXPECT_EQ(next_subjects(5, 0), std::vector<std::string>{});
  LONG moved = 0;
  // Moves two rows back from the end. With three rows that puts the cursor before "two", and moved
  // reports the full -2 because nothing was cut short.
  ASSERT_EQ(table->SeekRow(BOOKMARK_END, -2, &moved), S_OK);
  EXPECT_EQ(moved, -2);
  EXPECT_EQ(next_subjects(5, 0), (std::vector<std::string>{"two", "three"}));
}

// Tries entry ids close to a real one: one naming no item, one naming another store, and a real id
// asked for writing through a store opened for reading.
TEST_F(MapiFolders, EntryIdsThatNameNothing) {
  const std::u16string item = AddJournal(u"kept");
  Ref<IUnknown> object;
  ULONG type = 0;
  EXPECT_EQ(Open(item, 0, object, &type), S_OK);
  EXPECT_EQ(type, MAPI_MESSAGE);

  std::u16string gone = item;
  // The last character toggles between '8' and '9', so it always changes, and the id stays
  // well-formed but names no saved item.
  gone.back() = gone.back() == u'9' ? u'8' : u'9';
  EXPECT_EQ(Open(gone, 0, object), MAPI_E_NOT_FOUND);
  EXPECT_FALSE(bool(object));

  std::u16string foreign = item;
  foreign[10] = foreign[10] == u'A' ? u'B' : u'A';  // another store's id
  // Changing that character gives MAPI_E_INVALID_ENTRYID, which is a different code from the
  // not-found result just above.
  EXPECT_EQ(Open(foreign, 0, object), MAPI_E_INVALID_ENTRYID);

  // A store opened for reading hands out nothing for writing.
  Ref<IMsgStore> read_only;
  std::vector<BYTE> id = IdBytes(pim_->StoreId());
  // A flags value of 0 opens the same store without write access.
  ASSERT_EQ(session_->OpenMsgStore(0, static_cast<ULONG>(id.size()), AsEntryId(id), nullptr, 0, &read_only), S_OK);
  std::vector<BYTE> item_id = IdBytes(item);
  IUnknown* raw = nullptr;
  EXPECT_EQ(read_only->OpenEntry(static_cast<ULONG>(item_id.size()), AsEntryId(item_id), nullptr, MAPI_MODIFY, &type,
                                 &raw),
            MAPI_E_NO_ACCESS);
  // On refusal the out pointer is left null, so there is nothing to release.
  EXPECT_EQ(raw, nullptr);
}

}  // namespace
