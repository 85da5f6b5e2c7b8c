// The options dialog on the desktop screen, driven through the real window
// system the way a user works it, over the PIM in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "hostsync/options/options_resources.h"
#include "hostsync/options/sync_options_dialog.h"
#include "platform/gui/controls/commctrl.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/core/screen_input.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/shell/shell.h"
#include "platform/sync/repl_results.h"
#include "tests/gui/gui_fixture.h"
#include "tests/hostsync/fake_options_pim.h"
#include "tests/hostsync/list_rows.h"

namespace hostsync_test {
namespace {

using hostsync::ContactRef;
using hostsync::SyncOptions;
using hostsync::SyncOptionsDialog;
namespace ids = hostsync;

// Only the entry ids are kept, so the order of the checked contacts can be compared in one
// expectation.
std::vector<std::string> EntryIds(const std::vector<ContactRef>& contacts) {
  std::vector<std::string> out;
  for (const ContactRef& c : contacts) out.push_back(c.entry_id);
  return out;
}

class OptionsDialogTest : public gui_test::GuiTest {
 protected:
  void SetUp() override {
    // The desktop screen is chosen before GuiTest::SetUp runs, so the fixture starts on that
    // screen.
    ASSERT_TRUE(gui::UseScreen(gui::ScreenKind::kDesktop));
    GuiTest::SetUp();
    gui::StartShell();
    owner_ = CreateWindowExW(0, gui_test::kRecorder, u"Manager", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 10, 720,
                             580, 0, 0, 0, nullptr);
    ASSERT_NE(owner_, 0u);
    // Five numbered contacts, and three journal items: one with two categories, one with none, and
    // one whose list has no space after the comma.
    pim_.AddNumberedContacts(5);
    pim_.journal_categories = {"Business, Ideas", "", "Phone,Travel"};
  }

  // Runs the dialog; each step runs inside it once the input of the one
  // before has been handled. The last step should close the dialog.
  HRESULT Run(std::vector<std::function<void()>> steps) {
    // The first queued step records the dialog as the active window, so Item works in every later
    // step. Run stays in the dialog's modal loop until a step closes it.
    driver().Then([this] { dialog_ = GetActiveWindow(); });
    for (auto& step : steps) driver().Then(std::move(step));
    return SyncOptionsDialog::Run(owner_, options_, pim_);
  }

  HWND Item(int id) const { return GetDlgItem(dialog_, id); }
  std::function<void()> Tap(int id) {
    // Builds the tap as a step; nothing is tapped until the dialog runs it.
    return [this, id] { EXPECT_TRUE(driver().TapControl(Item(id))) << id; };
  }

  // A tap on a list row: on its label, or on its state image (the check box).
  enum class Part { kLabel, kStateImage };
  void TapRow(int list_id, int row, Part part) {
    HWND list = Item(list_id);
    RECT r{};
    r.left = LVIR_LABEL;
    // Asking LVM_GETITEMRECT with left set to LVIR_LABEL returns the rectangle of the label alone.
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)));
    const int y = (r.top + r.bottom) / 2;
    // A label tap lands 10 pixels into the text. A state-image tap lands in the middle of the
    // image at the row's left edge: 2 + kListImageWidth / 2.
    const int x = part == Part::kLabel ? r.left + 10 : 2 + hostsync::kListImageWidth / 2;
    EXPECT_TRUE(driver().TapClient(list, POINT{x, y}));
  }

  std::u16string RowText(int list_id, int row, int column = 0) { return ListRowText(Item(list_id), row, column); }
  std::vector<std::u16string> RowTexts(int list_id) { return ListColumn(Item(list_id)); }
  // The state image the list shows for the row: 1 unchecked, 2 checked.
  UINT StateImage(int list_id, int row) {
    // The state image index is kept in the state bits; STATEIMAGEMASKTOINDEX shifts it down to 1
    // or 2.
    return STATEIMAGEMASKTOINDEX(static_cast<UINT>(
        SendMessageW(Item(list_id), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK)));
  }
  int RowOf(int list_id, const std::u16string& text) {
    const std::vector<std::u16string> rows = RowTexts(list_id);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i] == text) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no row with that text";
    // On a missing row the test fails and -1 is returned, so the row taps that use it fail as
    // well.
    return -1;
  }
  bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
  // Returns 0 when no radio button is checked. A second checked button is reported and the last
  // one is returned.
  int CheckedRadio() {
    int checked = 0;
    for (int id : {ids::kSyncAllRadio, ids::kSyncLastPeriodRadio, ids::kSyncByCategoriesRadio,
                   ids::kSyncByContactsRadio}) {
      if (IsDlgButtonChecked(dialog_, id) == BST_CHECKED) {
        EXPECT_EQ(checked, 0) << "two radio buttons checked";
        checked = id;
      }
    }
    return checked;
  }

  HWND owner_ = 0;
  HWND dialog_ = 0;
  FakeOptionsPim pim_;
  SyncOptions options_;
};

