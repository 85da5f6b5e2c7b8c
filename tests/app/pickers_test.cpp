// The categories and contacts pickers driven headless as a person would:
// ticking and unticking with the use counts they keep, the Add/Delete page
// changing what the Select page lists while the picker is open, the blobs
// and texts OK leaves in the field; the contacts picker over a few hundred
// PIM contacts, with the cache windows it reads them through.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/editing/category_picker.h"
#include "app/editing/contact_cache.h"
#include "app/editing/contact_picker.h"
#include "app/editing/pickers.h"
#include "app/start/com_held.h"
#include "platform/com/activation.h"
#include "platform/pim/pim_display.h"
#include "platform/pim/pim_object_model.h"
#include "store/byte_stream.h"
#include "store/journal_schema.h"
#include "tests/app/editing_fixture.h"
#include "ui/dialog_route.h"

namespace editing_test {
namespace {

// ---- what a field holds -----------------------------------------------------------

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// One decoded category entry: the record id and name read back from the field's blob.
struct CategoryRef {
  DWORD record = 0;
  std::u16string name;
  bool operator==(const CategoryRef&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const CategoryRef& ref) {
    return out << ref.record << ":" << Narrow(ref.name);
  }
};
// One decoded contact entry: the contact oid, its file-as name and its company, in blob order.
struct ContactRef {
  DWORD oid = 0;
  std::u16string file_as;
  std::u16string company;
  bool operator==(const ContactRef&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const ContactRef& ref) {
    return out << ref.oid << ":" << Narrow(ref.file_as) << "/" << Narrow(ref.company);
  }
};

// Reads the blob as repeated pairs of a ULONG record id and a wide string.
std::vector<CategoryRef> DecodeCategories(DbJItem& field) {
  std::vector<CategoryRef> out;
  ByteStream stream(*field.GetBlob());
  while (stream.HasMore()) {
    CategoryRef ref;
    WString name;
    // Stops at the first record that cannot be read whole, so a truncated blob yields only the
    // complete records before it.
    if (!stream.ReadULong(&ref.record) || !stream.ReadWideString(name)) break;
    // An empty WString becomes an empty name without reading its CStr.
    ref.name = name.IsEmpty() ? u"" : name.CStr();
    out.push_back(ref);
  }
  return out;
}

// Each blob record is a ULONG oid followed by two wide strings, file-as then company.
std::vector<ContactRef> DecodeContacts(DbJItem& field) {
  std::vector<ContactRef> out;
  ByteStream stream(*field.GetBlob());
  while (stream.HasMore()) {
    ContactRef ref;
    WString file_as, company;
    if (!stream.ReadULong(&ref.oid) || !stream.ReadWideString(file_as) || !stream.ReadWideString(company)) break;
    ref.file_as = file_as.IsEmpty() ? u"" : file_as.CStr();
    ref.company = company.IsEmpty() ? u"" : company.CStr();
    out.push_back(ref);
  }
  return out;
}

// A field with no string value reads as an empty text.
std::u16string FieldText(const DbJItem& field) {
  return field.GetStrValue() != nullptr ? std::u16string(field.GetStrValue()) : std::u16string();
}

// ---- the categories picker ----------------------------------------------------------

class CategoryPickerTest : public EditingTest {
 protected:
  // The references list owns the items AddReference allocates, so it is emptied before the base
  // fixture tears down.
  void TearDown() override {
    references_.RemoveAll();
    EditingTest::TearDown();
  }

