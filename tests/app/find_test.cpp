// Find, driven headless as a person would: the Find command opens the search
// dialog (its opening state from the settings and the history, the radios,
// the text box over the date picker), OK runs the search in the result list
// ("Found: n", one row per hit, "No Records Found" for none), and the history
// of search texts in the settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/detail/detail_header.h"
#include "app/detail/detail_view.h"
#include "app/editing/editor_resources.h"
#include "app/editing/entry_editor.h"
#include "app/find/find_dialog.h"
#include "app/find/find_template.h"
#include "app/find/found_dialog.h"
#include "app/resources/resource_ids.h"
#include "platform/gui/controls/commctrl.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/controls/date_time_picker.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/window.h"
#include "platform/gui/shell/shell.h"
#include "platform/ink/plain_text.h"
#include "platform/ink/rtf_writer.h"
#include "store/journal_schema.h"
#include "tests/app/app_fixture.h"
#include "ui/dialog_route.h"

namespace app_test {
namespace {

using namespace res;

// Returns the running search dialog's window, or 0 when none is up; tests use 0 both to skip steps
// once the dialog has gone and to check that it closed.
HWND FindWindowOf() {
  FindDialog* running = DialogRoute<FindDialog>::Running();
  return running != nullptr ? running->GetHwnd() : 0;
}
// Same as FindWindowOf for the result list: 0 means it closed or never opened, which ReadFound
// reports as listed false.
HWND FoundWindowOf() {
  FoundDialog* running = DialogRoute<FoundDialog>::Running();
  return running != nullptr ? running->GetHwnd() : 0;
}
// Looks a control up by id among the search dialog's children.
HWND FindItem(int id) { return GetDlgItem(FindWindowOf(), id); }
// The control or a part of it (the text box's edit field) has the focus.
bool HasFocus(int id) {
  // IsChild covers the text box, whose focus sits in an edit field inside it rather than on the
  // control itself.
  HWND focus = GetFocus();
  return focus != 0 && (focus == FindItem(id) || IsChild(FindItem(id), focus));
}


// One search as the user sets it up in the dialog.
struct Choice {
  // Defaults to a case-ignoring subject search from the top; by and from hold radio ids, not
  // indexes.
  int by = kFindBySubject;
  int from = kFindFromTop;
  bool match_case = false;
  std::u16string text;        // typed into the text box (Subject, Entry)
  // Read only when `by` is kFindByDate; the text-box steps are then left out.
  int year = 0, month = 0, day = 0;  // set in the date picker (Date)
};

// What the result list showed.
struct Found {
  // False when no result dialog was up at the moment of reading, as after a search that hit
  // nothing.
  bool listed = false;          // the result dialog stayed open
  std::u16string count_text;    // text 1042
  std::vector<std::u16string> subjects;  // column 1 of each row, in order
  std::vector<std::u16string> dates;     // column 0
  std::vector<CEOID> oids;               // item data
};

// Reads one cell into a 200-character buffer; a longer cell comes back cut short, and a missing
// row leaves the buffer empty.
std::u16string ItemText(HWND list, int row, int column) {
  WCHAR text[200] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 200;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// Reads everything in one pass while the result dialog is still open; with no dialog it returns a
// Found with listed false and empty vectors.
Found ReadFound() {
  Found found;
  HWND dialog = FoundWindowOf();
  if (dialog == 0) return found;
  found.listed = true;
  WCHAR count[64] = {};
  GetWindowTextW(GetDlgItem(dialog, kFoundCount), count, 64);
  found.count_text = count;
  HWND list = GetDlgItem(dialog, kFoundList);
  // The three vectors grow together, so index i in each belongs to row i.
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < rows; ++i) {
    found.dates.push_back(ItemText(list, i, 0));
    found.subjects.push_back(ItemText(list, i, 1));
    // A second query with LVIF_PARAM reads the row's item data, which is where the result list
    // keeps the entry's object id.
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    found.oids.push_back(static_cast<CEOID>(item.lParam));
  }
  return found;
}

class FindTest : public AppTest {
 protected:
  // An entry with a note holding `note` (no note when empty).
  CEOID AddNoted(const Entry& entry, const std::u16string& note) {
    // An empty note returns the entry exactly as AddEntry wrote it, so the body property is never
    // written for it.
    const CEOID oid = AddEntry(entry);
    if (note.empty()) return oid;
    // The note goes plain text to ink to RTF, and those RTF bytes become the body blob that an
    // entry search reads.
    const std::string stream = ink::WriteRtf(ink::FromPlainText(note));
    DbJournal journal;
    EXPECT_NE(journal.Open(0), 0);
    CEPROPVAL body{};
    body.propid = journal::kPropBody;
    // The blob points straight into `stream`, which outlives WriteRecord; the const_cast is there
    // only because CEBLOB takes a non-const pointer.
    body.val.blob = CEBLOB{static_cast<DWORD>(stream.size()), reinterpret_cast<BYTE*>(const_cast<char*>(stream.data()))};
    // Writing to an existing oid must return that same oid; any other value means the body went
    // nowhere.
    EXPECT_EQ(journal.WriteRecord(oid, 1, &body), oid);
    journal.CloseDb();
    return oid;
  }

