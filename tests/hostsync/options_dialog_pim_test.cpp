// The store's options dialog over the real desktop PIM on a temporary
// desktop root: the manager opens it through ActivateDialog, it lists the
// PIM's contacts and categories, and what the user picks lands in the
// store's options.
//
// With ORVAN_OPTIONS_SCREENSHOT=FILE.png set, the dialog as opened is saved
// there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hostsync/journal_store.h"
#include "hostsync/options/options_resources.h"
#include "platform/base/codepage.h"
#include "platform/base/roots.h"
#include "platform/gui/controls/commctrl.h"
#include "platform/gui/core/screen_input.h"
#include "platform/gui/shell/shell.h"
#include "platform/outlook/object_model/object_model.h"
#include "platform/outlook/object_model/server_registration.h"
#include "platform/registry/registry.h"
#include "platform/sync/repl_results.h"
#include "tests/gui/gui_fixture.h"
#include "tests/hostsync/list_rows.h"
#include "tests/hostsync/store_fixture.h"
#include "tests/outlook/attach.h"

namespace hostsync_test {
namespace {

namespace dispid = outlook::dispid;
using automation::Variant;

// Fixture: it picks the desktop screen, starts the shell, and binds a temporary desktop root and
// its registry file. It then registers and attaches the PIM server, opens a visible captioned
// owner window of the recorder class, and initializes a JournalStore over a FakeJournalAccess with
// notify_.
class OptionsOverPimTest : public gui_test::GuiTest {
 protected:
  void SetUp() override {
    // The screen kind is chosen before GuiTest::SetUp runs. The root and registry are bound before
    // RegisterServer and Attach, so those steps act on this test's temporary root.
    ASSERT_TRUE(gui::UseScreen(gui::ScreenKind::kDesktop));
    GuiTest::SetUp();
    gui::StartShell();
    roots::SetDesktopRoot(desktop_.path());
    ASSERT_TRUE(BindRegistryFile(roots::DesktopRegistryFile(desktop_.path()), RegistryKind::kDesktop));
    ASSERT_TRUE(outlook::RegisterServer());
    app_ = outlook_testing::Attach();
    ASSERT_NE(app_.Object(), nullptr);

    owner_ = CreateWindowExW(0, gui_test::kRecorder, u"Manager", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 10, 720,
                             580, 0, 0, 0, nullptr);
    // The store reaches its owner through notify_. The first test checks that the opened dialog's
    // GW_OWNER is owner_.
    notify_.manager_window = owner_;
    store_ = new hostsync::JournalStore(nullptr, std::make_unique<FakeJournalAccess>(pim_));
    ASSERT_EQ(store_->Initialize(&notify_, 0), S_OK);
  }
  void TearDown() override {
    // The store is released through Inner() rather than deleted. The null check covers a SetUp
    // that failed before the store was made.
    if (store_ != nullptr) store_->Inner()->Release();
    // The PIM application reference is dropped before the registry it was registered in is
    // unbound.
    app_ = Variant();
    UnbindRegistry();
    GuiTest::TearDown();
  }

