// The options dialog driven headless as a person would: its four rows, the
// password set and cleared through the keypad, "Confirm Deletes" chosen in
// its drop-down and stored only on OK, and the Subjects and Categories rows
// opening their screens. Also the main window's Tools "Options" command.
#include "app/editing/options_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editing/category_picker.h"
#include "app/editing/quick_subjects_dialog.h"
#include "app/lock/keypad_template.h"
#include "app/lock/password_keypad.h"
#include "app/lock/password_lock.h"
#include "app/resources/resource_ids.h"
#include "tests/app/app_fixture.h"
#include "tests/app/editing_fixture.h"
#include "ui/dialog_route.h"

namespace editing_test {
namespace {

using namespace options_dialog;

// Runs the options dialog headless against the EditingTest settings. Each test queues driver steps
// that run inside the dialog's modal loop, reading its field list and tapping rows, keypads, the
// drop-down and the editors, and ends with a title-bar OK. Only then does the test call Run, which
// returns after that OK. Values captured in steps are kept in locals and checked after Run. kUnset
// is the default given when reading a setting, so a stored value can be told from none; the last
// test goes through the main window's Options command instead.
constexpr char16_t kUnset[] = u"<unset>";

// Maps a key to its button id: '1' to '9' follow kKeypadFirstDigit in order, so '4' gives
// kKeypadFirstDigit + 3, while zero and Clear have ids of their own.
int KeyId(char16_t key) {
  if (key == u'C') return res::kKeypadClear;
  if (key == u'0') return res::kKeypadZero;
  return res::kKeypadFirstDigit + (key - u'1');
}

// One field-list row as text; the defaulted == lets a test compare a whole list at once.
struct FieldRow {
  std::u16string label;
  std::u16string value;
  bool operator==(const FieldRow&) const = default;
};

// Prints a row in gtest failure messages as label=value, narrowing each char.
std::ostream& operator<<(std::ostream& out, const FieldRow& row) {
  return out << std::string(row.label.begin(), row.label.end()) << "="
             << std::string(row.value.begin(), row.value.end());
}

class OptionsDialogTest : public EditingTest {
 protected:
  // Zero when no options dialog is running, so the GetDlgItem calls built on it return zero too.
  static HWND Dialog() {
    OptionsDialog* dialog = DialogRoute<OptionsDialog>::Running();
    return dialog != nullptr ? dialog->GetHwnd() : 0;
  }
  static HWND Fields() { return GetDlgItem(Dialog(), kFieldList); }