// ---- opening ------------------------------------------------------------------------------

TEST_F(OptionsDialogTest, TheStoredModeChoosesTheRadioButtonAndWhatIsEnabled) {
  struct Case {
    DWORD mode;
    int radio;
    bool combo, contacts, categories;
  };
  const Case cases[] = {
      {hostsync::kSyncAll, ids::kSyncAllRadio, false, false, false},
      {hostsync::kSyncLastPeriod, ids::kSyncLastPeriodRadio, true, false, false},
      {hostsync::kSyncByCategories, ids::kSyncByCategoriesRadio, false, false, true},
      {hostsync::kSyncByContacts, ids::kSyncByContactsRadio, false, true, false},
      {7, ids::kSyncAllRadio, false, false, false},  // unknown modes open as "all"
  };
  for (const Case& c : cases) {
    options_.mode = c.mode;
    // The step captures the case by reference; this is safe because Run does not return until the
    // dialog has closed.
    const HRESULT result = Run({[&] {
                                  EXPECT_EQ(CheckedRadio(), c.radio) << c.mode;
                                  EXPECT_EQ(Enabled(ids::kPeriodCombo), c.combo) << c.mode;
                                  EXPECT_EQ(Enabled(ids::kContactsList), c.contacts) << c.mode;
                                  EXPECT_EQ(Enabled(ids::kCategoriesList), c.categories) << c.mode;
                                  EXPECT_FALSE(Enabled(ids::kApplyButton)) << c.mode;
                                },
                                Tap(IDCANCEL)});
    EXPECT_EQ(result, RERR_CANCEL);
    EXPECT_EQ(options_.mode, c.mode) << "cancel keeps even an unknown stored mode";
  }
}