  Variant Call(const Variant& object, DISPID id, const std::vector<Variant>& args = {}) {
    Variant result;
    // A failing call fails the test with its dispid in hex. It still returns the result Variant,
    // empty if nothing was set.
    EXPECT_EQ(automation::Call(object.Object(), id, args, &result), S_OK) << std::hex << id;
    return result;
  }
  void Put(const Variant& object, DISPID id, Variant value) {
    EXPECT_EQ(automation::Put(object.Object(), id, std::move(value)), S_OK) << std::hex << id;
  }
  // Adds a contact to the PIM; returns its EntryID.
  std::string AddContact(const std::u16string& file_as, const std::u16string& company) {
    // The EntryID is read only after Save. It is converted to ANSI because the stored options keep
    // entry_id as a narrow string.
    Variant contact = Call(app_, dispid::kCreateItem, {Variant(outlook::kContactItem)});
    Put(contact, dispid::kFileAs, Variant(file_as));
    Put(contact, dispid::kCompanyName, Variant(company));
    Call(contact, dispid::kSave);
    Variant id;
    EXPECT_EQ(automation::Get(contact.Object(), dispid::kEntryID, &id), S_OK);
    return WideToAnsi(id.Text());
  }
  void AddJournalItem(const std::u16string& subject, const std::u16string& categories) {
    // Categories go in as one comma-separated string. The dialog is expected to split
    // "Business,Ideas" into separate rows.
    Variant item = Call(app_, dispid::kCreateItem, {Variant(outlook::kJournalItem)});
    Put(item, dispid::kSubject, Variant(subject));
    Put(item, dispid::kCategories, Variant(categories));
    Call(item, dispid::kSave);
  }

  // Item finds a control of the dialog held in dialog_. Each driver step must set dialog_ from
  // GetActiveWindow before Item or Column is used.
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }
  std::vector<std::u16string> Column(int list_id, int column) { return ListColumn(Item(list_id), column); }

