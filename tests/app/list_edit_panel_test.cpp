// The list editing panel driven headless as a person would, over both of
// its stores: the quick subjects (the "Journal Subjects..." dialog) and the
// categories (the categories picker without a field). Covered: the layout,
// type-ahead selection and the buttons it enables, Add (duplicates, a
// category that exists shown or hidden), Delete with its question, and the
// quick subjects longer than the entry editor's buffers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/editing/category_picker.h"
#include "app/editing/pickers.h"
#include "app/editing/quick_subjects_dialog.h"
#include "app/editing/subject_list_storage.h"
#include "tests/app/editing_fixture.h"
#include "ui/dialog_route.h"

namespace editing_test {
namespace {

using namespace list_edit;

// Default handed to settings_->Text, so StoredValues shows a missing subjN value as this marker
// and can tell it apart from a stored empty string.
constexpr char16_t kUnset[] = u"<unset>";

// What the panel shows at one moment.
struct PanelState {
  // Contents of the text box after any capitalisation the box applies.
  std::u16string text;
  std::u16string selected;
  // Whether the Add and Delete buttons are enabled.
  bool add = false;
  bool del = false;
  // The defaulted comparison checks all four fields, so one EXPECT_EQ can compare a whole
  // snapshot.
  bool operator==(const PanelState&) const = default;
};

// Lets gtest print a PanelState that fails to match; each UTF-16 unit is narrowed to a char, which
// keeps ASCII text readable.
std::ostream& operator<<(std::ostream& out, const PanelState& s) {
  return out << "text=" << std::string(s.text.begin(), s.text.end())
             << " selected=" << std::string(s.selected.begin(), s.selected.end()) << " add=" << s.add
             << " delete=" << s.del;
}

// Drives the panel through steps queued on driver(); the steps run only while RunSubjects or
// RunCategories has the dialog open, and the test checks what they captured after the run returns.
class PanelTest : public EditingTest {
 protected:
  // The dialog that hosts the panel: the quick subjects dialog, or the
  // categories picker in edit-only mode.
  static HWND Host() {
    // Quick subjects is tried first; 0 comes back when neither dialog is running.
    if (QuickSubjectsDialog* subjects = DialogRoute<QuickSubjectsDialog>::Running()) return subjects->GetHwnd();
    if (CategoryPicker* picker = DialogRoute<CategoryPicker>::Running()) return picker->GetHwnd();
    return 0;
  }
  // The host is looked up on every call, so a step queued before the dialog opens still finds the
  // control when it runs.
  static HWND Item(int id) { return PanelItem(Host(), id); }
  // A snapshot taken at the moment the step runs; later steps do not change it.
  PanelState State() {
    PanelState state;
    state.text = driver().Text(Item(kTextBox));
    state.selected = SelectedItem(Item(kList));
    state.add = Enabled(Item(kAddButton));
    state.del = Enabled(Item(kDeleteButton));
    return state;
  }
  std::vector<std::u16string> Items() { return ListBoxItems(Item(kList)); }
  // Each of these queues steps: what they do shows in the steps after them.
  void Type(std::u16string text) { QueueTyping([] { return Item(kTextBox); }, std::move(text)); }
  // ASSERT_TRUE inside the lambda returns only from that step, not from the test.
  void Tap(int id) {
    driver().Then([this, id] { ASSERT_TRUE(driver().TapControl(Item(id))); });
  }
  // text is captured by value because the step runs after TapItem has returned.
  void TapItem(std::u16string text) {
    driver().Then([this, text] { TapListBoxItem(Item(kList), text); });
  }
  void Then(std::function<void()> step) { driver().Then(std::move(step)); }
  // Each test queues this last, so the dialog is dismissed after every earlier step and the Run
  // call can return.
  void PressOk() {
    driver().Then([this] { EXPECT_TRUE(driver().PressTitleOk()); });
  }