  // Returns 0 when no categories picker is running, so the helpers below then query a null window.
  static HWND Dialog() {
    CategoryPicker* picker = DialogRoute<CategoryPicker>::Running();
    return picker != nullptr ? picker->GetHwnd() : 0;
  }
  static HWND SelectList() { return GetDlgItem(Dialog(), category_picker::kSelectList); }
  static HWND Tabs() { return GetDlgItem(Dialog(), category_picker::kTabs); }
  // Finds a row by its exact text; a missing name records a failure and gives -1.
  int RowOf(const std::u16string& name) {
    const std::vector<Row> rows = ListViewRows(SelectList());
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].text == name) return static_cast<int>(i);
    ADD_FAILURE() << "no row " << std::string(name.begin(), name.end());
    return -1;
  }
  // on_check_box chooses a tap on the row's box or on its name; the tests expect either one to
  // toggle the tick.
  void Tick(const std::u16string& name, bool on_check_box) { TapListViewRow(SelectList(), RowOf(name), on_check_box); }
  void TapTab(int tab) {
    RECT r{};
    ASSERT_TRUE(SendMessageW(Tabs(), TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&r)));
    // Taps the middle of the tab's rectangle, then advances the clock by 1000 so the page switch
    // is done before the next step.
    driver().TapClient(Tabs(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    driver().AdvanceClock(1000);
  }
  // Builds a reference as the field would already hold it, with the name set as both value and
  // match name.
  void AddReference(CEOID record, const std::u16string& name) {
    auto* reference = new DbCItem(categories::kPropName);
    reference->SetStrValue(name.c_str());
    reference->SetMatchName(name.c_str());
    reference->SetRecordOid(static_cast<LONG>(record));
    references_.AddItem(reference);
  }
  // Walks the list from first to last, so the result keeps the order the picker left the
  // references in.
  std::vector<CategoryRef> References() {
    std::vector<CategoryRef> out;
    for (TSNode<DbCItem>* node = references_.first; node != nullptr; node = node->next)
      out.push_back({static_cast<DWORD>(node->element->GetRecordOid()), node->element->GetStrValue()});
    return out;
  }
  // Runs the picker with this fixture's field and references; the steps queued with Then run while
  // it holds the dialog open.
  int Pick() { return PickCategories(module_, owner_, &field_, &references_); }
  // Queued last, so the dialog closes only after every earlier step has run.
  void PressOk() {
    driver().Then([this] { EXPECT_TRUE(driver().PressTitleOk()); });
  }

  DbJItem field_{0, journal::kPropCategories, u"Categories", 2, 0, 0, nullptr};
  TSList<DbCItem> references_;
};

// The Select page's rows at open when nothing is ticked, in alphabetical order.
const std::vector<EditingTest::Row> kSeededUnchecked = {
    {u"Business", false}, {u"Family", false}, {u"Holiday", false}, {u"Personal", false}, {u"Travel", false}};

// The second AddCategory argument is the starting use count: the test expects -1 to become 1 and 3
// to become 4 after one tick each.
TEST_F(CategoryPickerTest, TickingTwoCountsTheirUsesAndOkJoinsThemInTickingOrder) {
  const CEOID travel = AddCategory(u"Travel", -1);
  const CEOID family = AddCategory(u"Family", 3);
  std::u16string title;
  std::vector<Row> at_open, after;
  std::vector<std::u16string> tabs;
  // These steps run inside Pick, so they only capture values, and the checks after Pick compare
  // them.
  driver().Then([&] {
    title = driver().Text(Dialog());
    at_open = ListViewRows(SelectList());
    for (int tab = 0; tab < 2; ++tab) {
      WCHAR text[32] = {};
      TCITEMW item;
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 32;
      // Reads each tab's label into a 32-character buffer.
      SendMessageW(Tabs(), TCM_GETITEMW, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
      tabs.emplace_back(text);
    }
    Tick(u"Travel", false);  // on its name
  });
  driver().Then([&] {
    Tick(u"Family", true);  // on its box
  });
  driver().Then([&] {
    after = ListViewRows(SelectList());
    // Counted at once, before OK.
    EXPECT_EQ(Category(u"Travel").uses, 1);
    EXPECT_EQ(Category(u"Family").uses, 4);
  });
  PressOk();
  // Pick returns 1 after a tick or untick, and 0 when OK is pressed without one.
  EXPECT_EQ(Pick(), 1);

  EXPECT_EQ(title, u"Categories");
  EXPECT_EQ(tabs, (std::vector<std::u16string>{u"Select", u"Add/Delete"}));
  EXPECT_EQ(at_open, kSeededUnchecked);
  EXPECT_EQ(after, (std::vector<Row>{{u"Business", false},
                                     {u"Family", true},
                                     {u"Holiday", false},
                                     {u"Personal", false},
                                     {u"Travel", true}}));
  // Travel comes first because it was ticked first, although Family sorts before it.
  const std::vector<CategoryRef> expected = {{static_cast<DWORD>(travel), u"Travel"},
                                             {static_cast<DWORD>(family), u"Family"}};
  EXPECT_EQ(References(), expected);
  EXPECT_EQ(DecodeCategories(field_), expected);
  EXPECT_EQ(FieldText(field_), u"Travel, Family");
  // Business is never created here, yet it is expected at -1.
  EXPECT_EQ(Category(u"Business").uses, -1) << "untouched categories keep their counts";
}

// Holiday starts referenced with one use, so it opens ticked; Secret is hidden, so it is not
// listed but must survive OK.
TEST_F(CategoryPickerTest, UntickingAStoredCategoryReleasesItAtOnceAndHiddenReferencesStay) {
  const CEOID holiday = AddCategory(u"Holiday", 1);
  const CEOID secret = AddCategory(u"Secret", 1);
  HideCategory(secret);
  AddReference(secret, u"Secret");
  AddReference(holiday, u"Holiday");
  std::vector<Row> at_open;
  // -2 remains only if the step never runs, since no count the picker leaves is expected to be -2.
  int uses_before_ok = -2;
  driver().Then([&] {
    at_open = ListViewRows(SelectList());
    Tick(u"Holiday", true);
  });
  driver().Then([&] { uses_before_ok = Category(u"Holiday").uses; });
  PressOk();
  EXPECT_EQ(Pick(), 1);

  EXPECT_EQ(at_open, (std::vector<Row>{{u"Business", false},
                                       {u"Family", false},
                                       {u"Holiday", true},
                                       {u"Personal", false},
                                       {u"Travel", false}}))
      << "a hidden category is not listed";
  // The untick drops Holiday from 1 to 0 use before OK is pressed.
  EXPECT_EQ(uses_before_ok, 0);
  EXPECT_EQ(DecodeCategories(field_), (std::vector<CategoryRef>{{static_cast<DWORD>(secret), u"Secret"}}));
  EXPECT_EQ(FieldText(field_), u"Secret");
  // The hidden category keeps its state after OK, so leaving it unlisted does not count as
  // unticking it.
  EXPECT_EQ(Category(u"Secret"), (CategoryState{true, false, 1}));
}

TEST_F(CategoryPickerTest, TheAddDeletePageChangesWhatTheSelectPageListsWhileOpen) {
  // Each delete below still gets an IDYES answer queued.
  ASSERT_EQ(settings_->PutNumber(u"ConfirmDelete", 0), 1);  // categories ask all the same
  const CEOID family = AddCategory(u"Family", -1);
  std::vector<Row> after_edit;
  bool list_hidden_on_edit_page = false;
  bool panel_hidden_on_select_page = false;
  driver().Then([&] { Tick(u"Family", false); });  // Family: 1 use, referenced
  driver().Then([&] { TapTab(category_picker::kEditTab); });
  driver().Then([&] { list_hidden_on_edit_page = !IsWindowVisible(SelectList()); });
  // The panel item is looked up afresh each time, because the dialog does not exist yet while the
  // steps are queued.
  const auto text_box = [] { return PanelItem(Dialog(), list_edit::kTextBox); };
  // tap queues its press as a step, so it follows the typing queued before it.
  const auto tap = [this](int id) {
    driver().Then([this, id] { ASSERT_TRUE(driver().TapControl(PanelItem(Dialog(), id))); });
  };
  // Typed in lowercase, the new category is expected to be listed and found as "Garden".
  QueueTyping(text_box, u"garden");
  tap(list_edit::kAddButton);
  // Personal is used by nothing: removed. Family is used now: hidden.
  for (const char16_t* name : {u"Personal", u"Family"}) {
    // The answer is queued before the typing and the tap, so it is waiting when the delete asks.
    driver().QueueMessageBoxAnswer(IDYES);
    QueueTyping(text_box, name);
    tap(list_edit::kDeleteButton);
  }
  driver().Then([&] { TapTab(category_picker::kSelectTab); });
  driver().Then([&] {
    panel_hidden_on_select_page = !IsWindowVisible(GetDlgItem(Dialog(), list_edit::kPanelId));
    after_edit = ListViewRows(SelectList());
    Tick(u"Garden", true);
  });
  driver().Then([&] { EXPECT_EQ(Category(u"Garden").uses, 1); });
  PressOk();
  EXPECT_EQ(Pick(), 1);

  EXPECT_TRUE(list_hidden_on_edit_page);
  EXPECT_TRUE(panel_hidden_on_select_page);
  // Personal and Family are gone and Garden takes its sorted place; Family stays in the field
  // because it was ticked before its delete.
  EXPECT_EQ(after_edit, (std::vector<Row>{{u"Business", false}, {u"Garden", false}, {u"Holiday", false},
                                          {u"Travel", false}}));
  // Deleting the referenced Family leaves it in the same state as the hidden Secret in the earlier
  // test.
  EXPECT_EQ(Category(u"Family"), (CategoryState{true, false, 1}));
  EXPECT_FALSE(Category(u"Personal").exists);
  const CEOID garden = FindCategoryRecord(u"Garden");
  EXPECT_EQ(DecodeCategories(field_), (std::vector<CategoryRef>{{static_cast<DWORD>(family), u"Family"},
                                                                 {static_cast<DWORD>(garden), u"Garden"}}));
  EXPECT_EQ(FieldText(field_), u"Family, Garden");
}

// With no tick, Pick returns 0 but still rewrites the field's blob and text from the references as
// they stand.
TEST_F(CategoryPickerTest, OkWithoutATickReturnsZeroAndWritesTheListAsItStands) {
  const CEOID travel = AddCategory(u"Travel", 1);
  AddReference(travel, u"Travel");
  PressOk();
  EXPECT_EQ(Pick(), 0);
  EXPECT_EQ(DecodeCategories(field_), (std::vector<CategoryRef>{{static_cast<DWORD>(travel), u"Travel"}}));
  EXPECT_EQ(FieldText(field_), u"Travel");
  EXPECT_EQ(Category(u"Travel").uses, 1);

  // An empty list: an empty text and a blob without bytes.
  references_.RemoveAll();
  PressOk();
  EXPECT_EQ(Pick(), 0);
  EXPECT_EQ(field_.GetBlob()->dwCount, 0u);
  EXPECT_EQ(field_.GetBlob()->lpb, nullptr);
  EXPECT_EQ(FieldText(field_), u"");
}

// With a null field and null references, neither the Select list nor the tabs are created, and
// only the edit panel is visible.
TEST_F(CategoryPickerTest, WithoutAFieldOnlyTheEditorPageShows) {
  bool has_list = true, has_tabs = true, panel_visible = false;
  driver().Then([&] {
    has_list = SelectList() != 0;
    has_tabs = Tabs() != 0;
    panel_visible = IsWindowVisible(GetDlgItem(Dialog(), list_edit::kPanelId)) != FALSE;
  });
  PressOk();
  EXPECT_EQ(PickCategories(module_, owner_, nullptr, nullptr), 0);
  EXPECT_FALSE(has_list);
  EXPECT_FALSE(has_tabs);
  EXPECT_TRUE(panel_visible);
}

// ---- the contact cache --------------------------------------------------------------

class ContactCacheTest : public ::testing::Test {
 protected:
  // The fetch callback logs each index it is asked for and returns a row with oid index + 1000, so
  // index 25 gives 1025.
  ContactCache cache_{[this](int index) {
    fetched_.push_back(index);
    return ContactRow{index + 1000, u"Contact " + std::u16string(1, static_cast<char16_t>(u'A' + index % 26)), u""};
  }};
  std::vector<int> fetched_;
  // Swaps the log out, so each check sees only the fetches made since the last call.
  std::vector<int> Fetched() {
    std::vector<int> out;
    out.swap(fetched_);
    return out;
  }
};

// Both ends are included: Range(0, 9) has ten entries.
std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// A hint whose range ends the list (21..30 of 31) fills the tail window and leaves the page window
// at 0..9.
TEST_F(ContactCacheTest, TheLastPageOfALongListGoesToTheTailWindowAndKeepsThePage) {
  cache_.Hint(0, 9, 31);
  EXPECT_EQ(Fetched(), Range(0, 9));
  cache_.Hint(21, 30, 31);  // the last page of 31
  EXPECT_EQ(Fetched(), Range(21, 30));
  EXPECT_TRUE(cache_.TailHolds(21) && cache_.TailHolds(30));
  EXPECT_TRUE(cache_.PageHolds(0) && cache_.PageHolds(9)) << "the page window survives";
  EXPECT_EQ(cache_.Get(25).oid, 1025);
  EXPECT_EQ(cache_.Get(3).oid, 1003);
  EXPECT_TRUE(Fetched().empty()) << "both answered from the windows";
  EXPECT_EQ(cache_.Get(15).oid, 1015);
  // A Get outside both windows reads that one row through the callback and keeps it in neither
  // window.
  EXPECT_EQ(Fetched(), std::vector<int>{15}) << "outside both windows: read, not kept";
  EXPECT_FALSE(cache_.PageHolds(15) || cache_.TailHolds(15));
}

TEST_F(ContactCacheTest, HintsReloadAWindowOnlyWhenItLacksWhatIsAskedFor) {
  struct Step {
    int from, to, count;
    std::vector<int> fetched;
  };
  // A window holds 30 rows: the hint 10..60 fetches only 10..39, and repeating it fetches nothing.
  const Step steps[] = {
      {0, 9, 100, Range(0, 9)},
      {2, 8, 100, {}},                 // inside the page
      {5, 14, 100, Range(5, 14)},      // runs past it: reloaded
      {90, 99, 100, Range(90, 99)},    // the end: tail window
      {92, 99, 100, {}},               // the tail holds its start
      {10, 60, 100, Range(10, 39)},    // longer than a window: its first 30
      {10, 60, 100, {}},               // and kept for the same range
      {60, 99, 100, Range(60, 89)},    // ends the list but longer than a window: page
  };
  for (const Step& step : steps) {
    cache_.Hint(step.from, step.to, step.count);
    EXPECT_EQ(Fetched(), step.fetched) << step.from << ".." << step.to;
  }
  // Clear empties both windows, so the next Get(95) calls the callback again.
  cache_.Clear();
  EXPECT_FALSE(cache_.PageHolds(60) || cache_.TailHolds(95));
  cache_.Get(95);
  EXPECT_EQ(Fetched(), std::vector<int>{95});
}

// ---- the contacts picker ------------------------------------------------------------

constexpr int kContacts = 300;

std::u16string Number3(int i) {
  std::u16string digits;
  for (int d = 100; d > 0; d /= 10) digits.push_back(static_cast<char16_t>(u'0' + (i / d) % 10));
  return digits;
}

class ContactPickerTest : public EditingTest {
 protected:
  // Creates 300 contacts through the PIM object model before each contacts test.
  void SetUp() override {
    EditingTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    Held<IPOutlookApp> app;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp,
                                           app.Out())));
    ASSERT_TRUE(SUCCEEDED(app->Logon(0)));
    Held<IFolder> folder;
    Held<IPOutlookItemCollection> items;
    ASSERT_TRUE(SUCCEEDED(app->GetDefaultFolder(olFolderContacts, folder.Typed())));
    ASSERT_TRUE(SUCCEEDED(folder->get_Items(items.Typed())));
    // Added out of order: the folder lists them by file-as name.
    for (int k = 0; k < kContacts; ++k) {
      // Because 7 and 300 share no factor, k * 7 mod 300 visits each of 0..299 exactly once: k = 1
      // gives 7, k = 43 gives 1.
      const int i = (k * 7) % kContacts;
      Held<IUnknown> item;
      ASSERT_TRUE(SUCCEEDED(items->Add(item.Typed())));
      Held<IContact> contact;
      ASSERT_TRUE(SUCCEEDED(item->QueryInterface(IID_IContact, contact.Out())));
      const std::u16string file_as = u"Contact " + Number3(i);
      // Multiples of 3 get no company; the others get "Firm " plus the last digit, so 4 and 14
      // both get "Firm 004".
      const std::u16string company = i % 3 == 0 ? u"" : u"Firm " + Number3(i % 10);
      contact->put_FileAs(const_cast<BSTR>(file_as.c_str()));
      contact->put_CompanyName(const_cast<BSTR>(company.c_str()));
      ASSERT_TRUE(SUCCEEDED(contact->Save()));
      CEOID oid = 0;
      contact->get_Oid(&oid);
      // Stored by contact number, not by the order of adding, so oids_[i] belongs to "Contact " +
      // Number3(i).
      oids_[static_cast<size_t>(i)] = oid;
    }
    app->Logoff();
  }
  // Clears the display observer the double-tap test installs, and ends COM last to pair with
  // SetUp's CoInitializeEx.
  void TearDown() override {
    pim::Testing::SetDisplayObserver({});
    references_.RemoveAll();
    EditingTest::TearDown();
    CoUninitialize();
  }

  static HWND Dialog() {
    ContactPicker* picker = DialogRoute<ContactPicker>::Running();
    return picker != nullptr ? picker->GetHwnd() : 0;
  }
  static HWND List() { return GetDlgItem(Dialog(), contact_picker::kContactList); }
  // Rebuilds the expected entry with the same formulas SetUp used to create contact i.
  ContactRef Contact(int i) const {
    return {static_cast<DWORD>(oids_[static_cast<size_t>(i)]), u"Contact " + Number3(i),
            i % 3 == 0 ? u"" : u"Firm " + Number3(i % 10)};
  }
  void AddReference(const ContactRef& ref) {
    auto* reference = new DbAItem();
    reference->SetContactOid(static_cast<LONG>(ref.oid));
    reference->SetFileAs(ref.file_as.c_str());
    reference->SetCompany(ref.company.c_str());
    references_.AddItem(reference);
  }
  std::vector<ContactRef> References() {
    std::vector<ContactRef> out;
    for (TSNode<DbAItem>* node = references_.first; node != nullptr; node = node->next)
      out.push_back({static_cast<DWORD>(node->element->GetContactOid()), node->element->GetFileAs(),
                     node->element->GetCompany()});
    return out;
  }
  // Reads the text of one row and column, up to 63 characters.
  std::u16string Cell(int row, int column) {
    WCHAR text[64] = {};
    LVITEMW item;
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(List(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  // Reads only the state-image bits and compares their index with the checked image.
  bool Checked(int row) {
    const auto state =
        static_cast<UINT>(SendMessageW(List(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
    return STATEIMAGEMASKTOINDEX(state) == kStateImageChecked;
  }
  int Pick() { return PickContacts(module_, owner_, &field_, &references_); }
  void PressOk() {
    driver().Then([this] { EXPECT_TRUE(driver().PressTitleOk()); });
  }

  std::vector<CEOID> oids_ = std::vector<CEOID>(kContacts, 0);
  DbJItem field_{0, journal::kPropContacts, u"Contacts", 2, 0, 0, nullptr};
  TSList<DbAItem> references_;
};

// The folder lists contacts by file-as name, so row i is "Contact " + Number3(i); row 5 opens
// ticked from its reference and is then unticked.
TEST_F(ContactPickerTest, TicksContactsAnywhereInTheListAndOkWritesThemInTickingOrder) {
  AddReference(Contact(5));
  std::u16string title;
  int count = 0;
  std::vector<int> widths;
  std::vector<std::u16string> cells;
  std::vector<bool> checked_at_open, checked_after;
  driver().Then([&] {
    title = driver().Text(Dialog());
    count = static_cast<int>(SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < 2; ++column)
      widths.push_back(static_cast<int>(SendMessageW(List(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0)));
    // Row 0's company is empty because 0 is a multiple of 3; row 299 lies far past the first
    // windowful of rows.
    cells = {Cell(0, 0), Cell(0, 1), Cell(4, 0), Cell(4, 1), Cell(299, 0)};
    for (int row : {4, 5, 6}) checked_at_open.push_back(Checked(row));
    TapListViewRow(List(), 2, false);  // on the name
  });
  driver().Then([&] { TapListViewRow(List(), 5, true); });    // on the box: unticked
  driver().Then([&] { TapListViewRow(List(), 298, true); });  // at the end of the list
  driver().Then([&] {
    for (int row : {2, 5, 298}) checked_after.push_back(Checked(row));
  });
  PressOk();
  EXPECT_EQ(Pick(), 1);

  EXPECT_EQ(title, u"Contacts");
  EXPECT_EQ(count, kContacts);
  EXPECT_EQ(widths, (std::vector<int>{120, 100}));
  EXPECT_EQ(cells, (std::vector<std::u16string>{u"Contact 000", u"", u"Contact 004", u"Firm 004", u"Contact 299"}));
  EXPECT_EQ(checked_at_open, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(checked_after, (std::vector<bool>{true, false, true}));
  const std::vector<ContactRef> expected = {Contact(2), Contact(298)};
  EXPECT_EQ(References(), expected);
  EXPECT_EQ(DecodeContacts(field_), expected);
  // Contact names are joined with "; ", where category names are joined with ", ".
  EXPECT_EQ(FieldText(field_), u"Contact 002; Contact 298");
}

// The references keep the order given, 7 before 3, rather than the list's sorted order.
TEST_F(ContactPickerTest, OkWithoutATickReturnsZeroAndWritesTheListAsItStands) {
  AddReference(Contact(7));
  AddReference(Contact(3));
  PressOk();
  EXPECT_EQ(Pick(), 0);
  EXPECT_EQ(DecodeContacts(field_), (std::vector<ContactRef>{Contact(7), Contact(3)}));
  EXPECT_EQ(FieldText(field_), u"Contact 007; Contact 003");
}

TEST_F(ContactPickerTest, DoubleTapShowsTheContactsCard) {
  std::vector<pim::DisplayedItem> shown;
  pim::Testing::SetDisplayObserver([&](const pim::DisplayedItem& item) { shown.push_back(item); });
  driver().Then([&] {
    RECT bounds{};
    // LVM_GETITEMRECT takes the kind of rectangle wanted in the left member.
    bounds.left = LVIR_BOUNDS;
    SendMessageW(List(), LVM_GETITEMRECT, 12, reinterpret_cast<LPARAM>(&bounds));
    // Both taps land at the same point, 60 pixels into row 12, so they form one double tap.
    const POINT at{bounds.left + 60, (bounds.top + bounds.bottom) / 2};
    driver().TapClient(List(), at);
    driver().TapClient(List(), at);
  });
  PressOk();
  // Only the card shown while the dialog was open is checked, not what Pick returns.
  Pick();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, pim::ItemKind::kContact);
  EXPECT_EQ(shown[0].oid, oids_[12]);
  EXPECT_NE(shown[0].text.find(u"Contact 012"), std::u16string::npos);
}

}  // namespace
}  // namespace editing_test