  // Reads one cell into a 128-char buffer; column 0 is the label and column 1 the value.
  static std::u16string Cell(int row, int column) {
    WCHAR text[128] = {};
    LVITEMW item;
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(Fields(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  static std::vector<FieldRow> Rows() {
    std::vector<FieldRow> rows;
    const int count = static_cast<int>(SendMessageW(Fields(), LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) rows.push_back({Cell(row, 0), Cell(row, 1)});
    return rows;
  }
  // Taps the row's value, near its right end.
  void TapValue(int row) {
    RECT bounds{};
    // LVM_GETITEMRECT reads the kind of rectangle wanted from `left` before it fills the
    // rectangle.
    bounds.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(Fields(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds)));
    RECT client{};
    GetClientRect(Fields(), &client);
    // The tap lands 20 pixels left of whichever is smaller, the row's or the client's right edge,
    // so it stays inside the visible list; y is 10 pixels above the row's bottom. Advancing the
    // clock by 1000 sets each tap apart in time from the next.
    driver().TapClient(Fields(), POINT{std::min(bounds.right, client.right) - 20, bounds.bottom - 10});
    driver().AdvanceClock(1000);
  }
  // Taps the row's label.
  void TapLabel(int row) {
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(Fields(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds)));
    // Ten pixels in from the row's left edge, at its vertical middle.
    driver().TapClient(Fields(), POINT{bounds.left + 10, (bounds.top + bounds.bottom) / 2});
    driver().AdvanceClock(1000);
  }
  // For the next keypad: taps the digits, then its OK.
  void Keypad(const std::u16string& digits) {
    // Queued: when the step runs, a keypad must be up. It taps each key, then presses the
    // title-bar OK, which ends the keypad's loop.
    driver().Then([this, digits] {
      PasswordKeypad* keypad = DialogRoute<PasswordKeypad>::Running();
      ASSERT_NE(keypad, nullptr) << "no keypad is up";
      for (char16_t key : digits) EXPECT_TRUE(driver().TapControl(keypad->GetItem(KeyId(key))));
      EXPECT_TRUE(driver().PressTitleOk());
    });
  }
  void PressOk() {
    driver().Then([this] { EXPECT_TRUE(driver().PressTitleOk()); });
  }
  // Shows the dialog modally over owner_; it returns only after a queued step presses OK.
  INT_PTR Run() { return OptionsDialog::Run(module_, owner_, *settings_); }
  // A fresh lock over the same settings, read after Run to see what the dialog stored.
  bool PasswordActive() { return PasswordLock(*settings_, module_, 0).IsActive(); }
  // Returns kUnset when the setting is absent.
  std::u16string Stored(LPCWSTR name) { return settings_->Text(name, kUnset).CStr(); }
  // The list of the open drop-down.
  static HWND DroppedList() { return GetDlgItem(FindWindowW(u"ComboDropDown", nullptr), 1000); }
};

TEST_F(OptionsDialogTest, FourRowsShowTheirSettingsOrDefaultTexts) {
  ASSERT_EQ(settings_->PutText(u"Password", u"whatever"), 1);  // never shown: the lock decides
  std::u16string title;
  std::vector<FieldRow> rows;
  int height = 0, label_width = 0, value_width = 0, client_width = 0;
  // Reads the title, the rows and the geometry from inside the dialog's loop.
  driver().Then([&] {
    title = driver().Text(Dialog());
    rows = Rows();
    RECT row{};
    row.left = LVIR_BOUNDS;
    SendMessageW(Fields(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    height = row.bottom - row.top;
    label_width = static_cast<int>(SendMessageW(Fields(), LVM_GETCOLUMNWIDTH, 0, 0));
    value_width = static_cast<int>(SendMessageW(Fields(), LVM_GETCOLUMNWIDTH, 1, 0));
    RECT client{};
    GetClientRect(Dialog(), &client);
    client_width = client.right;
  });
  PressOk();
  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(title, u"Options");
  EXPECT_EQ(rows, (std::vector<FieldRow>{{u"Password", u"<Disabled>"},
                                         {u"Confirm Deletes", u"Yes"},
                                         {u"Subjects", u"<Edit Quick Subjects>"},
                                         {u"Categories", u"<Edit Categories>"}}));
  EXPECT_EQ(height, kRowHeight);
  // The label column takes a third of the client width and the value column twice that third, both
  // by integer division; a client 240 wide gives 80 and 160.
  EXPECT_EQ(label_width, client_width / 3);
  EXPECT_EQ(value_width, 2 * (client_width / 3));
  EXPECT_EQ(Stored(u"Confirm Deletes"), u"Yes") << "OK stores the row's text";
}

TEST_F(OptionsDialogTest, PasswordRowSetsANewPasswordThenClearsItAfterTheCurrentOne) {
  // The boxes in the order they come: "Password Active", the question (No),
  // the wrong password, the question (Yes).
  for (int answer : {IDOK, IDNO, IDOK, IDYES}) driver().QueueMessageBoxAnswer(answer);
  std::vector<std::u16string> shown;
  driver().Then([&] {
    // Each step records the row's value and taps it again. The keypads queued between the taps
    // answer whatever the tap opens.
    shown.push_back(Cell(0, 1));
    TapValue(0);  // not active: a new password, typed twice
  });
  Keypad(u"1234");
  Keypad(u"1234");
  driver().Then([&] {
    shown.push_back(Cell(0, 1));
    TapValue(0);  // active: the current password, then the question (No)
  });
  Keypad(u"1234");
  driver().Then([&] {
    shown.push_back(Cell(0, 1));
    TapValue(0);  // a wrong password: nothing asked, nothing changes
  });
  Keypad(u"99");
  driver().Then([&] {
    shown.push_back(Cell(0, 1));
    TapValue(0);  // the right one, and Yes
  });
  Keypad(u"1234");
  driver().Then([&] { shown.push_back(Cell(0, 1)); });
  PressOk();
  EXPECT_EQ(Run(), 0);

  // Five readings: disabled at first, masked once set and through the No answer and the wrong
  // entry, then disabled after the Yes.
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"<Disabled>", u"********", u"********", u"********", u"<Disabled>"}));
  EXPECT_FALSE(PasswordActive());
  std::vector<std::u16string> texts;
  for (const MessageBoxRequest& box : Boxes()) texts.push_back(box.text);
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"Password Active", u"Clear Password?",
                                                u"Incorrect Password!\nAccess Denied", u"Clear Password?"}));
  // Boxes 1 and 3 are both the question. They share one owner, which is a window rather than none.
  ASSERT_EQ(Boxes().size(), 4u);
  EXPECT_EQ(Boxes()[1].caption, u"Journal Password");
  EXPECT_EQ(Boxes()[1].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(Boxes()[1].owner, Boxes()[3].owner);
  EXPECT_NE(Boxes()[1].owner, 0u);
}

// Opens the drop-down by tapping the value and records its state, items and first selection, then
// picks No. The drop-down must then be gone and the row changed, while the stored setting stays
// unset until OK.
TEST_F(OptionsDialogTest, ConfirmDeletesIsChosenFromTheYesNoListAndStoredOnlyOnOk) {
  std::vector<std::u16string> items;
  std::u16string selected_at_open, row_after, stored_before_ok;
  bool dropped = false, closed_after_pick = false;
  driver().Then([&] { TapValue(1); });
  driver().Then([&] {
    HWND combo = GetDlgItem(Dialog(), kDropDown);
    ASSERT_NE(combo, 0u);
    dropped = SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
    items = ListBoxItems(DroppedList());
    selected_at_open = SelectedItem(DroppedList());
    TapListBoxItem(DroppedList(), u"No");
  });
  driver().Then([&] {
    closed_after_pick = GetDlgItem(Dialog(), kDropDown) == 0;
    row_after = Cell(1, 1);
    stored_before_ok = Stored(u"Confirm Deletes");
  });
  PressOk();
  EXPECT_EQ(Run(), 0);

  EXPECT_TRUE(dropped);
  // Sorted so the check does not depend on the order of the items.
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (std::vector<std::u16string>{u"No", u"Yes"}));
  EXPECT_EQ(selected_at_open, u"Yes");
  EXPECT_TRUE(closed_after_pick);
  EXPECT_EQ(row_after, u"No");
  // Before OK nothing is stored, so the read returns kUnset.
  EXPECT_EQ(stored_before_ok, kUnset);
  EXPECT_EQ(Stored(u"Confirm Deletes"), u"No");
}