  // Streams the id into the failure message, so a failed tap names the control it missed.
  void TapItem(int id) { EXPECT_TRUE(driver_.TapControl(FindItem(id))) << id; }

  // The text box holds exactly `text`, typed.
  void TypeText(const std::u16string& text) {
    // Clearing first makes the typed text replace any history text the dialog put there; the tap
    // gives the box focus so the keys reach it.
    HWND box = FindItem(kFindText);
    ASSERT_NE(box, 0u);
    SetWindowTextW(box, u"");
    driver_.TapControl(box);
    driver_.Type(text);
  }

  // The steps that set the dialog up as `choice` says, the way a person
  // would. Taps are taken by the dialog's loop between two steps.
  using Steps = std::vector<std::function<void()>>;
  // The by radio is tapped first because it decides whether the picker or the text box shows; a
  // date search needs no match case or text, since that box is disabled and hidden for dates.
  Steps Choose(const Choice& choice) {
    Steps steps = {[this, choice] { TapItem(choice.by); }, [this, choice] { TapItem(choice.from); }};
    if (choice.by == kFindByDate) {
      steps.push_back([this, choice] {
        SYSTEMTIME day{};
        day.wYear = static_cast<WORD>(choice.year);
        day.wMonth = static_cast<WORD>(choice.month);
        day.wDay = static_cast<WORD>(choice.day);
        // GDT_VALID sets a real date; only year, month and day are filled, so the time is
        // midnight.
        SendMessageW(FindItem(kFindDate), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&day));
      });
      return steps;
    }
    steps.push_back([this, choice] {
      // A tap toggles the box, so it is tapped only when its state differs from the choice;
      // tapping every time would undo a stored setting that already matches.
      if (driver_.IsChecked(FindItem(kFindMatchCase)) != choice.match_case) TapItem(kFindMatchCase);
    });
    steps.push_back([this, choice] { TypeText(choice.text); });
    return steps;
  }

  // Runs the Find command: the steps act one after the other inside the
  // search dialog, then OK; the result list is read and closed with OK.
  Found RunFind(const Steps& in_find) {
    // The single step in the result list copies it into `found` before the closing OK.
    Found found;
    RunFindWith(in_find, {[&] { found = ReadFound(); }});
    return found;
  }

  // The same with `in_found` acting one after the other inside the result
  // list, which is then closed with OK.
  void RunFindWith(const Steps& in_find, const Steps& in_found) {
    // Set from inside the first queued step, because by the time RunUntilIdle returns the dialog
    // has closed again.
    bool find_seen = false;
    driver_.Then([&] { find_seen = FindWindowOf() != 0; });
    for (const auto& step : in_find) {
      // Each step captures its own element of `in_find` by reference, which holds because the
      // driver runs them all before this function returns. The guard skips a step once the dialog
      // has gone, so it never acts on some other window.
      driver_.Then([&] {
        if (FindWindowOf() != 0) step();
      });
    }
    // OK runs the search; with hits the result list opens, with none a message box appears.
    driver_.Then([&] {
      if (FindWindowOf() != 0) {
        EXPECT_TRUE(driver_.PressTitleOk());
      }
    });
    for (const auto& step : in_found) {
      driver_.Then([&] {
        // Steps keep running while a detail view or an editor opened from a hit is up, not only
        // while the list itself is showing.
        if (FoundWindowOf() != 0 || DialogRoute<DetailView>::Running() != nullptr ||
            DialogRoute<EntryEditor>::Running() != nullptr)
          step();
      });
    }
    // Closes the result list if the steps left it open, so the next RunFind starts from the main
    // window.
    driver_.Then([&] {
      if (FoundWindowOf() != 0) {
        EXPECT_TRUE(driver_.PressTitleOk());
      }
    });
    // Posting the command and pumping until idle lets the modal dialogs run their own loops, which
    // take the queued steps in the order they were added.
    PostMessageW(MainWindow(), WM_COMMAND, MAKEWPARAM(kCmdFind, 0), 0);
    driver_.RunUntilIdle();
    EXPECT_TRUE(find_seen) << "the Find command opens the search dialog";
    // Both must be closed again, or a later search would act on stale windows.
    EXPECT_EQ(FindWindowOf(), 0u);
    EXPECT_EQ(FoundWindowOf(), 0u);
  }
  Found RunFind(const Choice& choice) { return RunFind(Choose(choice)); }