TEST_F(OptionsDialogTest, OpensWithItsControlsFilledFromTheOptionsAndThePim) {
  // Index 4 is shown as "3 Months". "Gone" is not a category in use, so it has no row. Numbered(3)
  // checks row 3 of the contacts.
  options_.period_index = 4;
  options_.categories = {"Ideas", "Gone"};
  options_.contacts = {FakeOptionsPim::Numbered(3)};
  EXPECT_EQ(Run({[&] {
                   EXPECT_EQ(driver().Text(dialog_), u"Orvan Journal Synchronization");
                   EXPECT_EQ(driver().Text(Item(ids::kTitleText)), u"Orvan Journal Sycnrhonization");
                   EXPECT_EQ(driver().Text(Item(ids::kVersionText)), u"v3.1");
                   // The title in bold.
                   LOGFONTW font{};
                   const auto title_font =
                       static_cast<HFONT>(SendMessageW(Item(ids::kTitleText), WM_GETFONT, 0, 0));
                   ASSERT_NE(GetObjectW(title_font, sizeof font, &font), 0);
                   EXPECT_EQ(font.lfWeight, FW_BOLD);
                   EXPECT_NE(SendMessageW(GetWindow(Item(ids::kTitleText), GW_HWNDPREV), STM_GETICON, 0, 0), 0);

                   // The periods, the stored one chosen, and room for all of them below the field.
                   HWND combo = Item(ids::kPeriodCombo);
                   ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 7);
                   EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 4);
                   EXPECT_EQ(driver().Text(combo), u"3 Months");
                   RECT dropped{};
                   SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
                   // The dropped list is 80 pixels tall, the room the seven periods need.
                   EXPECT_EQ(dropped.bottom - dropped.top, 80);

                   // Contacts in the PIM's order, the stored one checked.
                   HWND contacts = Item(ids::kContactsList);
                   ASSERT_EQ(SendMessageW(contacts, LVM_GETITEMCOUNT, 0, 0), 5);
                   EXPECT_EQ(RowText(ids::kContactsList, 2, 0), u"Contact 002");
                   EXPECT_EQ(RowText(ids::kContactsList, 2, 1), u"Firm 002");
                   for (int row = 0; row < 5; ++row)
                     EXPECT_EQ(StateImage(ids::kContactsList, row), row == 3 ? 2u : 1u) << row;
                   // The columns fill the list across.
                   RECT client{};
                   GetClientRect(contacts, &client);
                   const auto first = SendMessageW(contacts, LVM_GETCOLUMNWIDTH, 0, 0);
                   const auto second = SendMessageW(contacts, LVM_GETCOLUMNWIDTH, 1, 0);
                   EXPECT_EQ(first, 145);
                   // The second column reaches at least the right edge of the client area, so the
                   // two columns cover the whole width.
                   EXPECT_GE(first + second, client.right);

                   // Every category in use, sorted, the stored ones checked.
                   EXPECT_EQ(RowTexts(ids::kCategoriesList),
                             (std::vector<std::u16string>{u"<No Category>", u"Business", u"Ideas", u"Phone", u"Travel"}));
                   // The rows are <No Category>, Business, Ideas, Phone and Travel, built from the
                   // split and trimmed texts. Only row 2, Ideas, matches a stored category.
                   for (int row = 0; row < 5; ++row)
                     EXPECT_EQ(StateImage(ids::kCategoriesList, row), row == 2 ? 2u : 1u) << row;
                 },
                 Tap(IDCANCEL)}),
            RERR_CANCEL);
}

TEST_F(OptionsDialogTest, TheCategoriesListHoldsNoCategoryOnlyOnceThereIsAJournalItem) {
  struct Case {
    std::vector<std::string> texts;
    std::vector<std::u16string> rows;
  };
  // With no journal item there are no rows at all. An item without categories adds <No Category>,
  // and it is added every time there is an item.
  const Case cases[] = {
      {{}, {}},
      {{""}, {u"<No Category>"}},
      {{"Travel"}, {u"<No Category>", u"Travel"}},
  };
  for (const Case& c : cases) {
    pim_.journal_categories = c.texts;
    EXPECT_EQ(Run({[&] { EXPECT_EQ(RowTexts(ids::kCategoriesList), c.rows) << c.texts.size(); }, Tap(IDCANCEL)}),
              RERR_CANCEL);
  }
}

TEST_F(OptionsDialogTest, PimFailuresAreShownAndLeaveTheListsEmpty) {
  // Every PIM call fails. The message is shown, both lists stay empty, and OK still returns S_OK.
  pim_.failure = static_cast<HRESULT>(0x80004005u);
  EXPECT_EQ(Run({[&] {
                   EXPECT_EQ(SendMessageW(Item(ids::kContactsList), LVM_GETITEMCOUNT, 0, 0), 0);
                   EXPECT_EQ(SendMessageW(Item(ids::kCategoriesList), LVM_GETITEMCOUNT, 0, 0), 0);
                 },
                 Tap(IDOK)}),
            S_OK);
  ASSERT_FALSE(driver().message_boxes().empty());
  EXPECT_EQ(driver().message_boxes()[0].text, u"The PIM refused the call.");
}

