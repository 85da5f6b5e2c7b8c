// The entry editor driven headless through the whole journal program, as a
// person would: opened with New, with a double tap on an entry and from a
// PIM hand-over; each row's control opened, changed and committed; the
// note with typed text, handwriting, stamps and zoom; the stopwatch; and
// what OK writes (or does not write) into the journal.
#include "app/editing/entry_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "app/editing/editor_resources.h"
#include "app/editing/category_picker.h"
#include "app/editing/contact_picker.h"
#include "app/editing/list_edit_panel.h"
#include "app/editing/note_page.h"
#include "app/editing/quick_subjects_dialog.h"
#include "app/resources/resource_ids.h"
#include "app/start/com_held.h"
#include "devsync/journal_window.h"
#include "platform/com/activation.h"
#include "platform/pim/pim_object_model.h"
#include "platform/base/codepage.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/window.h"
#include "platform/gui/shell/menu.h"
#include "platform/gui/shell/shell.h"
#include "store/journal_schema.h"
#include "tests/app/app_fixture.h"
#include "ui/controls/list_view.h"
#include "ui/controls/note_control.h"
#include "ui/dialog_route.h"

namespace {

using namespace editor_res;

// Rows in the order the schema gives them.
enum Row { kSubject, kDate, kTime, kPriority, kSensitivity, kDuration, kType, kCompany, kCategories, kContacts, kBody };

constexpr ULONGLONG kMinute = DateTime::kTicksPerMinute;
constexpr ULONGLONG kHour = DateTime::kTicksPerHour;
constexpr ULONGLONG kDay = DateTime::kTicksPerDay;

// An entry as the journal holds it after a save.
struct Stored {
  bool found = false;
  std::u16string subject, company;
  ULONGLONG date = 0, duration = 0;
  SHORT priority = -1, sensitivity = -1, type = -1;
  std::vector<BYTE> categories, contacts, body;
  DWORD flags = 0;
};

std::vector<BYTE> BytesOf(DbJItem& item) {
  const CEBLOB* blob = item.GetBlob();
  if (blob == nullptr || blob->lpb == nullptr) return {};
  return std::vector<BYTE>(blob->lpb, blob->lpb + blob->dwCount);
}

std::u16string TextOf(const DbJItem& item) { return item.GetStrValue() != nullptr ? item.GetStrValue() : u""; }

ULONGLONG TicksOf(const DbJItem& item) { return DateTime(item.GetFileTime()).Ticks(); }

std::u16string DurationText(ULONGLONG ticks) {
  WString text;
  DateTime(static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)).DurationText(text);
  return text.CStr();
}

std::u16string ShortDate(const DateTime& when) {
  WCHAR text[DateTime::kShortTextChars] = {};
  when.ShortDateText(text);
  return text;
}

std::u16string TimeOfDay(const DateTime& when) {
  WCHAR text[DateTime::kShortTextChars] = {};
  when.TimeText(text);
  return text;
}

class EntryEditorTest : public app_test::AppTest {
 protected:
  using Step = std::function<void()>;