  testing_support::TempRoot desktop_;
  Variant app_;
  HWND owner_ = 0;
  HWND dialog_ = 0;
  FakeJournalAccess::State pim_;
  RecordingNotify notify_;
  hostsync::JournalStore* store_ = nullptr;
};

// The Then steps are registered before ActivateDialog. They act, one after another, on the dialog
// that call opens.
TEST_F(OptionsOverPimTest, ListsThePimsContactsAndCategoriesAndStoresTheChosenContact) {
  // Contacts are added out of order: Clark, Baker, Adams. Only Baker's EntryID is kept, since
  // Baker is the contact picked below.
  AddContact(u"Clark, Sam", u"");
  const std::string baker = AddContact(u"Baker, Ann", u"Acme Tools");
  AddContact(u"Adams, Jo", u"Zed Corp");
  AddJournalItem(u"Call", u"Business,Ideas");
  AddJournalItem(u"Lunch", u"");

  driver().Then([&] {
    dialog_ = GetActiveWindow();
    EXPECT_EQ(GetWindow(dialog_, GW_OWNER), owner_);
    // Sorted by FileAs, whatever order they were added in.
    EXPECT_EQ(Column(hostsync::kContactsList, 0),
              (std::vector<std::u16string>{u"Adams, Jo", u"Baker, Ann", u"Clark, Sam"}));
    // The company column follows the same sorted order. Clark's empty company shows as an empty
    // cell.
    EXPECT_EQ(Column(hostsync::kContactsList, 1), (std::vector<std::u16string>{u"Zed Corp", u"Acme Tools", u""}));
    EXPECT_EQ(Column(hostsync::kCategoriesList, 0),
              (std::vector<std::u16string>{u"<No Category>", u"Business", u"Ideas"}));
    // Sync-by-contacts is chosen before a row is tapped, so the pick is made in contact mode.
    driver().TapControl(Item(hostsync::kSyncByContactsRadio));
  });
  driver().Then([&] {
    // With left set to LVIR_LABEL, LVM_GETITEMRECT returns the label rectangle of row 1. After
    // sorting, row 1 is "Baker, Ann" and row 0 is Adams.
    RECT row{};
    row.left = LVIR_LABEL;
    SendMessageW(Item(hostsync::kContactsList), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    // The tap lands 10 pixels into the label, halfway down the row. The reopened dialog below
    // confirms that the tap left the row checked.
    driver().TapClient(Item(hostsync::kContactsList), POINT{row.left + 10, (row.top + row.bottom) / 2});
  });
  driver().Then([&] {
    // The screenshot is saved only when the variable is set, and a failed save fails the test.
    if (const char* path = std::getenv("ORVAN_OPTIONS_SCREENSHOT")) {
      EXPECT_TRUE(driver().SaveScreenshot(path));
    }
    driver().TapControl(Item(IDOK));
  });
  EXPECT_EQ(store_->ActivateDialog(0, 0, nullptr, nullptr), S_OK);
  // The store asked notify for a window exactly once, with argument 0.
  EXPECT_EQ(notify_.window_queries, std::vector<UINT>{0});

  const hostsync::SyncOptions& options = store_->options();
  // The chosen mode is kept as a DWORD.
  EXPECT_EQ(options.mode, static_cast<DWORD>(hostsync::kSyncByContacts));
  ASSERT_EQ(options.contacts.size(), 1u);
  EXPECT_EQ(options.contacts[0].entry_id, baker);
  // FileAs and company are stored with the EntryID, as narrow strings.
  EXPECT_EQ(options.contacts[0].file_as, "Baker, Ann");
  EXPECT_EQ(options.contacts[0].company, "Acme Tools");

  // Opened again, the stored contact shows checked; Cancel says so.
  driver().Then([&] {
    dialog_ = GetActiveWindow();
    // Row 1 is Baker again, since the list is sorted the same way on each opening.
    const auto state = SendMessageW(Item(hostsync::kContactsList), LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK);
    EXPECT_EQ(STATEIMAGEMASKTOINDEX(static_cast<UINT>(state)), kStateImageChecked);
    driver().TapControl(Item(IDCANCEL));
  });
  // Cancel yields RERR_CANCEL and leaves the one stored contact in place.
  EXPECT_EQ(store_->ActivateDialog(0, 0, nullptr, nullptr), RERR_CANCEL);
  EXPECT_EQ(store_->options().contacts.size(), 1u);
}

TEST_F(OptionsOverPimTest, AnEmptyPimGivesEmptyLists) {
  driver().Then([&] {
    dialog_ = GetActiveWindow();
    EXPECT_TRUE(Column(hostsync::kContactsList, 0).empty());
    EXPECT_TRUE(Column(hostsync::kCategoriesList, 0).empty());
    driver().TapControl(Item(IDOK));
  });
  EXPECT_EQ(store_->ActivateDialog(0, 0, nullptr, nullptr), S_OK);
  // With nothing in the PIM, OK still succeeds and no message box is shown.
  EXPECT_TRUE(driver().message_boxes().empty());
}

TEST_F(OptionsOverPimTest, WithoutThePimTheDialogSaysSoOnceAndStillWorks) {
  // A desktop whose registry knows no PIM.
  testing_support::TempRoot bare;
  // The PIM reference is dropped and the fixture's registry unbound before the bare root's
  // registry is bound in its place.
  app_ = Variant();
  UnbindRegistry();
  roots::SetDesktopRoot(bare.path());
  ASSERT_TRUE(BindRegistryFile(roots::DesktopRegistryFile(bare.path()), RegistryKind::kDesktop));

  driver().Then([&] {
    dialog_ = GetActiveWindow();
    EXPECT_TRUE(Column(hostsync::kContactsList, 0).empty());
    EXPECT_TRUE(Column(hostsync::kCategoriesList, 0).empty());
    driver().TapControl(Item(hostsync::kSyncLastPeriodRadio));
  });
  // OK is tapped in its own step, after the radio tap has been handled.
  driver().Then([&] { driver().TapControl(Item(IDOK)); });
  EXPECT_EQ(store_->ActivateDialog(0, 0, nullptr, nullptr), S_OK);
  // The test expects exactly one box for the whole opening, even though both lists are filled.
  ASSERT_EQ(driver().message_boxes().size(), 1u);
  EXPECT_EQ(driver().message_boxes()[0].text, u"Microsoft Outlook Not Available...");
  // The chosen mode is stored even though the PIM is absent.
  EXPECT_EQ(store_->options().mode, static_cast<DWORD>(hostsync::kSyncLastPeriod));
}

}  // namespace
}  // namespace hostsync_test