// ---- OK, Apply and Cancel --------------------------------------------------------------------

TEST_F(OptionsDialogTest, OkWithoutChangesReturnsOkAndLeavesTheOptionsAsStored) {
  // Mode 7 and period index 9 are kept even though the dialog cannot show them, because nothing
  // was changed before OK.
  options_.mode = 7;
  options_.period_index = 9;
  options_.categories = {"Business"};
  // The PIM now calls this contact differently; its stored texts stay.
  options_.contacts = {{"E001", "Old Name", "Old Firm"}};
  const SyncOptions before = options_;
  EXPECT_EQ(Run({Tap(IDOK)}), S_OK);
  EXPECT_EQ(options_.mode, before.mode);
  EXPECT_EQ(options_.period_index, before.period_index);
  EXPECT_EQ(options_.categories, before.categories);
  ASSERT_EQ(options_.contacts.size(), 1u);
  EXPECT_EQ(options_.contacts[0].file_as, "Old Name");
  EXPECT_EQ(options_.contacts[0].company, "Old Firm");
}

TEST_F(OptionsDialogTest, ApplyWritesTheOptionsAndCancelAfterwardsKeepsThem) {
  EXPECT_EQ(Run({Tap(ids::kSyncLastPeriodRadio),
                 [&] {
                   EXPECT_TRUE(Enabled(ids::kApplyButton));
                   EXPECT_TRUE(Enabled(ids::kPeriodCombo));
                   SetFocus(Item(ids::kPeriodCombo));
                   // The two down keys move the period from the stored one to index 4. Nothing
                   // reaches options_ until Apply.
                   driver().PressKey(VK_DOWN);
                   driver().PressKey(VK_DOWN);
                 },
                 [&] {
                   EXPECT_EQ(SendMessageW(Item(ids::kPeriodCombo), CB_GETCURSEL, 0, 0), 4);
                   EXPECT_EQ(options_.mode, static_cast<DWORD>(hostsync::kSyncAll)) << "nothing written before Apply";
                 },
                 Tap(ids::kApplyButton),
                 [&] {
                   EXPECT_EQ(options_.mode, static_cast<DWORD>(hostsync::kSyncLastPeriod));
                   EXPECT_EQ(options_.period_index, 4);
                   // After Apply the button is disabled again, until the next change.
                   EXPECT_FALSE(Enabled(ids::kApplyButton));
                 },
                 // A later change, then Cancel: only what Apply wrote stays.
                 Tap(ids::kSyncAllRadio),
                 [&] { EXPECT_TRUE(Enabled(ids::kApplyButton)); },
                 Tap(IDCANCEL)}),
            RERR_CANCEL);
  EXPECT_EQ(options_.mode, static_cast<DWORD>(hostsync::kSyncLastPeriod));
  EXPECT_EQ(options_.period_index, 4);
}

TEST_F(OptionsDialogTest, OkAfterAChangeWritesTheWorkingCopy) {
  options_.mode = hostsync::kSyncByContacts;
  // A contact the PIM no longer has stays selected, with empty texts.
  options_.contacts = {{"E404", "Gone", "Gone Ltd"}, FakeOptionsPim::Numbered(1)};
  // Leaving the contacts radio button and coming back counts as a change, so OK writes the working
  // copy. E404 is not in the PIM, so it is kept with empty texts.
  EXPECT_EQ(Run({Tap(ids::kSyncByCategoriesRadio), Tap(ids::kSyncByContactsRadio), Tap(IDOK)}), S_OK);
  EXPECT_EQ(options_.mode, static_cast<DWORD>(hostsync::kSyncByContacts));
  ASSERT_EQ(options_.contacts.size(), 2u);
  EXPECT_EQ(options_.contacts[0].entry_id, "E404");
  EXPECT_EQ(options_.contacts[0].file_as, "");
  EXPECT_EQ(options_.contacts[0].company, "");
  EXPECT_EQ(options_.contacts[1].file_as, "Contact 001");
}