  // Runs `command` on the main window; the steps run one by one inside the
  // editor it opens (the last one is expected to close it).
  void RunCommand(UINT command, const std::vector<Step>& steps) {
    for (const Step& step : steps) driver_.Then(step);
    PostMessageW(MainWindow(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
    driver_.RunUntilIdle();
    EXPECT_EQ(driver_.stuck_count(), 0) << "a step waited for something that never came";
    EXPECT_EQ(Editor(), nullptr) << "the editor is still open";
  }
  void RunNew(const std::vector<Step>& steps) { RunCommand(res::kCmdNew, steps); }
  void RunEdit(CEOID oid, const std::vector<Step>& steps) {
    app_->Selection().current = oid;
    RunCommand(res::kCmdEdit, steps);
  }

  static EntryEditor* Editor() { return DialogRoute<EntryEditor>::Running(); }
  static HWND EditorWindow() { return Editor() != nullptr ? Editor()->GetHwnd() : 0; }
  static HWND ListWindow() { return GetDlgItem(EditorWindow(), kFieldListId); }
  static HWND InPlace() { return GetDlgItem(EditorWindow(), kInPlaceId); }
  static HWND NoteWindow() { return GetDlgItem(EditorWindow(), kNoteId); }

  // The list's text of a row's column (0 label, 1 value).
  static std::u16string Cell(int row, int column) {
    ListView list;
    list.Attach(ListWindow());
    WString text;
    list.GetItemText(row, column, &text);
    list.Detach();
    return text.CStr();
  }
  static std::u16string Value(int row) { return Cell(row, 1); }
  static std::vector<std::u16string> Values() {
    std::vector<std::u16string> values;
    for (int row = kSubject; row <= kBody; ++row) values.push_back(Value(row));
    return values;
  }

  static RECT RowRect(int row) {
    ListView list;
    list.Attach(ListWindow());
    RECT r{};
    list.GetItemRect(row, &r);
    RECT client{};
    list.GetClientRect(&client);
    list.Detach();
    r.right = std::min(r.right, client.right);
    return r;
  }
  // A tap on the row's value (near its right end) or on its label, the
  // list first scrolled to the row as a person would when it is out of view
  // (the input panel takes the lower rows' room).
  void TapValue(int row) {
    SendMessageW(ListWindow(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    const RECT r = RowRect(row);
    driver_.TapClient(ListWindow(), POINT{r.right - 20, r.bottom - 10});
  }
  void TapLabel(int row) {
    SendMessageW(ListWindow(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    const RECT r = RowRect(row);
    driver_.TapClient(ListWindow(), POINT{10, (r.top + r.bottom) / 2});
  }
  // The editor opens with the Subject list dropped down; a tap elsewhere
  // first only closes the list (the window system eats that tap).
  Step CloseSubjectList() {
    return [this] { TapLabel(kSubject); };
  }
  // Taps item `index` of the open combo box's drop-down list, scrolling
  // the list to it first as a person would.
  void PickItem(int index) {
    const HWND popup = driver_.FindByText(u"", u"ComboDropDown");
    ASSERT_NE(popup, 0u) << "no drop-down list shows";
    const HWND items = GetWindow(popup, GW_CHILD);
    ASSERT_NE(items, 0u);
    SendMessageW(items, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    RECT item{};
    SendMessageW(items, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    driver_.TapClient(items, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  }
  // Taps a day of the open month calendar, which shows the day's month in
  // six weeks from the Sunday on or before the 1st (cells of 24 x 16 under
  // a 20-pixel title and 16-pixel weekday names, 2 pixels in).
  void TapDay(int year, int month, int day) {
    SYSTEMTIME first{};
    first.wYear = static_cast<WORD>(year);
    first.wMonth = static_cast<WORD>(month);
    first.wDay = 1;
    FILETIME ft{};
    SystemTimeToFileTime(&first, &ft);
    FileTimeToSystemTime(&ft, &first);  // fills the day of the week
    const int cell = first.wDayOfWeek + day - 1;
    RECT client{};
    GetClientRect(InPlace(), &client);
    const int grid_left = std::max<int>(2, (client.right - 7 * 24) / 2);
    driver_.TapClient(InPlace(), POINT{grid_left + cell % 7 * 24 + 12, 2 + 20 + 16 + cell / 7 * 16 + 8});
  }
  // Ticks row `row` of a picker's list view on its check box.
  void TickRow(HWND list, int row) {
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), 0);
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
    driver_.TapClient(list, POINT{bounds.left + 8, (bounds.top + bounds.bottom) / 2});
  }
  static HWND CategoryList() {
    CategoryPicker* picker = DialogRoute<CategoryPicker>::Running();
    return picker != nullptr ? GetDlgItem(picker->GetHwnd(), category_picker::kSelectList) : 0;
  }
  static HWND ContactList() {
    ContactPicker* picker = DialogRoute<ContactPicker>::Running();
    return picker != nullptr ? GetDlgItem(picker->GetHwnd(), contact_picker::kContactList) : 0;
  }
  // Contacts in the device's PIM, as its Contacts program would add them
  // (file-as name and company); their object ids into `oids` when given.
  static void AddContacts(const std::vector<std::pair<std::u16string, std::u16string>>& contacts,
                          std::vector<CEOID>* oids = nullptr) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    {
      Held<IPOutlookApp> app;
      ASSERT_TRUE(SUCCEEDED(
          CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, app.Out())));
      ASSERT_TRUE(SUCCEEDED(app->Logon(0)));
      Held<IFolder> folder;
      Held<IPOutlookItemCollection> items;
      ASSERT_TRUE(SUCCEEDED(app->GetDefaultFolder(olFolderContacts, folder.Typed())));
      ASSERT_TRUE(SUCCEEDED(folder->get_Items(items.Typed())));
      for (const auto& [file_as, company] : contacts) {
        Held<IUnknown> item;
        ASSERT_TRUE(SUCCEEDED(items->Add(item.Typed())));
        Held<IContact> contact;
        ASSERT_TRUE(SUCCEEDED(item->QueryInterface(IID_IContact, contact.Out())));
        contact->put_FileAs(const_cast<BSTR>(file_as.c_str()));
        contact->put_CompanyName(const_cast<BSTR>(company.c_str()));
        ASSERT_TRUE(SUCCEEDED(contact->Save()));
        CEOID oid = 0;
        contact->get_Oid(&oid);
        if (oids != nullptr) oids->push_back(oid);
      }
      app->Logoff();
    }
    CoUninitialize();
  }
  // In a new entry: for each text, opens the row's control (checked to be
  // of `control_class`), types the text, commits with a tap on the Subject
  // label and notes what the row shows; then OK. Returns the shown values.
  std::vector<std::u16string> TypeEach(int row, const char16_t* control_class,
                                       const std::vector<std::u16string>& texts) {
    std::vector<Step> steps{CloseSubjectList()};
    std::vector<std::u16string> shown;
    for (const std::u16string& text : texts) {
      steps.push_back([this, row] { TapValue(row); });
      steps.push_back([this, control_class, text] {
        EXPECT_EQ(ClassOf(InPlace()), control_class);
        Type(text);
      });
      steps.push_back([this] { TapLabel(kSubject); });
      steps.push_back([&shown, row] { shown.push_back(Value(row)); });
    }
    steps.push_back([this] { PressOk(); });
    RunNew(steps);
    EXPECT_EQ(shown.size(), texts.size());
    shown.resize(texts.size());
    return shown;
  }
  // Taps one of the editor's tabs (0 Entry, 1 Note).
  void TapTab(int tab) {
    HWND tabs = GetDlgItem(EditorWindow(), kTabStripId);
    RECT r{};
    SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&r));
    driver_.TapClient(tabs, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // Types into the open control, replacing its selected text.
  void Type(const std::u16string& text) { driver_.Type(text); }
  void PressOk() { EXPECT_TRUE(driver_.PressTitleOk()); }
  void Command(UINT id) { SendMessageW(EditorWindow(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }

  static std::u16string ClassOf(HWND hwnd) {
    WCHAR name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
  }

  // The journal as a second reader sees it: how many entries, and the first.
  static std::pair<DWORD, CEOID> Journal() {
    DbJournal journal;
    if (journal.Open(0) == 0) return {0, 0};
    const std::pair<DWORD, CEOID> seen{journal.GetRecordCount(), journal.SeekFirst()};
    journal.CloseDb();
    return seen;
  }
  static DWORD RecordCount() { return Journal().first; }
  static CEOID FirstRecord() { return Journal().second; }
  static Stored Read(CEOID oid) {
    Stored out;
    DbJournal journal;
    if (journal.Open(0) == 0) return out;
    TSList<DbJItem> fields;
    out.found = journal.Read(oid, &fields) != 0;
    journal.GetFlags(oid, &out.flags);
    for (TSNode<DbJItem>* node = fields.first; node != nullptr; node = node->next) {
      DbJItem& f = *node->element;
      switch (f.GetPropID()) {
        case journal::kPropSubject: out.subject = TextOf(f); break;
        case journal::kPropCompany: out.company = TextOf(f); break;
        case journal::kPropDate: out.date = TicksOf(f); break;
        case journal::kPropDuration: out.duration = TicksOf(f); break;
        case journal::kPropPriority: out.priority = f.GetShort(); break;
        case journal::kPropSensitivity: out.sensitivity = f.GetShort(); break;
        case journal::kPropType: out.type = f.GetShort(); break;
        case journal::kPropCategories: out.categories = BytesOf(f); break;
        case journal::kPropContacts: out.contacts = BytesOf(f); break;
        case journal::kPropBody: out.body = BytesOf(f); break;
        default: break;
      }
    }
    fields.RemoveAll();
    journal.CloseDb();
    return out;
  }

  // The note control's stream and plain text.
  static std::vector<BYTE> NoteStream() {
    NoteControl note;
    note.Attach(NoteWindow());
    std::vector<BYTE> bytes;
    note.StreamOut(SF_RTF, &bytes);
    note.Detach();
    return bytes;
  }
  static std::u16string NotePlainText() {
    NoteControl note;
    note.Attach(NoteWindow());
    WString text;
    note.GetPlainText(&text);
    note.Detach();
    return text.CStr();
  }
  // The View menu item checked, by its text ("" when none is).
  static std::u16string CheckedZoom() {
    const auto menu = static_cast<HMENU>(SendMessageW(SHFindMenuBar(EditorWindow()), SHCMBM_GETMENU, 0, 0));
    HMENU view = GetSubMenu(menu, kViewMenuPosition);
    std::u16string checked;
    for (int i = 0; i < GetMenuItemCount(view); ++i) {
      if ((GetMenuState(view, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) == 0) continue;
      WCHAR text[16] = {};
      GetMenuStringW(view, static_cast<UINT>(i), text, 16, MF_BYPOSITION);
      checked += text;
    }
    return checked;
  }
};

// ---- opening ------------------------------------------------------------------

TEST_F(EntryEditorTest, NewEntryOpensWithEveryDefaultAndTheSubjectListOnBlank) {
  StartApp();
  DateTime before;
  before.SetNow();
  std::vector<std::u16string> values;
  std::u16string control_class, control_text, title;
  bool dropped = false;
  RunNew({[&] {
            values = Values();
            control_class = ClassOf(InPlace());
            control_text = driver_.Text(InPlace());
            dropped = SendMessageW(InPlace(), CB_GETDROPPEDSTATE, 0, 0) != 0;
            title = driver_.Text(EditorWindow());
            TapLabel(kCompany);  // closes the list
          },
          [&] {
            EXPECT_EQ(SendMessageW(InPlace(), CB_GETDROPPEDSTATE, 0, 0), 0);
            TapLabel(kCompany);  // leaves the subject without typing
          },
          [&] {
            EXPECT_EQ(InPlace(), 0u);
            EXPECT_EQ(Value(kSubject), u"<Blank>");
            PressOk();
          }});
  DateTime after;
  after.SetNow();

  ASSERT_EQ(values.size(), 11u);
  EXPECT_EQ(values[kSubject], u"<Blank>");
  EXPECT_TRUE(values[kDate] == ShortDate(before) || values[kDate] == ShortDate(after)) << WideToUtf8(values[kDate]);
  EXPECT_TRUE(values[kTime] == TimeOfDay(before) || values[kTime] == TimeOfDay(after)) << WideToUtf8(values[kTime]);
  EXPECT_EQ(values[kPriority], u"Normal");
  EXPECT_EQ(values[kSensitivity], u"Normal");
  EXPECT_EQ(values[kDuration], u"0 minutes");
  EXPECT_EQ(values[kType], u"Note");
  EXPECT_EQ(values[kCompany], u"<Empty>");
  EXPECT_EQ(values[kCategories], u"<None>");
  EXPECT_EQ(values[kContacts], u"<None>");
  EXPECT_EQ(values[kBody], u"<None>");
  EXPECT_EQ(control_class, u"COMBOBOX");
  EXPECT_EQ(control_text, u"<Blank>");
  EXPECT_TRUE(dropped);
  EXPECT_EQ(title, u"Journal Entry");
  // Nothing was changed: OK wrote nothing.
  EXPECT_EQ(RecordCount(), 0u);
}

TEST_F(EntryEditorTest, TheRequestedFieldOpensFirstAndTimeWinsOverDate) {
  const CEOID oid = AddEntry({u"Review", 2024, 5, 6, 14, 30});
  StartApp();
  struct Case {
    WORD property;
    const char16_t* control_class;
    int row;
  } cases[] = {
      {0x65, u"SysDateTimePick32", kTime},  // Date and Time share 0x65: the later row wins
      {0x6F, u"CAPEDIT", kCompany},
      {0x6B, u"COMBOBOX", kPriority},
      {0, u"COMBOBOX", kSubject},
  };
  for (const Case& c : cases) {
    app_->Selection().first_field = c.property;
    std::u16string opened;
    RECT control{}, value{};
    RunEdit(oid, {[&] {
      opened = ClassOf(InPlace());
      GetWindowRect(InPlace(), &control);
      value = RowRect(c.row);
      MapWindowPoints(ListWindow(), 0, reinterpret_cast<POINT*>(&value), 2);
      PressOk();
    }});
    EXPECT_EQ(opened, c.control_class) << c.property;
    // The control lies over the row's value.
    EXPECT_EQ(control.top, value.top) << c.property;
    EXPECT_GT(control.left, value.left + 60) << c.property;
  }
  app_->Selection().first_field = 0;
  // Opening and closing without a change writes nothing.
  EXPECT_EQ(Read(oid).flags, 0u);
}

// ---- each control kind ----------------------------------------------------------

TEST_F(EntryEditorTest, CompanyIsCapitalisedWordByWord) {
  StartApp();
  struct Case {
    const char16_t* typed;
    const char16_t* kept;
  } cases[] = {
      {u"ACME WIDGETS", u"Acme Widgets"},
      {u"o'neil-smith and sons", u"O'Neil-Smith And Sons"},
      {u"rock`n roll ltd   ", u"Rock`N Roll Ltd"},
      {u"  leading BLANKS stay", u"  Leading Blanks Stay"},
      {u"x.y.z corp", u"X.y.z Corp"},
      {u"   ", u""},
      {u"Last Co", u"Last Co"},
  };
  std::vector<std::u16string> typed;
  for (const Case& c : cases) typed.push_back(c.typed);
  const std::vector<std::u16string> shown = TypeEach(kCompany, u"CAPEDIT", typed);
  ASSERT_EQ(shown.size(), std::size(cases));
  for (size_t i = 0; i < shown.size(); ++i) {
    const std::u16string expected = *cases[i].kept != 0 ? cases[i].kept : u"<Empty>";
    EXPECT_EQ(shown[i], expected) << WideToUtf8(cases[i].typed);
  }
  EXPECT_EQ(Read(FirstRecord()).company, u"Last Co");
}

TEST_F(EntryEditorTest, TheEntryTabsEditMenuWorksOnTheOpenControl) {
  StartApp();
  RunNew({CloseSubjectList(),
          [&] { TapValue(kCompany); },
          [&] { Type(u"harbour"); },
          [&] {
            SendMessageW(InPlace(), EM_SETSEL, 0, -1);
            Command(kCmdCut);
            EXPECT_EQ(driver_.Text(InPlace()), u"");
            Command(kCmdPaste);
            Command(kCmdPaste);
            EXPECT_EQ(driver_.Text(InPlace()), u"HarbourHarbour");
            TapLabel(kSubject);
          },
          [&] {
            EXPECT_EQ(Value(kCompany), u"Harbourharbour");
            PressOk();
          }});
  EXPECT_EQ(Read(FirstRecord()).company, u"Harbourharbour");
}

TEST_F(EntryEditorTest, SubjectLosesTrailingBlanksOnly) {
  StartApp();
  std::u16string title;
  RunNew({[&] { Type(u"  Call with Bob   "); },
          CloseSubjectList(),
          [&] { TapLabel(kDate); },
          [&] {
            title = driver_.Text(EditorWindow());
            EXPECT_EQ(Value(kSubject), u"  Call with Bob");
            PressOk();
          }});
  EXPECT_EQ(title, u"Journal Entry*");
  const Stored entry = Read(FirstRecord());
  EXPECT_EQ(entry.subject, u"  Call with Bob");
  EXPECT_EQ(entry.flags, 3u);
  EXPECT_EQ(entry.priority, 1);
  EXPECT_EQ(entry.sensitivity, 0);
  EXPECT_EQ(entry.type, 13);
}

TEST_F(EntryEditorTest, PickListsStoreTheIndexOfTheChosenItem) {
  StartApp();
  RunNew({CloseSubjectList(),
          [&] { TapValue(kPriority); },
          [&] {
            EXPECT_EQ(ClassOf(InPlace()), u"COMBOBOX");
            EXPECT_NE(SendMessageW(InPlace(), CB_GETDROPPEDSTATE, 0, 0), 0);
            EXPECT_EQ(driver_.Text(InPlace()), u"Normal");
            PickItem(2);
          },
          [&] {
            // Closing the list committed it.
            EXPECT_EQ(InPlace(), 0u);
            EXPECT_EQ(Value(kPriority), u"High");
            TapValue(kType);
          },
          [&] { PickItem(14); },
          [&] { TapValue(kSensitivity); },
          [&] { PickItem(3); },
          [&] {
            EXPECT_EQ(Value(kType), u"Phone call");
            EXPECT_EQ(Value(kSensitivity), u"Confidential");
            EXPECT_EQ(driver_.Text(EditorWindow()), u"Journal Entry*");
            PressOk();
          }});
  const Stored entry = Read(FirstRecord());
  EXPECT_EQ(entry.priority, 2);
  EXPECT_EQ(entry.type, 14);
  EXPECT_EQ(entry.sensitivity, 3);
}

TEST_F(EntryEditorTest, DurationsAreReadAndShownNormalised) {
  StartApp();
  struct Case {
    const char16_t* typed;
    ULONGLONG span;
  } cases[] = {
      {u"90", 90 * kMinute},
      {u"2 hours", 2 * kHour},
      {u".5 days", 12 * kHour},
      {u"1.5 hours", kHour + 30 * kMinute},
      {u"1.15 hours", kHour + 9 * kMinute},
      {u"2.875 days", 2 * kDay + 21 * kHour},
      {u"1 dy 0 hrs 30 mn", kDay + 30 * kMinute},
      {u"1.5 weeks", 10 * kDay},
      {u"45 min  ", 45 * kMinute},
      {u"none", 0},
      {u"3 hrs 20 min", 3 * kHour + 20 * kMinute},
  };
  std::vector<std::u16string> typed;
  for (const Case& c : cases) typed.push_back(c.typed);
  const std::vector<std::u16string> shown = TypeEach(kDuration, u"COMBOBOX", typed);
  ASSERT_EQ(shown.size(), std::size(cases));
  for (size_t i = 0; i < shown.size(); ++i)
    EXPECT_EQ(shown[i], DurationText(cases[i].span)) << WideToUtf8(cases[i].typed);
  EXPECT_EQ(Read(FirstRecord()).duration, 3 * kHour + 20 * kMinute);
}

TEST_F(EntryEditorTest, ChoosingADurationSuggestionCommitsIt) {
  StartApp();
  RunNew({CloseSubjectList(),
          [&] { TapValue(kDuration); },
          [&] { PickItem(2); },
          [&] {
            EXPECT_EQ(InPlace(), 0u);
            EXPECT_EQ(Value(kDuration), u"10 minutes");
            PressOk();
          }});
  EXPECT_EQ(Read(FirstRecord()).duration, 10 * kMinute);
}

// ---- quick subjects -------------------------------------------------------------

TEST_F(EntryEditorTest, EditQuickSubjectsOpensItsDialogAndNeverBecomesTheSubject) {
  StartApp();
  app_->Settings().PutNumber(u"scount", 2);
  app_->Settings().PutText(u"subj0", u"Site visit");
  app_->Settings().PutText(u"subj1", u"Call back");
  auto items = [] {
    std::vector<std::u16string> out;
    const int count = static_cast<int>(SendMessageW(InPlace(), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[100] = {};
      SendMessageW(InPlace(), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  };
  auto subjects_dialog = [] {
    QuickSubjectsDialog* dialog = DialogRoute<QuickSubjectsDialog>::Running();
    return dialog != nullptr ? dialog->GetHwnd() : HWND{0};
  };
  auto panel_item = [&](int id) { return GetDlgItem(GetDlgItem(subjects_dialog(), list_edit::kPanelId), id); };
  std::vector<std::u16string> offered, offered_after;
  bool dialog_opened = false;
  std::u16string subject_after, text_after;
  RunNew({[&] {
            offered = items();
            PickItem(0);  // "<Edit Quick Subjects>"
          },
          [&] {
            // The quick subjects dialog runs over the editor: add one there.
            dialog_opened = subjects_dialog() != 0;
            ASSERT_TRUE(driver_.TapControl(panel_item(list_edit::kTextBox)));
          },
          [&] { Type(u"Follow-up"); },
          [&] { ASSERT_TRUE(driver_.TapControl(panel_item(list_edit::kAddButton))); },
          [&] { PressOk(); },  // closes the quick subjects dialog
          [&] {
            offered_after = items();
            text_after = driver_.Text(InPlace());
            TapLabel(kDate);  // closes nothing: the list is up no more, so this commits
          },
          [&] {
            subject_after = Value(kSubject);
            PressOk();
          }});
  EXPECT_EQ(offered, (std::vector<std::u16string>{u"<Edit Quick Subjects>", u"Call back", u"Site visit"}));
  EXPECT_TRUE(dialog_opened);
  EXPECT_EQ(offered_after,
            (std::vector<std::u16string>{u"<Edit Quick Subjects>", u"Call back", u"Follow-up", u"Site visit"}));
  EXPECT_EQ(text_after, u"<Blank>");
  EXPECT_EQ(subject_after, u"<Blank>");
  // Choosing counted as a change: the entry is written, without a subject.
  const Stored entry = Read(FirstRecord());
  ASSERT_TRUE(entry.found);
  EXPECT_EQ(entry.subject, u"");
}

TEST_F(EntryEditorTest, AQuickSubjectChosenBecomesTheSubject) {
  StartApp();
  app_->Settings().PutNumber(u"scount", 1);
  app_->Settings().PutText(u"subj0", u"Site visit");
  RunNew({[&] { PickItem(1); },
          [&] { TapLabel(kDate); },
          [&] {
            EXPECT_EQ(Value(kSubject), u"Site visit");
            PressOk();
          }});
  EXPECT_EQ(Read(FirstRecord()).subject, u"Site visit");
}

// ---- date and time ------------------------------------------------------------------

TEST_F(EntryEditorTest, ADayChosenKeepsTheTimeAndATimeChosenKeepsTheDay) {
  const CEOID oid = AddEntry({u"Dates", 2024, 2, 28, 9, 45});
  StartApp();
  std::u16string calendar_class, date_after_day, time_after_day, date_after_time, time_after_time;
  RunEdit(oid, {CloseSubjectList(),
                [&] { TapValue(kDate); },
                [&] {
                  calendar_class = ClassOf(InPlace());
                  TapDay(2024, 2, 29);  // a tap on a day commits
                },
                [&] {
                  EXPECT_EQ(InPlace(), 0u);
                  date_after_day = Value(kDate);
                  time_after_day = Value(kTime);
                  TapValue(kTime);
                },
                [&] {
                  EXPECT_EQ(ClassOf(InPlace()), u"SysDateTimePick32");
                  driver_.PressKey(VK_UP);  // the hour goes up
                },
                [&] { TapLabel(kSubject); },
                [&] {
                  date_after_time = Value(kDate);
                  time_after_time = Value(kTime);
                  PressOk();
                }});
  EXPECT_EQ(calendar_class, u"SysMonthCal32");
  const DateTime day_chosen(app_test::DateOf(2024, 2, 29, 9, 45));
  EXPECT_EQ(date_after_day, ShortDate(day_chosen));
  EXPECT_EQ(time_after_day, TimeOfDay(day_chosen));
  const DateTime hour_later(app_test::DateOf(2024, 2, 29, 10, 45));
  EXPECT_EQ(date_after_time, ShortDate(hour_later));
  EXPECT_EQ(time_after_time, TimeOfDay(hour_later));
  // Only Date is stored, and it carries both.
  const Stored entry = Read(oid);
  EXPECT_EQ(DateTime(app_test::DateOf(2024, 2, 29, 10, 45)).Ticks(), entry.date);
  EXPECT_EQ(entry.flags, 3u);
}

TEST_F(EntryEditorTest, CalendarOpensBelowAnUpperRow) {
  StartApp();
  RECT calendar{}, row{};
  RunNew({CloseSubjectList(),
          [&] { TapValue(kDate); },
          [&] {
            GetWindowRect(InPlace(), &calendar);
            row = RowRect(kDate);
            MapWindowPoints(ListWindow(), 0, reinterpret_cast<POINT*>(&row), 2);
            PressOk();
          }});
  EXPECT_EQ(calendar.top, row.bottom);
  EXPECT_GT(calendar.bottom - calendar.top, 100);
  // A month is wider than the value column; it stays on the screen.
  EXPECT_LE(calendar.right, 240);
  EXPECT_GT(calendar.left, 0);
}

// ---- the note ---------------------------------------------------------------------

TEST_F(EntryEditorTest, NoteWithTextHandwritingStampsAndZoomReadsBackByteEqual) {
  StartApp();
  std::u16string first_stamp, time_before, time_after, date_stamp, checked;
  std::vector<BYTE> note_at_ok;
  std::u16string plain_at_ok;
  bool note_shown = false, list_hidden = false;
  RunNew({CloseSubjectList(),
          [&] { TapValue(kBody); },
          [&] {
            note_shown = IsWindowVisible(NoteWindow()) != FALSE;
            list_hidden = IsWindowVisible(ListWindow()) == FALSE;
            time_before = TimeStampNow().CStr();
            Command(kCmdTimeStamp);
            time_after = TimeStampNow().CStr();
            first_stamp = NotePlainText();
            Type(u"Met Bob about the roof");
          },
          [&] {
            // A stroke of handwriting across the note.
            RECT note{};
            GetWindowRect(NoteWindow(), &note);
            const int y = note.top + 90;
            driver_.Press(POINT{note.left + 30, y});
            for (int x = 40; x <= 150; x += 10) driver_.Drag(POINT{note.left + x, y + (x / 10) % 3 * 6});
            driver_.Release(POINT{note.left + 150, y});
          },
          [&] {
            date_stamp = DateStampNow().CStr();
            Command(kCmdDateStamp);
            Command(kCmdFirstZoom + 2);  // 150%
          },
          [&] {
            checked = CheckedZoom();
            note_at_ok = NoteStream();
            plain_at_ok = NotePlainText();
            PressOk();
          }});
  EXPECT_TRUE(note_shown);
  EXPECT_TRUE(list_hidden);
  // Into an empty note the stamp goes first, without a line break.
  EXPECT_TRUE(first_stamp == time_before + u" - " || first_stamp == time_after + u" - ") << WideToUtf8(first_stamp);
  // Into a note with text it goes to the end after CR LF.
  const std::u16string tail = u"\r\n" + date_stamp + u" - ";
  ASSERT_GE(plain_at_ok.size(), tail.size());
  EXPECT_EQ(plain_at_ok.substr(plain_at_ok.size() - tail.size()), tail);
  EXPECT_NE(plain_at_ok.find(u"Met Bob about the roof"), std::u16string::npos);
  EXPECT_EQ(checked, u"150%");
  EXPECT_EQ(app_->Settings().Number(u"iZoom", 0), 150u);

  const CEOID oid = FirstRecord();
  const Stored entry = Read(oid);
  EXPECT_EQ(entry.body, note_at_ok);
  const std::string stream(entry.body.begin(), entry.body.end());
  EXPECT_NE(stream.find("\\orvanink"), std::string::npos) << "the handwriting was not kept";

  // Opened again: the same note, byte for byte, and the zoom it was left at.
  std::vector<BYTE> note_again;
  std::u16string body_row, checked_again;
  RunEdit(oid, {CloseSubjectList(),
                [&] {
                  body_row = Value(kBody);
                  TapValue(kBody);
                },
                [&] {
                  note_again = NoteStream();
                  checked_again = CheckedZoom();
                  PressOk();
                }});
  EXPECT_EQ(note_again, note_at_ok);
  EXPECT_EQ(body_row, plain_at_ok);
  EXPECT_EQ(checked_again, u"150%");
  EXPECT_EQ(Read(oid).flags, 3u);
}

TEST_F(EntryEditorTest, AZoomTheMenuDoesNotOfferChecks75) {
  StartApp();
  app_->Settings().PutNumber(u"iZoom", 125);
  std::u16string checked;
  RunNew({CloseSubjectList(),
          [&] { TapValue(kBody); },
          [&] {
            checked = CheckedZoom();
            PressOk();
          }});
  EXPECT_EQ(checked, u"75%");
}

TEST_F(EntryEditorTest, ClearingTheNoteStoresAnEmptyBody) {
  StartApp();
  // An entry with a note, written through the editor.
  RunNew({CloseSubjectList(), [&] { TapValue(kBody); }, [&] { Type(u"Short note"); }, [&] { PressOk(); }});
  const CEOID oid = FirstRecord();
  ASSERT_FALSE(Read(oid).body.empty());

  std::u16string body_row;
  RunEdit(oid, {CloseSubjectList(),
                [&] { TapValue(kBody); },
                [&] {
                  Command(kCmdSelectAll);
                  Type(u"\b");
                },
                [&] { TapTab(0); },  // back to the Entry tab
                [&] {
                  EXPECT_TRUE(IsWindowVisible(ListWindow()));
                  body_row = Value(kBody);
                  PressOk();
                }});
  EXPECT_EQ(body_row, u"<None>");
  EXPECT_TRUE(Read(oid).body.empty());
}

TEST_F(EntryEditorTest, NoteUndoRedoAndClipboard) {
  StartApp();
  std::u16string after_undo, after_redo, after_paste;
  RunNew({CloseSubjectList(),
          [&] { TapValue(kBody); },
          [&] { Type(u"one"); },
          [&] {
            Command(kCmdUndo);
            after_undo = NotePlainText();
            Command(kCmdRedo);
            after_redo = NotePlainText();
            Command(kCmdSelectAll);
            Command(kCmdCopy);
            Command(kCmdPaste);  // replaces the selection with itself
            Command(kCmdPaste);  // then once more at the caret
            after_paste = NotePlainText();
            PressOk();
          }});
  EXPECT_NE(after_undo, u"one");
  EXPECT_EQ(after_redo, u"one");
  EXPECT_EQ(after_paste, u"oneone");
}

TEST_F(EntryEditorTest, TheNoteControlsTextLimitIsReported) {
  StartApp();
  RunNew({CloseSubjectList(),
          [&] { TapValue(kBody); },
          [&] {
            // The editor sets no limit of its own; a control limit of 5 here.
            SendMessageW(NoteWindow(), EM_EXLIMITTEXT, 0, 5);
            Type(u"123456789");
          },
          [&] {
            EXPECT_EQ(NotePlainText(), u"12345");
            PressOk();
          }});
  ASSERT_FALSE(driver_.message_boxes().empty());
  for (const MessageBoxRequest& box : driver_.message_boxes()) {
    EXPECT_EQ(box.text, u"You have reached the limit of characters permitted for this Entry.");
    EXPECT_EQ(box.caption, u"Maximum Reached");
    EXPECT_EQ(box.flags, MB_OK | MB_ICONEXCLAMATION);
  }
}

// ---- the stopwatch ----------------------------------------------------------------

// Whether some pixel of the row's value is drawn in pure-ish blue.
bool HasBlueText(gui::testing::Driver& driver, const RECT& screen_row) {
  for (int y = screen_row.top; y < screen_row.bottom; ++y) {
    for (int x = screen_row.left; x < screen_row.right; ++x) {
      const COLORREF c = driver.Pixel(x, y);
      if (GetBValue(c) > 180 && GetRValue(c) < 90 && GetGValue(c) < 90) return true;
    }
  }
  return false;
}

TEST_F(EntryEditorTest, StopwatchMinutesAreSavedByOkWithoutMarkingTheEntry) {
  const CEOID oid = AddEntry({u"Phone call with the bank", 2024, 3, 1, 8, 0});
  StartApp();
  bool pressed = false, blue_while_running = false, blue_after = true;
  std::u16string one, two, after_stop, title;
  // The stopwatch button lies right of "Edit" and the separator.
  const POINT stopwatch{66, 307};
  auto duration_row = [] {
    RECT row = RowRect(kDuration);
    row.left += 84;
    MapWindowPoints(ListWindow(), 0, reinterpret_cast<POINT*>(&row), 2);
    return row;
  };
  RunEdit(oid, {CloseSubjectList(),
                // The Duration row tapped and left: its value must still show blue.
                [&] { TapValue(kDuration); },
                [&] { TapLabel(kDuration); },
                [&] { driver_.Tap(stopwatch); },
                [&] {
                  pressed = SendMessageW(SHFindMenuBar(EditorWindow()), TB_ISBUTTONCHECKED, kCmdStopwatch, 0) != 0;
                  driver_.AdvanceClock(EntryEditor::kStopwatchPeriodMs);
                },
                [&] {
                  one = Value(kDuration);
                  driver_.AdvanceClock(EntryEditor::kStopwatchPeriodMs);
                },
                [&] {
                  two = Value(kDuration);
                  blue_while_running = HasBlueText(driver_, duration_row());
                  title = driver_.Text(EditorWindow());
                  driver_.Tap(stopwatch);
                },
                [&] { driver_.AdvanceClock(EntryEditor::kStopwatchPeriodMs); },
                [&] {
                  after_stop = Value(kDuration);
                  blue_after = HasBlueText(driver_, duration_row());
                  PressOk();
                }});
  EXPECT_TRUE(pressed);
  EXPECT_EQ(one, u"1 minute");
  EXPECT_EQ(two, u"2 minutes");
  EXPECT_EQ(after_stop, u"2 minutes");
  EXPECT_TRUE(blue_while_running);
  EXPECT_FALSE(blue_after);
  EXPECT_EQ(title, u"Journal Entry");
  const Stored entry = Read(oid);
  EXPECT_EQ(entry.duration, 2 * kMinute);
  EXPECT_EQ(entry.subject, u"Phone call with the bank");
  EXPECT_EQ(entry.flags, 3u);
}

// ---- a PIM hand-over ----------------------------------------------------------------

TEST_F(EntryEditorTest, PimPrefillOpensANewModifiedEntry) {
  AddEntry({u"Existing", 2024, 1, 1, 9, 0});
  StartApp();
  PimData prefill;
  prefill.subject.Assign(u"Lunch with Ann");
  prefill.company.Assign(u"Harbour Works");
  prefill.start = DateTime(app_test::DateOf(2025, 3, 4, 12, 15));
  std::u16string title, subject, company, date, time, control;
  driver_.Then([&] {
    title = driver_.Text(EditorWindow());
    subject = Value(kSubject);
    company = Value(kCompany);
    date = Value(kDate);
    time = Value(kTime);
    control = driver_.Text(InPlace());
    PressOk();
  });
  app_->Selection().current = FirstRecord();  // a prefill never edits the current entry
  EXPECT_EQ(RunEntryEditor(app_->Instance(), MainWindow(), app_->Settings(), app_->Journal(), app_->Selection(),
                           &prefill),
            1);
  EXPECT_EQ(title, u"Journal Entry*");
  EXPECT_EQ(subject, u"Lunch with Ann");
  EXPECT_EQ(control, u"Lunch with Ann");
  EXPECT_EQ(company, u"Harbour Works");
  const DateTime start(app_test::DateOf(2025, 3, 4, 12, 15));
  EXPECT_EQ(date, ShortDate(start));
  EXPECT_EQ(time, TimeOfDay(start));
  // Saved at once as a second entry, though nothing was typed.
  EXPECT_EQ(RecordCount(), 2u);
}

TEST_F(EntryEditorTest, AContactHandedOverByThePimOpensTheEditorPrefilled) {
  std::vector<CEOID> oids;
  AddContacts({{u"Avery, Sam", u"North Yard"}}, &oids);
  ASSERT_EQ(oids.size(), 1u);
  StartApp();
  std::u16string title, subject, company;
  driver_.Then([&] {
    title = driver_.Text(EditorWindow());
    subject = Value(kSubject);
    company = Value(kCompany);
    PressOk();
  });
  PostMessageW(MainWindow(), journal_window::WM_JOURNAL_PIMITEM, MAKEWPARAM(pim_handover::kContact, 0),
               static_cast<LPARAM>(oids[0]));
  driver_.RunUntilIdle();
  EXPECT_EQ(driver_.stuck_count(), 0);
  EXPECT_EQ(title, u"Journal Entry*");
  EXPECT_EQ(subject, u"Avery, Sam");
  EXPECT_EQ(company, u"North Yard");
  const Stored entry = Read(FirstRecord());
  EXPECT_EQ(entry.subject, u"Avery, Sam");
  EXPECT_EQ(entry.company, u"North Yard");
  // The list was filled again after the editor closed.
  const std::vector<std::u16string> rows = ListRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].find(u"|Avery, Sam"), std::u16string::npos);
}

// "Add Journal Entry" run by the device's PIM program, in a process of its
// own, on a contact, an appointment and a task: the running journal opens
// the editor pre-filled.
TEST_F(EntryEditorTest, AddJournalEntryFromThePimProgramOpensThePrefilledEditor) {
  const std::string pim = DEVICE_PIM;
  const std::string root = root_.path().string();
  auto device_pim = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {pim, "--device-root", root});
    return RunProgram(args);
  };
  ASSERT_EQ(device_pim({"add-contact", "--file-as", "Avery, Sam", "--company", "North Yard"}), 0);
  ASSERT_EQ(device_pim({"add-appointment", "--subject", "Budget meeting", "--start", "2025-03-04 12:15"}), 0);
  ASSERT_EQ(device_pim({"add-task", "--subject", "Send the report", "--start", "2025-05-06"}), 0);
  ASSERT_EQ(device_pim({"register", "--journal", JOURNAL_PROGRAM}), 0);
  StartApp();
  struct Case {
    const char* list;
    const char* name;
    std::u16string subject;
    std::u16string company;
    std::u16string date;  // empty: not checked
  };
  const Case cases[] = {
      {"contacts", "Avery, Sam", u"Avery, Sam", u"North Yard", u""},
      {"calendar", "Budget meeting", u"Budget meeting", u"", ShortDate(DateTime(app_test::DateOf(2025, 3, 4, 12, 15)))},
      {"tasks", "Send the report", u"Send the report", u"", ShortDate(DateTime(app_test::DateOf(2025, 5, 6)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    std::u16string subject, company, date;
    bool opened = false;
    driver_.Then([&] {
      opened = EditorWindow() != 0;
      if (!opened) return;
      subject = Value(kSubject);
      company = Value(kCompany);
      date = Value(kDate);
      PressOk();
    });
    ASSERT_EQ(device_pim({"add-journal-entry", c.list, "--name", c.name}), 0);
    // The hand-over arrives from the other process; the editor runs inside.
    for (int i = 0; i < 100 && !opened; ++i) {
      driver_.RunUntilIdle();
      if (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(opened);
    EXPECT_EQ(subject, c.subject);
    if (!c.company.empty()) {
      EXPECT_EQ(company, c.company);
    }
    if (!c.date.empty()) {
      EXPECT_EQ(date, c.date);
    }
  }
  EXPECT_EQ(ListRows().size(), 3u) << "each hand-over saved an entry";
}

// ---- the whole program ----------------------------------------------------------

// An entry made with every field through the real program, found in the
// list, and after the journal starts again on the same device, opened with
// a double tap in the list and found with every value as it was left.
TEST_F(EntryEditorTest, EveryFieldSurvivesARestartOfTheJournal) {
  AddContacts({{u"Avery, Sam", u"North Yard"}, {u"Brook, Lee", u""}, {u"Carver, Jo", u"Mill Lane"}});
  StartApp();
  std::vector<std::u16string> saved;
  std::vector<BYTE> note_saved;
  RunNew({[&] { Type(u"Site visit"); },
          CloseSubjectList(),
          [&] { TapValue(kDate); },
          [&] {
            driver_.PressKey(VK_LEFT);  // the day before
            TapLabel(kSubject);         // commits the calendar
          },
          [&] { TapValue(kTime); },
          [&] { driver_.PressKey(VK_UP); },
          [&] { TapValue(kPriority); },
          [&] { PickItem(0); },
          [&] { TapValue(kSensitivity); },
          [&] { PickItem(1); },
          [&] { TapValue(kDuration); },
          [&] { Type(u"1.25 hours"); },
          [&] { TapLabel(kDuration); },  // closing the list commits the duration
          [&] { TapValue(kType); },
          [&] { PickItem(15); },
          [&] { TapValue(kCompany); },
          [&] { Type(u"NORTH yard"); },
          // Leaving the edit lowers the input panel and the list grows under
          // the pen: commit on the label first, then go for the note.
          [&] { TapLabel(kCompany); },
          [&] { TapValue(kCategories); },
          [&] { TickRow(CategoryList(), 4); },  // Travel
          [&] { TickRow(CategoryList(), 0); },  // Business
          [&] { PressOk(); },
          [&] { TapValue(kContacts); },
          [&] { TickRow(ContactList(), 2); },
          [&] { TickRow(ContactList(), 0); },
          [&] { PressOk(); },
          [&] { TapValue(kBody); },
          [&] { Type(u"Roof checked\rGutters next week"); },
          [&] {
            note_saved = NoteStream();
            TapTab(0);
          },
          [&] {
            saved = Values();
            PressOk();
          }});
  ASSERT_EQ(saved.size(), 11u);
  EXPECT_EQ(saved[kSubject], u"Site visit");
  EXPECT_EQ(saved[kPriority], u"Low");
  EXPECT_EQ(saved[kSensitivity], u"Personal");
  EXPECT_EQ(saved[kDuration], u"1 hour 15 min");
  EXPECT_EQ(saved[kType], u"Remote session");
  EXPECT_EQ(saved[kCompany], u"North Yard");
  EXPECT_EQ(saved[kCategories], u"Travel, Business");
  EXPECT_EQ(saved[kContacts], u"Carver, Jo; Avery, Sam");
  EXPECT_EQ(saved[kBody], u"Roof checked\r\nGutters next week");
  const CEOID oid = FirstRecord();
  const Stored first = Read(oid);
  EXPECT_EQ(first.body, note_saved);

  const std::vector<std::u16string> rows = ListRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].find(u"|Site visit"), std::u16string::npos) << WideToUtf8(rows[0]);

  EndApp();
  StartApp();
  std::vector<std::u16string> again;
  std::vector<BYTE> note_again;
  driver_.Then(CloseSubjectList());
  driver_.Then([&] {
    again = Values();
    TapValue(kBody);
  });
  driver_.Then([&] {
    note_again = NoteStream();
    PressOk();
  });
  // A double tap on the entry's row edits it.
  EntryList& list = app_->MainWindow()->List();
  RECT row{};
  list.GetItemRect(0, &row);
  const POINT centre{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
  driver_.TapClient(list.GetHwnd(), centre);
  driver_.TapClient(list.GetHwnd(), centre);
  driver_.RunUntilIdle();
  EXPECT_EQ(driver_.stuck_count(), 0);
  EXPECT_EQ(again, saved);
  EXPECT_EQ(note_again, note_saved);
  // Nothing changed the second time: the entry is as it was written.
  const Stored second = Read(oid);
  EXPECT_EQ(second.date, first.date);
  EXPECT_EQ(second.duration, 75 * kMinute);
  EXPECT_EQ(second.body, first.body);
  EXPECT_EQ(second.categories, first.categories);
  EXPECT_EQ(second.contacts, first.contacts);
  EXPECT_FALSE(first.categories.empty());
  EXPECT_FALSE(first.contacts.empty());
}

}  // namespace