  // Reads slots Find0 through Find11; the two past the cap of ten are read too, so any extra entry
  // would show up in the result. Empty slots are skipped, so the vector holds only the stored
  // texts in slot order.
  std::vector<std::u16string> History() {
    std::vector<std::u16string> values;
    for (int i = 0; i < 12; ++i) {
      // u'0' + i gives names Find0 to Find9; the two-digit names are spelled out on the next line.
      const std::u16string name = u"Find" + std::u16string(1, static_cast<char16_t>(u'0' + i));
      const WString v = app_->Settings().Text(i < 10 ? name.c_str() : (i == 10 ? u"Find10" : u"Find11"), u"");
      if (!v.IsEmpty()) values.emplace_back(v.CStr());
    }
    return values;
  }

  // Counts every box the driver has logged with exactly this text, so callers compare the count
  // before and after a search.
  size_t BoxesSaying(const std::u16string& text) const {
    size_t n = 0;
    for (const MessageBoxRequest& box : driver_.message_boxes())
      if (box.text == text) ++n;
    return n;
  }
};

// ---- the searches -------------------------------------------------------------

// The journal lists newest first: "abc review" (6 Mar 00:00), "lunch" (5 Mar
// 23:59), "Call ABC corp" (5 Mar 10:00), "Plan" (4 Mar).
class SearchTest : public FindTest {
 public:
  // The entries go in before StartApp so the main list holds all four from the start.
  void SetUp() override {
    FindTest::SetUp();
    // The 6 Mar 00:00 and 5 Mar 23:59 entries sit on either side of midnight, so a date search for
    // 5 Mar must take lunch and leave the review.
    review_ = AddNoted({u"abc review", 2024, 3, 6, 0, 0}, u"");
    lunch_ = AddNoted({u"lunch", 2024, 3, 5, 23, 59}, u"call abc later");
    call_ = AddNoted({u"Call ABC corp", 2024, 3, 5, 10, 0}, u"budget Meeting notes\r\nsecond line");
    plan_ = AddNoted({u"Plan", 2024, 3, 4, 8, 0}, u"MEETING ROOM");
    StartApp();
  }
  CEOID review_ = 0, lunch_ = 0, call_ = 0, plan_ = 0;
};

// Every case runs in the same app, so each sets its own current entry before searching.
TEST_F(SearchTest, EachKindFromTheTopAndFromTheCurrentEntry) {
  struct Case {
    const char* name;
    Choice choice;
    // A pointer to one of the fixture's oid fields, since the oids exist only after SetUp.
    CEOID SearchTest::*current;  // the entry the list stands on (null: none)
    std::vector<std::u16string> expected;
  };
  const Case cases[] = {
      {"date: the whole day, not the next midnight", {kFindByDate, kFindFromTop, false, u"", 2024, 3, 5}, nullptr,
       {u"lunch", u"Call ABC corp"}},
      {"date from current skips the current entry", {kFindByDate, kFindFromCurrent, false, u"", 2024, 3, 5},
       &SearchTest::lunch_, {u"Call ABC corp"}},
      {"subject ignoring case; top includes the first", {kFindBySubject, kFindFromTop, false, u"abc"}, nullptr,
       {u"abc review", u"Call ABC corp"}},
      {"subject matching case", {kFindBySubject, kFindFromTop, true, u"abc"}, nullptr, {u"abc review"}},
      {"subject from current skips the current entry", {kFindBySubject, kFindFromCurrent, false, u"abc"},
       &SearchTest::review_, {u"Call ABC corp"}},
      {"entry ignoring case", {kFindByEntry, kFindFromTop, false, u"meeting"}, nullptr, {u"Call ABC corp", u"Plan"}},
      {"entry matching case", {kFindByEntry, kFindFromTop, true, u"Meeting"}, nullptr, {u"Call ABC corp"}},
      {"entry text across words of the note", {kFindByEntry, kFindFromTop, true, u"call abc"}, nullptr, {u"lunch"}},
      {"entry from current skips the current entry", {kFindByEntry, kFindFromCurrent, false, u"meeting"},
       &SearchTest::call_, {u"Plan"}},
      {"from current with nothing current starts at the top", {kFindBySubject, kFindFromCurrent, false, u"abc"},
       nullptr, {u"abc review", u"Call ABC corp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Selecting 0 leaves the list with no current entry, which makes "from current" start at the
    // top.
    app_->MainWindow()->List().SelectEntry(c.current != nullptr ? this->*c.current : 0);
    const Found found = RunFind(c.choice);
    ASSERT_TRUE(found.listed);
    EXPECT_EQ(found.subjects, c.expected);
    // Builds the count text from a single digit, which holds because every case expects fewer than
    // ten hits.
    EXPECT_EQ(found.count_text, u" Found: " + std::u16string(1, static_cast<char16_t>(u'0' + c.expected.size())));
  }
}

TEST_F(SearchTest, RowsCarryDateSubjectAndTheEntry) {
  // "c" hits "abc review", "lunch" and "Call ABC corp" ignoring case, but not "Plan".
  const Found found = RunFind(Choice{kFindBySubject, kFindFromTop, false, u"c"});
  ASSERT_TRUE(found.listed);
  EXPECT_EQ(found.oids, (std::vector<CEOID>{review_, lunch_, call_}));
  // Hits come newest first like the main list, and here they are its three newest rows.
  const std::vector<std::u16string> list = ListRows();  // "date|subject", newest first
  ASSERT_GE(list.size(), 3u);
  // Each hit's date and subject must match the main list's row at the same index.
  for (size_t i = 0; i < found.dates.size(); ++i) {
    EXPECT_EQ(found.dates[i] + u"|" + found.subjects[i], list[i]);
  }
}

// Each case has no hit: no subject contains "zebra", the notes spell it "Meeting" and "MEETING",
// no entry is dated 2023, an empty text matches nothing, and nothing comes after Plan.
TEST_F(SearchTest, NoHitSaysSoAndListsNothing) {
  const struct {
    const char* name;
    Choice choice;
  } cases[] = {
      {"subject", {kFindBySubject, kFindFromTop, false, u"zebra"}},
      {"entry matching case", {kFindByEntry, kFindFromTop, true, u"meeting"}},
      {"date", {kFindByDate, kFindFromTop, false, u"", 2023, 3, 5}},
      {"empty text", {kFindBySubject, kFindFromTop, false, u""}},
      {"from the last entry", {kFindByEntry, kFindFromCurrent, false, u"meeting"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Message boxes pile up across cases, so only the one added by this search is counted.
    const size_t before = BoxesSaying(u"No Records Found");
    // plan_ is the oldest entry, so searching from it has nothing left to search.
    if (c.choice.from == kFindFromCurrent) app_->MainWindow()->List().SelectEntry(plan_);
    const Found found = RunFind(c.choice);
    EXPECT_FALSE(found.listed);
    ASSERT_EQ(BoxesSaying(u"No Records Found"), before + 1);
    const MessageBoxRequest& box = driver_.message_boxes().back();
    EXPECT_EQ(box.caption, u"Orvan Journal");
    EXPECT_EQ(box.flags & MB_ICONMASK, MB_ICONINFORMATION);
  }
}

TEST_F(SearchTest, TheListIsRefilledAfterFind) {
  // An entry written through another handle after the list was filled
  // shows once Find has closed.
  const Found found = RunFind(Choice{kFindBySubject, kFindFromTop, false, u"plan"});
  // AddEntry writes through its own database handle, so the open main list does not see it yet.
  AddEntry({u"written meanwhile", 2024, 3, 7});
  // Four rows shows the main list still holds what it was filled with at start.
  ASSERT_EQ(ListRows().size(), 4u) << "the list before";
  const Found again = RunFind(Choice{kFindBySubject, kFindFromTop, false, u"plan"});
  EXPECT_EQ(again.subjects, found.subjects);
  EXPECT_EQ(found.subjects, (std::vector<std::u16string>{u"Plan"}));
  const std::vector<std::u16string> rows = ListRows();
  // Five rows shows Find refilled the list on closing; the new entry, dated 7 Mar, is newest and
  // so comes first.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_NE(rows.front().find(u"written meanwhile"), std::u16string::npos);
}

// A tap on a hit opens its detail view; a tap on a field there opens the
// editor on that field, for that entry; the search then runs again.
TEST_F(SearchTest, TappingAHitOpensTheDetailViewThenTheEditorOnTheTappedField) {
  // Taps the middle of the row's bounds, which is the row's text and not its check box.
  const auto tap_row = [this](int row) {
    HWND list = GetDlgItem(FoundWindowOf(), kFoundList);
    RECT r{};
    r.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)));
    driver_.TapClient(list, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  // The subject and other fields are children of the header control inside the detail view; with
  // no view up this gives a null window.
  const auto detail_part = [](UINT id) {
    DetailView* view = DialogRoute<DetailView>::Running();
    return view != nullptr ? GetDlgItem(GetDlgItem(view->GetHwnd(), detail_ids::kHeader), id) : HWND{0};
  };
  Found before, after, after_ok;
  bool detail_seen = false;
  std::u16string detail_subject, edited_control, edited_text;
  Steps steps = Choose(Choice{kFindBySubject, kFindFromTop, false, u"plan"});
  RunFindWith(steps, {
      [&] {
        before = ReadFound();
        tap_row(0);
      },
      [&] {
        detail_seen = DialogRoute<DetailView>::Running() != nullptr;
        detail_subject = driver_.Text(detail_part(detail_ids::kSubject));
        // Added while the detail view is open and dated 1 Mar, so the search run after the editor
        // closes finds it after Plan.
        AddEntry({u"plan B", 2024, 3, 1});  // found by the search that runs after
        driver_.TapControl(detail_part(detail_ids::kSubject));
      },
      [&] {
        EntryEditor* editor = DialogRoute<EntryEditor>::Running();
        ASSERT_NE(editor, nullptr);
        HWND in_place = GetDlgItem(editor->GetHwnd(), editor_res::kInPlaceId);
        WCHAR name[40] = {};
        GetClassNameW(in_place, name, 40);
        edited_control = name;
        edited_text = driver_.Text(in_place);
        EXPECT_TRUE(driver_.PressTitleOk());
      },
      [&] {
        after = ReadFound();
        // Row 1 is "plan B"; its detail view opens, and the next step closes it with OK.
        tap_row(1);
      },
      [&] { EXPECT_TRUE(driver_.PressTitleOk()) << "the detail view closed with OK"; },
      [&] { after_ok = ReadFound(); },
  });
  EXPECT_EQ(before.oids, (std::vector<CEOID>{plan_}));
  EXPECT_TRUE(detail_seen);
  EXPECT_EQ(detail_subject, u"Plan");
  // The subject is edited in a combo box, which proves the editor opened on the tapped subject
  // field.
  EXPECT_EQ(edited_control, u"COMBOBOX") << "the editor opens on the subject";
  EXPECT_EQ(edited_text, u"Plan");
  EXPECT_EQ(after.subjects, (std::vector<std::u16string>{u"Plan", u"plan B"}));
  EXPECT_EQ(after.count_text, u" Found: 2");
  EXPECT_EQ(after_ok.subjects, after.subjects) << "OK in the detail view opens no editor";
  // The entry opened from the result list must leave the main list's selection and first field
  // untouched.
  EXPECT_EQ(app_->Selection().current, 0u) << "the main list's selection is not the found list's";
  EXPECT_EQ(app_->Selection().first_field, 0);
  // No step may have been left waiting when the run ended.
  EXPECT_EQ(driver_.stuck_count(), 0);
}

// ---- the dialog -----------------------------------------------------------------

class FindDialogTest : public FindTest {};

// Deleting the three settings gives the defaults: by date, from the top, match case checked. A by
// value the dialog does not know reads as entry, a from value other than top reads as current, and
// any nonzero match case reads as checked.
TEST_F(FindDialogTest, OpensAsTheSettingsSay) {
  struct Case {
    const char* name;
    DWORD search_by, search_from, match_case;
    int radio_by, radio_from;
    bool match_checked;
  };
  const Case cases[] = {
      {"defaults", 0, 0, 0, kFindByDate, kFindFromTop, true},
      {"subject, current, case off", kFindBySubject, kFindFromCurrent, 0, kFindBySubject, kFindFromCurrent, false},
      {"entry", kFindByEntry, kFindFromTop, 1, kFindByEntry, kFindFromTop, true},
      {"unknown search field reads as entry", 4711, 12, 7, kFindByEntry, kFindFromCurrent, true},
  };
  StartApp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // OK writes the radios back into these settings, so each case deletes them to keep the last
    // case's values out.
    for (const char16_t* name : {u"SearchBy", u"SearchFrom", u"MatchCase"}) app_->Settings().Delete(name);
    // A zero search_by means leave the settings absent and test the defaults.
    if (c.search_by != 0) {
      app_->Settings().PutNumber(u"SearchBy", c.search_by);
      app_->Settings().PutNumber(u"SearchFrom", c.search_from);
      app_->Settings().PutNumber(u"MatchCase", c.match_case);
    }
    RunFind({[&] {
      for (int id : {kFindByDate, kFindBySubject, kFindByEntry})
        EXPECT_EQ(driver_.IsChecked(FindItem(id)), id == c.radio_by) << id;
      for (int id : {kFindFromTop, kFindFromCurrent}) EXPECT_EQ(driver_.IsChecked(FindItem(id)), id == c.radio_from) << id;
      EXPECT_EQ(driver_.IsChecked(FindItem(kFindMatchCase)), c.match_checked);
      const bool by_date = c.radio_by == kFindByDate;
      EXPECT_EQ(IsWindowVisible(FindItem(kFindDate)) != FALSE, by_date);
      EXPECT_EQ(IsWindowVisible(FindItem(kFindText)) != FALSE, !by_date);
      EXPECT_EQ(IsWindowEnabled(FindItem(kFindMatchCase)) != FALSE, !by_date);
      // The focus goes to whichever control is showing, the picker for date and the text box
      // otherwise.
      EXPECT_TRUE(HasFocus(by_date ? kFindDate : kFindText));
      EXPECT_NE(SHFindMenuBar(FindWindowOf()), 0u) << "an empty menu bar";
    }});
  }
}

TEST_F(FindDialogTest, RadiosSwapThePickerAndTheTextBoxInOnePlace) {
  StartApp();
  RunFind({[&] {
    RECT picker{};
    RECT box{};
    GetWindowRect(FindItem(kFindDate), &picker);
    GetWindowRect(FindItem(kFindText), &box);
    // The text box takes the picker's place; only left, top and right are compared, because the
    // two differ in height.
    EXPECT_EQ(box.left, picker.left);
    EXPECT_EQ(box.top, picker.top);
    EXPECT_EQ(box.right, picker.right);
    // The picker shows a date before the user has picked one.
    EXPECT_FALSE(driver_.Text(FindItem(kFindDate)).empty());
    TapItem(kFindByEntry);
  }, [&] {
    EXPECT_TRUE(IsWindowVisible(FindItem(kFindText)));
    EXPECT_FALSE(IsWindowVisible(FindItem(kFindDate)));
    EXPECT_TRUE(IsWindowEnabled(FindItem(kFindMatchCase)));
    EXPECT_TRUE(HasFocus(kFindText));
    EXPECT_TRUE(IsWindowVisible(gui::InputPanelWindow())) << "the text box raises the input panel";
    TapItem(kFindByDate);
  }, [&] {
    EXPECT_FALSE(IsWindowVisible(gui::InputPanelWindow())) << "and lowers it when it loses the focus";
    EXPECT_FALSE(IsWindowVisible(FindItem(kFindText)));
    EXPECT_TRUE(IsWindowVisible(FindItem(kFindDate)));
    EXPECT_FALSE(IsWindowEnabled(FindItem(kFindMatchCase)));
    EXPECT_FALSE(driver_.IsChecked(FindItem(kFindByEntry)));
    // Escape does not close the dialog; only OK does.
    driver_.PressKey(VK_ESCAPE);
  }, [&] {
    EXPECT_NE(FindWindowOf(), 0u) << "still open after Escape";
  }});
  // OK wrote what the radios showed.
  EXPECT_EQ(app_->Settings().Number(u"SearchBy", 0), static_cast<DWORD>(kFindByDate));
  EXPECT_EQ(app_->Settings().Number(u"SearchFrom", 0), static_cast<DWORD>(kFindFromTop));
}

TEST_F(FindDialogTest, MatchCaseStoredOffSearchesIgnoringCase) {
  AddEntry({u"PHONE bill"});
  StartApp();
  // Only MatchCase and SearchBy are set; SearchFrom stays at its default.
  app_->Settings().PutNumber(u"MatchCase", 0);
  app_->Settings().PutNumber(u"SearchBy", kFindBySubject);
  const Found found = RunFind({[&] {
    EXPECT_FALSE(driver_.IsChecked(FindItem(kFindMatchCase)));
    TypeText(u"phone");
  }});
  EXPECT_EQ(found.subjects, (std::vector<std::u16string>{u"PHONE bill"}));
  // The default of 1 passed here means that reading 0 proves OK stored the unchecked state.
  EXPECT_EQ(app_->Settings().Number(u"MatchCase", 1), 0u);
}

// ---- the history ----------------------------------------------------------------

class HistoryTest : public FindTest {
 protected:
  // The app starts with no entries, so every search here finds nothing; the tests show the history
  // is written anyway.
  void SetUp() override {
    FindTest::SetUp();
    StartApp();
  }
  void Search(const std::u16string& text) { RunFind(Choice{kFindBySubject, kFindFromTop, false, text}); }
  // Reads the drop-down list of the text box in order, which is the history as the dialog offers
  // it.
  std::vector<std::u16string> BoxEntries() {
    std::vector<std::u16string> entries;
    HWND box = FindItem(kFindText);
    const int n = static_cast<int>(SendMessageW(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR text[200] = {};
      SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      entries.emplace_back(text);
    }
    return entries;
  }
};

TEST_F(HistoryTest, NewTextFirstOldOneMovesToTheFrontNeverMoreThanTen) {
  Search(u"alpha");
  Search(u"beta");
  Search(u"gamma");
  EXPECT_EQ(History(), (std::vector<std::u16string>{u"gamma", u"beta", u"alpha"}));
  // "ALPHA" counts as the same text as "alpha" when case is ignored, so it replaces it at the
  // front and the list stays at three.
  Search(u"ALPHA");  // the same text in other letters moves to the front as typed
  EXPECT_EQ(History(), (std::vector<std::u16string>{u"ALPHA", u"gamma", u"beta"}));
  const std::u16string more[] = {u"t1", u"t2", u"t3", u"t4", u"t5", u"t6", u"t7", u"t8"};
  for (const std::u16string& text : more) Search(text);
  // Eight more texts would make eleven entries, so the cap of ten drops "beta", the oldest.
  EXPECT_EQ(History(), (std::vector<std::u16string>{u"t8", u"t7", u"t6", u"t5", u"t4", u"t3", u"t2", u"t1", u"ALPHA",
                                                    u"gamma"}));
  // An existing text moves to the front without dropping anything, since the count stays at ten.
  Search(u"t5");
  EXPECT_EQ(History(), (std::vector<std::u16string>{u"t5", u"t8", u"t7", u"t6", u"t4", u"t3", u"t2", u"t1", u"ALPHA",
                                                    u"gamma"}));
  // The dialog offers the history in that order, and this run's text.
  std::vector<std::u16string> offered;
  std::u16string shown;
  RunFind({[&] {
    offered = BoxEntries();
    shown = driver_.Text(FindItem(kFindText));
  }});
  EXPECT_EQ(offered, History());
  // With no Last setting, the box starts on the newest history text, here t5.
  EXPECT_EQ(shown, u"t5");
}

// Only a subject or entry search with a text adds to the history; dates and empty texts leave it
// as it was.
TEST_F(HistoryTest, DateSearchAndEmptyTextLeaveTheHistoryAlone) {
  Search(u"one");
  Search(u"two");
  const std::vector<std::u16string> before = History();
  RunFind(Choice{kFindByDate, kFindFromTop, false, u"", 2024, 1, 1});
  EXPECT_EQ(History(), before);
  Search(u"");
  EXPECT_EQ(History(), before);
}

TEST_F(HistoryTest, WithNothingSearchedTheBoxOffersLastOrTheNewest) {
  struct Case {
    const char* name;
    std::u16string last;
    std::u16string shown;
  };
  const Case cases[] = {
      {"no Last: the most recent", u"", u"Budget"},
      {"Last picks the first entry it begins, any case", u"PHO", u"phone call"},
      {"Last matching nothing", u"xyz", u""},
  };
  // Seeds three history slots directly, newest in Find0.
  app_->Settings().PutText(u"Find0", u"Budget");
  app_->Settings().PutText(u"Find1", u"phone call");
  app_->Settings().PutText(u"Find2", u"phone bill");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Last is read to choose the starting text: the first history entry, in slot order, that
    // starts with Last when case is ignored. "PHO" therefore picks "phone call" in Find1 over
    // "phone bill" in Find2.
    app_->Settings().PutText(u"Last", c.last.c_str());
    std::u16string shown;
    // The subject radio brings up the text box so its text can be read; switching back to date
    // before OK keeps the search from changing the history.
    RunFind({[&] { TapItem(kFindBySubject); },
             [&] {
               shown = driver_.Text(FindItem(kFindText));
               // OK would search for the offered text; searching by date
               // leaves the history as the test set it.
               TapItem(kFindByDate);
             }});
    EXPECT_EQ(shown, c.shown);
  }
  // Still the last case's value, so the dialog only reads Last and never writes it.
  EXPECT_EQ(app_->Settings().Text(u"Last", u"?").CStr(), std::u16string(u"xyz")) << "Last is never written";
}

// ---- the screens as drawn ---------------------------------------------------------

// Saves both screens when FIND_SCREENSHOT_DIR names a folder, for a person to
// look at; the checks stand on their own.
TEST_F(FindTest, FoundListFillsTheScreenBelowItsCount) {
  // Fourteen "Weekly review" entries on 1 to 14 Feb, enough to need a scroll bar in the result
  // list.
  for (int i = 0; i < 14; ++i) AddEntry({u"Weekly review " + std::u16string(1, static_cast<char16_t>(u'A' + i)), 2024, 2, 1 + i});
  // An entry with no subject is not matched by "review", so it only adds a row to the main list.
  AddEntry({u"", 2024, 2, 20});
  StartApp();
  const char* dir = std::getenv("FIND_SCREENSHOT_DIR");
  Found found;
  RECT count{}, list{}, dialog{}, list_client{};
  int date_width = 0, entry_width = 0;
  // The choose steps are queued by hand rather than through RunFind so a screenshot can be taken
  // between them and OK.
  for (const auto& step : Choose(Choice{kFindBySubject, kFindFromTop, false, u"review"})) driver_.Then(step);
  driver_.Then([&] {
    if (dir != nullptr) driver_.SaveScreenshot(std::string(dir) + "/find_dialog.png");
    EXPECT_TRUE(driver_.PressTitleOk());
  });
  driver_.Then([&] {
    found = ReadFound();
    EXPECT_FALSE(IsWindowVisible(gui::InputPanelWindow())) << "the panel of the search text is down";
    HWND d = FoundWindowOf();
    GetClientRect(d, &dialog);
    GetWindowRect(GetDlgItem(d, kFoundCount), &count);
    GetWindowRect(GetDlgItem(d, kFoundList), &list);
    GetClientRect(GetDlgItem(d, kFoundList), &list_client);
    date_width = static_cast<int>(SendMessageW(GetDlgItem(d, kFoundList), LVM_GETCOLUMNWIDTH, 0, 0));
    entry_width = static_cast<int>(SendMessageW(GetDlgItem(d, kFoundList), LVM_GETCOLUMNWIDTH, 1, 0));
    if (dir != nullptr) driver_.SaveScreenshot(std::string(dir) + "/found_list.png");
    driver_.PressTitleOk();
  });
  PostMessageW(MainWindow(), WM_COMMAND, MAKEWPARAM(kCmdFind, 0), 0);
  driver_.RunUntilIdle();
  ASSERT_EQ(found.subjects.size(), 14u);
  EXPECT_EQ(found.count_text, u" Found: 14");
  // The count label is 20 pixels tall and the list starts right at its bottom, spanning the
  // dialog's full client width.
  EXPECT_EQ(count.bottom - count.top, 20);
  EXPECT_EQ(list.top, count.bottom);
  EXPECT_EQ(list.right - list.left, dialog.right);
  EXPECT_EQ(date_width, 60);
  // 14 rows do not fit: the Entry column reaches the scroll bar.
  EXPECT_EQ(list_client.right, dialog.right - GetSystemMetrics(SM_CXVSCROLL));
  // The fixed 60-pixel date column plus the entry column fill the client width exactly, so the
  // entry column takes the rest.
  EXPECT_EQ(date_width + entry_width, list_client.right);
}

TEST_F(FindTest, EntryWithoutSubjectShowsABlank) {
  AddEntry({u"", 2024, 2, 20});
  AddEntry({u"other", 2024, 2, 21});
  StartApp();
  const Found found = RunFind(Choice{kFindByDate, kFindFromTop, false, u"", 2024, 2, 20});
  // The hit with no subject still gets a row, showing a single space as its subject.
  EXPECT_EQ(found.subjects, (std::vector<std::u16string>{u" "}));
}

}  // namespace
}  // namespace app_test