// ---- the lists ----------------------------------------------------------------------------

TEST_F(OptionsDialogTest, ContactsAreToggledByATapOnTheirRowAndByTheSpaceKey) {
  options_.mode = hostsync::kSyncByContacts;
  // E000 is checked at the start. The tap on row 2 checks E002, and the tap on row 0's box
  // unchecks E000.
  options_.contacts = {FakeOptionsPim::Numbered(0)};
  EXPECT_EQ(Run({[&] { TapRow(ids::kContactsList, 2, Part::kLabel); },
                 [&] {
                   EXPECT_EQ(StateImage(ids::kContactsList, 2), 2u);
                   EXPECT_TRUE(Enabled(ids::kApplyButton));
                   TapRow(ids::kContactsList, 0, Part::kStateImage);
                 },
                 [&] {
                   EXPECT_EQ(StateImage(ids::kContactsList, 0), 1u);
                   // Row 0 is selected by the tap; the keys move to row 1 and toggle it.
                   driver().PressKey(VK_DOWN);
                   driver().PressKey(VK_SPACE);
                 },
                 [&] {
                   EXPECT_EQ(StateImage(ids::kContactsList, 1), 2u);
                   driver().PressKey(VK_DOWN);
                   driver().PressKey(VK_SPACE);
                   // The second space key puts row 2 back, but at the end of the list, after E001.
                   driver().PressKey(VK_SPACE);
                 },
                 [&] { EXPECT_EQ(StateImage(ids::kContactsList, 2), 2u) << "space twice leaves it as it was"; },
                 Tap(IDOK)}),
            S_OK);
  // Row 2 went out and came back in last.
  EXPECT_EQ(EntryIds(options_.contacts), (std::vector<std::string>{"E001", "E002"}));
  EXPECT_EQ(options_.contacts[1].file_as, "Contact 002");
  EXPECT_EQ(options_.contacts[1].company, "Firm 002");
}

TEST_F(OptionsDialogTest, ADisabledContactsListIgnoresTaps) {
  options_.mode = hostsync::kSyncAll;
  // The tap on the disabled list changes nothing and leaves Apply disabled. Switching to contacts
  // and pressing OK then writes an empty contact list.
  EXPECT_EQ(Run({[&] { TapRow(ids::kContactsList, 1, Part::kLabel); },
                 [&] { EXPECT_FALSE(Enabled(ids::kApplyButton)); }, Tap(ids::kSyncByContactsRadio), Tap(IDOK)}),
            S_OK);
  EXPECT_TRUE(options_.contacts.empty());
}

TEST_F(OptionsDialogTest, CategoriesAreCheckedByATapOnTheNameOrTheBox) {
  struct Case {
    const char* what;
    Part first, second;
  };
  const Case cases[] = {
      {"name, name", Part::kLabel, Part::kLabel},
      {"box, box", Part::kStateImage, Part::kStateImage},
      {"name, box", Part::kLabel, Part::kStateImage},
  };
  for (const Case& c : cases) {
    // The options are reset for each case, because Apply in the case before wrote into them.
    options_ = SyncOptions();
    options_.mode = hostsync::kSyncByCategories;
    options_.categories = {"Business"};
    EXPECT_EQ(Run({[&] { TapRow(ids::kCategoriesList, RowOf(ids::kCategoriesList, u"Travel"), c.first); },
                   [&] {
                     EXPECT_EQ(StateImage(ids::kCategoriesList, RowOf(ids::kCategoriesList, u"Travel")), 2u) << c.what;
                     EXPECT_TRUE(Enabled(ids::kApplyButton)) << c.what;
                   },
                   Tap(ids::kApplyButton),
                   [&] {
                     EXPECT_EQ(options_.categories, (std::vector<std::string>{"Business", "Travel"})) << c.what;
                     TapRow(ids::kCategoriesList, RowOf(ids::kCategoriesList, u"Travel"), c.second);
                   },
                   [&] {
                     EXPECT_EQ(StateImage(ids::kCategoriesList, RowOf(ids::kCategoriesList, u"Travel")), 1u) << c.what;
                   },
                   Tap(IDOK)}),
              S_OK);
    // Unchecking Travel again leaves only the stored Business.
    EXPECT_EQ(options_.categories, std::vector<std::string>{"Business"}) << c.what;
  }
}