// A stored text that matches neither choice is shown as it is, and opening the list selects Yes.
// Closing the list without a pick keeps the row's text, and OK stores that text back unchanged
// without any box.
TEST_F(OptionsDialogTest, AStoredTextThatIsNoChoiceStaysUntilAChoiceIsPicked) {
  ASSERT_EQ(settings_->PutText(u"Confirm Deletes", u"Sometimes"), 1);
  std::u16string row_value, selected, row_after_close;
  bool list_removed = false;
  driver().Then([&] {
    row_value = Cell(1, 1);
    TapValue(1);
  });
  driver().Then([&] {
    // No item is "Sometimes": the list offers the default text.
    selected = SelectedItem(DroppedList());
    TapLabel(3);  // a tap elsewhere closes the list without a pick
  });
  driver().Then([&] {
    row_after_close = Cell(1, 1);
    TapLabel(3);  // a tap in the list commits the closed drop-down
  });
  driver().Then([&] { list_removed = GetDlgItem(Dialog(), kDropDown) == 0; });
  PressOk();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(row_value, u"Sometimes");
  EXPECT_EQ(selected, u"Yes");
  EXPECT_EQ(row_after_close, u"Sometimes");
  EXPECT_TRUE(list_removed);
  EXPECT_EQ(Stored(u"Confirm Deletes"), u"Sometimes");
  EXPECT_TRUE(Boxes().empty());
}

// Taps the Subjects value and then the Categories value. Each opens its editor, whose title is
// read before OK is pressed, and the category picker opens without its select list. Rows read
// after both editors have closed still show their fixed texts.
TEST_F(OptionsDialogTest, SubjectsAndCategoriesRowsOpenTheirEditors) {
  std::u16string subjects_title, categories_title;
  bool categories_without_select_list = false;
  driver().Then([&] { TapValue(2); });
  driver().Then([&] {
    QuickSubjectsDialog* subjects = DialogRoute<QuickSubjectsDialog>::Running();
    ASSERT_NE(subjects, nullptr);
    subjects_title = driver().Text(subjects->GetHwnd());
    EXPECT_TRUE(driver().PressTitleOk());
  });
  driver().Then([&] { TapValue(3); });
  driver().Then([&] {
    CategoryPicker* picker = DialogRoute<CategoryPicker>::Running();
    ASSERT_NE(picker, nullptr);
    categories_title = driver().Text(picker->GetHwnd());
    categories_without_select_list = GetDlgItem(picker->GetHwnd(), category_picker::kSelectList) == 0;
    EXPECT_TRUE(driver().PressTitleOk());
  });
  std::vector<FieldRow> rows;
  driver().Then([&] { rows = Rows(); });
  PressOk();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(subjects_title, u"Journal Subjects...");
  EXPECT_EQ(categories_title, u"Categories");
  EXPECT_TRUE(categories_without_select_list);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2].value, u"<Edit Quick Subjects>");
  EXPECT_EQ(rows[3].value, u"<Edit Categories>");
}

}  // namespace
}  // namespace editing_test

// ---- the main window's Tools "Options" -------------------------------------------------

namespace app_test {
namespace {

// A step run inside the Options dialog adds an entry to the store and presses OK. Once SendMessage
// returns, the list must show both entries, so the command refills the list after the dialog
// closes.
TEST_F(AppTest, ToolsOptionsRunsTheOptionsDialogAndRefillsTheListAfterwards) {
  AddEntry({u"First", 2024, 3, 1});
  StartApp();
  bool dialog_seen = false;
  driver_.Then([&] {
    OptionsDialog* dialog = DialogRoute<OptionsDialog>::Running();
    ASSERT_NE(dialog, nullptr) << "Options did not open the dialog";
    dialog_seen = true;
    AddEntry({u"Second", 2024, 3, 2});  // written meanwhile, by another program say
    EXPECT_TRUE(driver_.PressTitleOk());
  });
  SendMessageW(MainWindow(), WM_COMMAND, res::kCmdOptions, 0);
  // SendMessage returns only after the dialog has closed, so the queued step has already run.
  EXPECT_TRUE(dialog_seen);
  EXPECT_EQ(ListRows().size(), 2u) << "the list is filled again once the dialog closes";
}

}  // namespace
}  // namespace app_test