  // ---- quick subjects in the settings ----
  void StoreSubjects(const std::vector<std::u16string>& subjects) {
    // The count goes under "scount" and each subject under ValueName(i); the tests expect 1 back
    // from each successful write.
    ASSERT_EQ(settings_->PutNumber(u"scount", static_cast<DWORD>(subjects.size())), 1);
    for (size_t i = 0; i < subjects.size(); ++i)
      ASSERT_EQ(settings_->PutText(quick_subjects::ValueName(static_cast<int>(i)).c_str(), subjects[i].c_str()), 1);
  }
  // 0xDEAD is returned only when "scount" is missing, so an unwritten count cannot pass as a real
  // one.
  DWORD StoredCount() { return settings_->Number(u"scount", 0xDEAD); }
  // subj0 .. subj<n-1>, as stored (kUnset for a missing value).
  std::vector<std::u16string> StoredValues(int n) {
    std::vector<std::u16string> values;
    for (int i = 0; i < n; ++i) values.emplace_back(settings_->Text(quick_subjects::ValueName(i).c_str(), kUnset).CStr());
    return values;
  }
  // Opens the dialog and runs all queued steps inside it.
  void RunSubjects() { EditQuickSubjects(module_, owner_, *settings_); }
  // Both null arguments give the picker with no field; the tests expect 0 back.
  void RunCategories() { EXPECT_EQ(PickCategories(module_, owner_, nullptr, nullptr), 0); }
};

// ---- layout and type-ahead --------------------------------------------------------

TEST_F(PanelTest, QuickSubjectsOpenWithTheStoredSubjectsSortedAndLaidOutOnTwoLines) {
  // Stored out of order, so the sorted list checked below shows the panel sorts the subjects
  // itself.
  StoreSubjects({u"Note: ", u"Call back", u"Deal: "});
  std::u16string title;
  std::vector<std::u16string> items;
  PanelState at_open;
  RECT client{}, panel{}, text{}, add{}, del{}, list{};
  // Everything is read inside a step because the host window exists only while the dialog runs.
  driver().Then([&] {
    title = driver().Text(Host());
    items = Items();
    at_open = State();
    GetClientRect(Host(), &client);
    // Converts a control's screen rectangle to the host's client coordinates through its two
    // corners.
    auto in_host = [](HWND hwnd, RECT* out) {
      GetWindowRect(hwnd, out);
      POINT corners[2] = {{out->left, out->top}, {out->right, out->bottom}};
      ScreenToClient(Host(), &corners[0]);
      ScreenToClient(Host(), &corners[1]);
      *out = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    };
    in_host(GetDlgItem(Host(), kPanelId), &panel);
    in_host(Item(kTextBox), &text);
    in_host(Item(kAddButton), &add);
    in_host(Item(kDeleteButton), &del);
    in_host(Item(kList), &list);
    EXPECT_NE(SHFindMenuBar(Host()), 0u) << "an empty menu bar";
  });
  PressOk();
  RunSubjects();

  EXPECT_EQ(title, u"Journal Subjects...");
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Call back", u"Deal: ", u"Note: "}));
  EXPECT_EQ(at_open, (PanelState{u"", u"<none>", false, false}));
  // The panel fills the client area; the top line is 22 pixels high, inset
  // by 2; the text box takes the left half of the line, the buttons share
  // the right half, each half the text box's width less 2, 2 apart; the
  // list starts 4 pixels below the line and fills the rest.
  const int width = client.right;
  // Example with client.right = 240: half = 118 and button = 57, so the text box spans 2..120, Add
  // 122..179 and Delete 181..238.
  const int half = (width - 4) / 2;
  const int button = half / 2 - 2;
  EXPECT_EQ(panel, (RECT{0, 0, client.right, client.bottom}));
  EXPECT_EQ(text, (RECT{2, 2, 2 + half, 24}));
  EXPECT_EQ(add, (RECT{4 + half, 2, 4 + half + button, 24}));
  EXPECT_EQ(del, (RECT{6 + half + button, 2, 6 + half + 2 * button, 24}));
  EXPECT_EQ(list, (RECT{0, 28, client.right, client.bottom}));
}

TEST_F(PanelTest, TypingSelectsTheFirstItemItBeginsAndEnablesTheButtonsThatApply) {
  // Sorted, the list reads Call back, Deal: , Demo, Note: . So "de" selects "Deal: " before
  // "Demo", and "Deals" matches nothing because "Deal: " has a space after "Deal".
  StoreSubjects({u"Note: ", u"Demo", u"Deal: ", u"Call back"});
  struct Case {
    std::u16string typed;
    PanelState expected;
  };
  // The text box makes the first letter a capital; the search ignores case.
  const std::vector<Case> cases = {
      {u"de", {u"De", u"Deal: ", true, true}},
      {u"dem", {u"Dem", u"Demo", true, true}},
      {u"call back", {u"Call back", u"Call back", true, true}},
      {u"x", {u"X", u"<none>", true, false}},
      {u"Deals", {u"Deals", u"<none>", true, false}},
  };
  std::vector<PanelState> seen;
  for (const Case& c : cases) {
    // Each Type replaces the text box contents rather than appending; "dem" shows "Dem", not
    // "DeDem".
    Type(c.typed);
    Then([&] { seen.push_back(State()); });
  }
  // Emptying the text box after a match: nothing selected, no button.
  Type(u"n");
  Type(u"");
  Then([&] { seen.push_back(State()); });
  PressOk();
  RunSubjects();

  // Checked first so the loop below never reads past the end of seen.
  ASSERT_EQ(seen.size(), cases.size() + 1);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(seen[i], cases[i].expected) << "typed case " << i;
  EXPECT_EQ(seen.back(), (PanelState{u"", u"<none>", false, false}));
}

// A tap selects an item without touching the text box, so Add stays disabled while Delete is
// enabled.
TEST_F(PanelTest, TappingAListItemEnablesDeleteAndTypingDisablesItAgain) {
  StoreSubjects({u"Lunch", u"Memo"});
  std::vector<PanelState> seen;
  TapItem(u"Memo");
  Then([&] { seen.push_back(State()); });
  Type(u"q");
  Then([&] { seen.push_back(State()); });
  PressOk();
  RunSubjects();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (PanelState{u"", u"Memo", false, true}));
  EXPECT_EQ(seen[1], (PanelState{u"Q", u"<none>", true, false}));
}

TEST_F(PanelTest, TheInputPanelComesUpWithTheTextBoxAndGoesWhenItLosesTheFocus) {
  StoreSubjects({u"Memo"});
  // The input panel counts as up when SipGetInfo reports SIPF_ON.
  auto input_panel_up = [] {
    SIPINFO sip;
    SipGetInfo(&sip);
    return (sip.fdwFlags & SIPF_ON) != 0;
  };
  std::vector<bool> up;
  // Sampled before any tap, which shows the input panel is down when the dialog opens.
  Then([&] { up.push_back(input_panel_up()); });
  Tap(kTextBox);
  Then([&] { up.push_back(input_panel_up()); });
  TapItem(u"Memo");
  Then([&] { up.push_back(input_panel_up()); });
  PressOk();
  RunSubjects();
  EXPECT_EQ(up, (std::vector<bool>{false, true, false}));
}

// ---- quick subjects ---------------------------------------------------------------

TEST_F(PanelTest, AddStoresTheTextAtTheEndEvenTwiceAndEmptiesTheTextBox) {
  StoreSubjects({u"Memo"});
  std::vector<std::u16string> items;
  PanelState after_add;
  bool text_box_focused = false;
  // Lowercase on purpose: the box capitalises it to "Lunch with ", and the second Add of the same
  // text adds a duplicate.
  Type(u"lunch with ");
  Tap(kAddButton);
  Then([&] {
    after_add = State();
    text_box_focused = GetFocus() == Item(kTextBox);
  });
  Type(u"Lunch with ");
  Tap(kAddButton);
  Then([&] { items = Items(); });
  PressOk();
  RunSubjects();

  EXPECT_EQ(after_add, (PanelState{u"", u"<none>", false, false}));
  EXPECT_TRUE(text_box_focused);
  // The list is sorted, with "Memo" after both duplicates, while the store below keeps them in the
  // order they were added.
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Lunch with ", u"Lunch with ", u"Memo"}));
  EXPECT_EQ(StoredCount(), 3u);
  // Reads one slot past the count to show nothing was written beyond subj2.
  EXPECT_EQ(StoredValues(4), (std::vector<std::u16string>{u"Memo", u"Lunch with ", u"Lunch with ", kUnset}));
  // Add asks no question.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PanelTest, DeletingTheMiddleOfThreeSubjectsMovesTheLastDownAfterTheQuestion) {
  struct Case {
    const char* name;
    // 0xFFFF is never stored as a real value, so it can mark the case that leaves the setting
    // unstored.
    DWORD confirm;  // the "ConfirmDelete" setting; 0xFFFF: not stored
    int answer;     // the answer to "Delete?", 0 when none is asked
    bool deleted;
  };
  const Case cases[] = {
      {"asked by default, Yes", 0xFFFF, IDYES, true},
      {"asked, No", 1, IDNO, false},
      {"not asked", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreSubjects({u"Alpha", u"Bravo", u"Charlie"});
    // The settings carry over between loop iterations, so the setting is cleared before each case
    // writes its own.
    settings_->Delete(u"ConfirmDelete");
    if (c.confirm != 0xFFFF) {
      ASSERT_EQ(settings_->PutNumber(u"ConfirmDelete", c.confirm), 1);
    }
    // Boxes() accumulates across cases, so only the growth during this case is counted.
    const size_t boxes_before = Boxes().size();
    // An answer is queued only when a question is expected.
    if (c.answer != 0) driver().QueueMessageBoxAnswer(c.answer);
    std::vector<std::u16string> items;
    PanelState after;
    TapItem(u"Bravo");
    Tap(kDeleteButton);
    Then([&] {
      items = Items();
      after = State();
    });
    PressOk();
    RunSubjects();

    ASSERT_EQ(Boxes().size(), boxes_before + (c.answer != 0 ? 1 : 0));
    if (c.answer != 0) {
      EXPECT_EQ(Boxes().back().text, u"Delete?");
      EXPECT_EQ(Boxes().back().caption, u"Confirm");
      EXPECT_EQ(Boxes().back().flags, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
    }
    if (c.deleted) {
      EXPECT_EQ(StoredCount(), 2u);
      // Charlie moves down into subj1, and subj2 is left as an empty string rather than removed,
      // hence "" and not kUnset.
      EXPECT_EQ(StoredValues(3), (std::vector<std::u16string>{u"Alpha", u"Charlie", u""}));
      EXPECT_EQ(items, (std::vector<std::u16string>{u"Alpha", u"Charlie"}));
      EXPECT_FALSE(after.del);
    } else {
      EXPECT_EQ(StoredCount(), 3u);
      EXPECT_EQ(StoredValues(3), (std::vector<std::u16string>{u"Alpha", u"Bravo", u"Charlie"}));
      EXPECT_EQ(items, (std::vector<std::u16string>{u"Alpha", u"Bravo", u"Charlie"}));
      EXPECT_EQ(after.selected, u"Bravo") << "No leaves the panel as it was";
    }
  }
}

TEST_F(PanelTest, SubjectsLongerThanTheEditorBuffersAreKeptWholeAndNewOnesFitThem) {
  // 18 units of prefix plus 110 units of x gives 128.
  const std::u16string long_subject = u"Quarterly review: " + std::u16string(110, u'x');  // 128 units
  ASSERT_GT(long_subject.size(), static_cast<size_t>(quick_subjects::kQuickSubjectChars));
  StoreSubjects({u"Alpha", long_subject});
  // 121 units, longer than the text box accepts.
  const std::u16string typed = u"Y" + std::u16string(120, u'y');
  std::vector<std::u16string> items;
  // Queued before the steps start, so it answers the question raised by the Delete tap below.
  driver().QueueMessageBoxAnswer(IDYES);
  // Captured before the delete, while both subjects are still listed.
  Then([&] { items = Items(); });
  TapItem(u"Alpha");
  Tap(kDeleteButton);
  Type(typed);
  Tap(kAddButton);
  PressOk();
  RunSubjects();

  EXPECT_EQ(items, (std::vector<std::u16string>{u"Alpha", long_subject})) << "listed whole";
  EXPECT_EQ(StoredCount(), 2u);
  const std::vector<std::u16string> stored = StoredValues(2);
  EXPECT_EQ(stored[0], long_subject) << "moved down one place without being cut";
  // Example with a 121-unit typed value: only its first kQuickSubjectChars - 1 units are stored.
  EXPECT_EQ(stored[1], typed.substr(0, quick_subjects::kQuickSubjectChars - 1))
      << "the text box takes no more than the editor's buffer holds";
  // Reading the store back yields both subjects at their full stored lengths.
  EXPECT_EQ(quick_subjects::Read(*settings_), (std::vector<std::u16string>{long_subject, stored[1]}));
}

TEST_F(PanelTest, DeletingASubjectNoLongerStoredChangesNothing) {
  StoreSubjects({u"Alpha", u"Bravo"});
  // 0 turns the question off, so the Delete tap acts at once.
  ASSERT_EQ(settings_->PutNumber(u"ConfirmDelete", 0), 1);
  std::vector<std::u16string> items;
  TapItem(u"Bravo");
  // Another screen replaces it while the list still shows it.
  Then([&] { ASSERT_EQ(settings_->PutText(u"subj1", u"Bingo"), 1); });
  Tap(kDeleteButton);
  Then([&] { items = Items(); });
  PressOk();
  RunSubjects();
  EXPECT_EQ(StoredCount(), 2u);
  EXPECT_EQ(StoredValues(2), (std::vector<std::u16string>{u"Alpha", u"Bingo"}));
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Alpha", u"Bingo"}));
}

// ---- categories -------------------------------------------------------------------

TEST_F(PanelTest, CategoryAddCreatesAShownCategoryShowsAHiddenOneAndLeavesAShownOneAlone) {
  // Travel starts out hidden, so it is missing from the first list but comes back when it is
  // added.
  HideCategory(AddCategory(u"Travel", -1));
  std::vector<std::vector<std::u16string>> lists;
  PanelState typed_ho;
  // lists[0] shows the four categories the fixture provides before anything is added.
  Then([&] { lists.push_back(Items()); });
  Type(u"ho");
  Then([&] { typed_ho = State(); });
  Type(u"garden");
  Tap(kAddButton);
  Then([&] { lists.push_back(Items()); });
  Type(u"business");
  Tap(kAddButton);
  Then([&] { lists.push_back(Items()); });
  Type(u"travel");
  Tap(kAddButton);
  Then([&] { lists.push_back(Items()); });
  PressOk();
  RunCategories();

  // "ho" selects Holiday by type-ahead, which also enables Delete.
  EXPECT_EQ(typed_ho, (PanelState{u"Ho", u"Holiday", true, true}));
  ASSERT_EQ(lists.size(), 4u);
  EXPECT_EQ(lists[0], (std::vector<std::u16string>{u"Business", u"Family", u"Holiday", u"Personal"}));
  EXPECT_EQ(lists[1], (std::vector<std::u16string>{u"Business", u"Family", u"Garden", u"Holiday", u"Personal"}));
  EXPECT_EQ(lists[2], lists[1]) << "Business exists shown: nothing added";
  EXPECT_EQ(lists[3],
            (std::vector<std::u16string>{u"Business", u"Family", u"Garden", u"Holiday", u"Personal", u"Travel"}));
  // Garden is created with 0 as its third field, while Travel keeps the -1 it was given when it
  // was set up.
  EXPECT_EQ(Category(u"Garden"), (CategoryState{true, true, 0}));
  EXPECT_EQ(Category(u"Travel"), (CategoryState{true, true, -1}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PanelTest, CategoryDeleteAlwaysAsksAndHidesACategoryStillInUse) {
  // Quick subjects' own setting does not spare the question here.
  ASSERT_EQ(settings_->PutNumber(u"ConfirmDelete", 0), 1);
  // Family gets 2 as its count, so the Yes answer below hides it instead of removing it.
  AddCategory(u"Family", 2);
  struct Case {
    const char16_t* name;
    int answer;
    CategoryState after;
  };
  const Case cases[] = {
      {u"Family", IDYES, {true, false, 2}},     // used by entries: hidden, count kept
      {u"Holiday", IDYES, {false, false, -1}},  // used by nothing: removed
      {u"Personal", IDNO, {true, true, -1}},    // No: left alone
  };
  std::vector<std::vector<std::u16string>> lists;
  std::vector<bool> delete_enabled;
  for (const Case& c : cases) {
    // One answer per Delete tap, used in the order the cases run.
    driver().QueueMessageBoxAnswer(c.answer);
    // Typing the full name selects the category by type-ahead, and that selection enables Delete.
    Type(c.name);
    Tap(kDeleteButton);
    Then([&] {
      lists.push_back(Items());
      delete_enabled.push_back(Enabled(Item(kDeleteButton)));
    });
  }
  PressOk();
  RunCategories();

  ASSERT_EQ(Boxes().size(), 3u);
  for (const MessageBoxRequest& box : Boxes()) {
    EXPECT_EQ(box.text, u"Delete category?");
    EXPECT_EQ(box.caption, u"Warning");
    EXPECT_EQ(box.flags, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
  }
  for (const Case& c : cases) {
    // Only the name's first unit is printed to label a failure.
    EXPECT_EQ(Category(c.name), c.after) << std::string(c.name, c.name + 1);
  }
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists[0], (std::vector<std::u16string>{u"Business", u"Holiday", u"Personal", u"Travel"}));
  EXPECT_EQ(lists[1], (std::vector<std::u16string>{u"Business", u"Personal", u"Travel"}));
  // Answering No leaves the list as the Holiday deletion left it.
  EXPECT_EQ(lists[2], lists[1]);
  // Delete is disabled after every tap, whether the answer was Yes or No.
  EXPECT_EQ(delete_enabled, (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace editing_test