TEST_F(OptionsDialogTest, CheckingAndUncheckingACategoryLeavesTheSelectionAsItWas) {
  options_.mode = hostsync::kSyncByCategories;
  options_.categories = {"Ideas", "<No Category>"};
  // Taps a second apart, so that none makes a double tap with the one before.
  auto tap = [this](const char16_t* name, Part part) {
    return [this, name, part] {
      // The clock moves on 1000 ms before every tap, so no two taps make a double tap.
      driver().AdvanceClock(1000);
      TapRow(ids::kCategoriesList, RowOf(ids::kCategoriesList, name), part);
    };
  };
  EXPECT_EQ(Run({tap(u"Phone", Part::kLabel), tap(u"Phone", Part::kLabel),
                 // Unchecking a stored one and checking it again puts it at the end.
                 tap(u"Ideas", Part::kStateImage), tap(u"Ideas", Part::kStateImage),
                 Tap(IDOK)}),
            S_OK);
  // Phone is checked and then unchecked, so it is not kept. Ideas is removed and added again after
  // <No Category>, which changes the order from the stored one.
  EXPECT_EQ(options_.categories, (std::vector<std::string>{"<No Category>", "Ideas"}));
}


// ---- layout ----------------------------------------------------------------------------------

// Pixels the text takes in the control's font on one line.
int TextWidth(HWND control, const std::u16string& text) {
  // The control's font is selected into its DC for the measurement, and the old object is put back
  // before the DC is released.
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return extent.cx;
}

TEST_F(OptionsDialogTest, OneLineTextsFitTheirControls) {
  // What a radio button's box and the gap after it take of its width, and
  // a combo box's button of its field.
  constexpr int kRadioBox = 13 + 4;
  constexpr int kComboButton = 16;
  const std::vector<int> radios = {ids::kSyncAllRadio, ids::kSyncLastPeriodRadio, ids::kSyncByCategoriesRadio,
                                   ids::kSyncByContactsRadio};
  EXPECT_EQ(Run({[&] {
                   int checked = 0;
                   for (HWND c = GetWindow(dialog_, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
                     std::u16string shown;
                     for (char16_t ch : driver().Text(c)) {
                       // '&' only marks the mnemonic and takes no room, so it is left out of the
                       // measured text.
                       if (ch != u'&') shown += ch;
                     }
                     RECT r{};
                     GetClientRect(c, &r);
                     // Images, lists and texts of several lines are left out.
                     if (shown.empty() || r.bottom > 24) continue;
                     const bool radio = std::count(radios.begin(), radios.end(), GetDlgCtrlID(c)) != 0;
                     // Radio buttons lose the width of their box, and the period combo loses its
                     // button.
                     const int room = r.right - (radio ? kRadioBox : 0) -
                                      (GetDlgCtrlID(c) == ids::kPeriodCombo ? kComboButton : 0);
                     EXPECT_LE(TextWidth(c, shown), room)
                         << std::string(shown.begin(), shown.end());
                     ++checked;
                   }
                   // Exactly 11 controls are measured; a different number means a control was
                   // skipped or added.
                   EXPECT_EQ(checked, 11) << "title, version, four radio buttons, the period, a text, three buttons";
                 },
                 Tap(IDCANCEL)}),
            RERR_CANCEL);
}

}  // namespace
}  // namespace hostsync_test
