// The entry detail view driven headless through the journal program: the
// header's lines, texts, colours and icons for entries with and without
// company, contacts and categories; what a tap on each part returns and
// how the main window then opens the editor on that field; and an entry
// changed or deleted by another process while the view shows it.
#include "app/detail/detail_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/detail/detail_layout.h"
#include "app/editing/editor_resources.h"
#include "app/editing/entry_editor.h"
#include "app/resources/resource_ids.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/window.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/gfx/gdi.h"
#include "store/date_time.h"
#include "store/journal_schema.h"
#include "tests/app/app_fixture.h"
#include "ui/controls/list_view.h"
#include "ui/controls/note_control.h"
#include "ui/dialog_route.h"

namespace app_test {
namespace {

using namespace detail_ids;
using Step = std::function<void()>;

// One entry with every field a test may want.
struct Detailed {
  std::u16string subject = u"Quarterly review";
  FILETIME date = DateOf(2024, 5, 6, 14, 30);
  // A value of -1 leaves the property out of the record, because WriteEntry writes these only when
  // they are 0 or more.
  SHORT priority = -1, sensitivity = -1, type = -1;
  // Duration is always written, even at 0, as a FILETIME split into low and high halves.
  ULONGLONG duration = 0;
  std::u16string company;
  std::vector<std::u16string> categories;
  // One pair per contact; an empty company string is still written into the blob.
  std::vector<std::pair<std::u16string, std::u16string>> contacts;  // file-as, company
  // Stored byte for byte as the Body blob; an empty string writes no Body property.
  std::string note_rtf;
};

// Appends the text's length in bytes as a little-endian 32-bit value, then its UTF-16 units low
// byte first, with no terminator.
void PutWide(std::vector<BYTE>& blob, const std::u16string& text) {
  const auto put32 = [&blob](DWORD v) {
    for (int i = 0; i < 4; ++i) blob.push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  put32(static_cast<DWORD>(text.size() * 2));
  for (char16_t c : text) {
    blob.push_back(static_cast<BYTE>(c));
    blob.push_back(static_cast<BYTE>(c >> 8));
  }
}

// Per contact: four zero bytes, then file-as, then company, each prefixed with its length.
// {u"Lind, Ola", u""} gives 4 + (4 + 18) + (4 + 0) = 30 bytes.
std::vector<BYTE> ContactsBlob(const std::vector<std::pair<std::u16string, std::u16string>>& contacts) {
  std::vector<BYTE> blob;
  for (const auto& [file_as, company] : contacts) {
    blob.insert(blob.end(), {0, 0, 0, 0});
    PutWide(blob, file_as);
    PutWide(blob, company);
  }
  return blob;
}

// Builds the record from a Detailed, writes it as a new record (oid 0) and returns the new oid, or
// 0 when the database does not open. Date and Duration are always present; the other properties
// appear only when set.
CEOID WriteEntry(const Detailed& entry) {
  std::vector<BYTE> categories = CategoriesBlob(entry.categories);
  std::vector<BYTE> contacts = ContactsBlob(entry.contacts);
  std::vector<BYTE> note(entry.note_rtf.begin(), entry.note_rtf.end());
  // Local copies, because the values below point into their buffers until WriteRecord has run.
  std::u16string subject = entry.subject;
  std::u16string company = entry.company;
  std::vector<CEPROPVAL> values;
  // Each call appends one property whose union is filled by `set`. The lambdas capture by
  // reference, so the buffers they point at must still be alive when the record is written.
  const auto add = [&values](CEPROPID id, auto&& set) {
    CEPROPVAL v{};
    v.propid = id;
    set(v.val);
    values.push_back(v);
  };
  add(journal::kPropDate, [&](CEVALUNION& u) { u.filetime = entry.date; });
  if (!subject.empty()) add(journal::kPropSubject, [&](CEVALUNION& u) { u.lpwstr = subject.data(); });
  if (entry.priority >= 0) add(journal::kPropPriority, [&](CEVALUNION& u) { u.iVal = entry.priority; });
  if (entry.sensitivity >= 0) add(journal::kPropSensitivity, [&](CEVALUNION& u) { u.iVal = entry.sensitivity; });
  if (entry.type >= 0) add(journal::kPropType, [&](CEVALUNION& u) { u.iVal = entry.type; });
  // FILETIME's members are low then high, so 90 minutes of ticks splits into its low and high
  // 32-bit words.
  add(journal::kPropDuration, [&](CEVALUNION& u) {
    u.filetime = FILETIME{static_cast<DWORD>(entry.duration), static_cast<DWORD>(entry.duration >> 32)};
  });
  if (!company.empty()) add(journal::kPropCompany, [&](CEVALUNION& u) { u.lpwstr = company.data(); });
  // Takes a non-const vector so the CEBLOB can hold its data pointer.
  const auto blob_of = [](std::vector<BYTE>& bytes) { return CEBLOB{static_cast<DWORD>(bytes.size()), bytes.data()}; };
  if (!categories.empty()) add(journal::kPropCategories, [&](CEVALUNION& u) { u.blob = blob_of(categories); });
  if (!contacts.empty()) add(journal::kPropContacts, [&](CEVALUNION& u) { u.blob = blob_of(contacts); });
  if (!note.empty()) add(journal::kPropBody, [&](CEVALUNION& u) { u.blob = blob_of(note); });
  DbJournal journal;
  if (journal.Open(0) == 0) return 0;
  const CEOID oid = journal.WriteRecord(0, static_cast<WORD>(values.size()), values.data());
  journal.CloseDb();
  return oid;
}

// Company, two contacts (the second without a company) and two categories, plus the default
// subject and date, so the header shows all three reference lines.
Detailed WithEverything() {
  Detailed entry;
  entry.company = u"North Yard";
  entry.contacts = {{u"Avery, Sam", u"North Yard"}, {u"Lind, Ola", u""}};
  entry.categories = {u"Business", u"Travel"};
  return entry;
}

DetailView* View() { return DialogRoute<DetailView>::Running(); }
HWND ViewWindow() { return View() != nullptr ? View()->GetHwnd() : 0; }
HWND HeaderWindow() { return GetDlgItem(ViewWindow(), kHeader); }
// The note is a child of the view itself; every other part is a child of the header window.
HWND Item(UINT id) { return id == kNote ? GetDlgItem(ViewWindow(), kNote) : GetDlgItem(HeaderWindow(), id); }

// A window's rectangle in the view's client coordinates.
RECT InView(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  // Window 0 maps from screen coordinates. The RECT is passed as two POINTs so both corners are
  // mapped.
  MapWindowPoints(0, ViewWindow(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}
// A control's rectangle in the header's client coordinates.
RECT InHeader(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  MapWindowPoints(0, HeaderWindow(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

class DetailViewTest : public AppTest {
 protected:
  // Runs the view on `oid` over the main window; the steps run inside it
  // (the last is expected to close it).
  INT_PTR Open(CEOID oid, const std::vector<Step>& steps) {
    for (const Step& step : steps) driver_.Then(step);
    const INT_PTR result = RunDetailView(app_->Instance(), MainWindow(), oid);
    EXPECT_EQ(driver_.stuck_count(), 0) << "a step waited for something that never came";
    EXPECT_EQ(View(), nullptr);
    return result;
  }

  std::u16string Text(UINT id) const { return driver_.Text(Item(id)); }
  bool Visible(UINT id) const { return IsWindowVisible(Item(id)) != FALSE; }

  // Whether any pixel of the window's screen area has the colour.
  bool HasColour(HWND hwnd, COLORREF colour) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        if (driver_.Pixel(x, y) == colour) return true;
      }
    }
    return false;
  }
  // An empty icon is drawn as all white, so the check needs every pixel to be white.
  bool AllWhite(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        if (driver_.Pixel(x, y) != RGB(255, 255, 255)) return false;
      }
    }
    return true;
  }

  // A step that runs `then` once `ready` holds, waiting for messages from
  // another process in between (about two seconds at most).
  Step WhenReady(std::function<bool()> ready, Step then, int tries = 100) {
    return [this, ready, then, tries] {
      if (ready() || tries == 0) {
        then();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      driver_.Then(WhenReady(ready, then, tries - 1));
    };
  }

  void PressOk() { EXPECT_TRUE(driver_.PressTitleOk()); }

  HWND EntryListWindow() const { return GetDlgItem(MainWindow(), res::kEntryListId); }
  // The ListView wrapper is attached only for the query and detached before it goes out of scope.
  // The result is the centre of the row's rectangle in the list's client coordinates.
  POINT RowCentre(int row) const {
    ListView entries;
    entries.Attach(EntryListWindow());
    RECT r{};
    entries.GetItemRect(row, &r);
    entries.Detach();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Waits out the double-tap time after a tap or the detail command, so
  // that the view opens; the steps then run inside it.
  void LetTheViewOpen(const std::vector<Step>& steps) {
    // The first pass handles the tap itself; the view opens only once the clock passes the
    // double-tap time.
    driver_.RunUntilIdle();
    for (const Step& step : steps) driver_.Then(step);
    driver_.AdvanceClock(GetDoubleClickTime() + 1);
    driver_.RunUntilIdle();
    // The next tap is a tap of its own, not the second of a double tap.
    driver_.AdvanceClock(GetDoubleClickTime() + 1);
  }
  // A single tap on the main list's row; the steps run in the view it opens.
  void TapEntry(int row, const std::vector<Step>& steps) {
    driver_.TapClient(EntryListWindow(), RowCentre(row));
    LetTheViewOpen(steps);
  }

  // Changes or deletes an entry from another process.
  int OtherProcess(std::vector<std::string> args) {
    args.insert(args.begin(), {CHANGE_JOURNAL_ENTRY, root_.path().string()});
    return RunProgram(args);
  }
};

// ---- the header's lines ---------------------------------------------------------

TEST_F(DetailViewTest, HeaderHasALineForEachReferencePresentInOrder) {
  StartApp();
  struct Case {
    const char* name;
    Detailed entry;
    int height;
    // Top of the Company, Contacts and Categories lines; -1: not shown.
    int tops[3];
  };
  Detailed company_only;
  company_only.company = u"North Yard";
  Detailed categories_only;
  categories_only.categories = {u"Business"};
  Detailed contacts_and_categories;
  contacts_and_categories.contacts = {{u"Avery, Sam", u""}};
  contacts_and_categories.categories = {u"Business"};
  // Each shown reference line adds 19 to the header's 57. Shown lines start at top 53 and step by
  // 17, so the first shown line always sits at 53, whichever it is.
  const Case cases[] = {
      {"none", Detailed{}, 57, {-1, -1, -1}},
      {"company", company_only, 76, {53, -1, -1}},
      {"categories", categories_only, 76, {-1, -1, 53}},
      {"contacts and categories", contacts_and_categories, 95, {-1, 53, 70}},
      {"all three", WithEverything(), 114, {53, 70, 87}},
  };
  const UINT value_ids[3] = {kCompany, kContacts, kCategories};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CEOID oid = WriteEntry(c.entry);
    RECT header{}, note{}, client{}, type{}, date{};
    bool shown[3] = {};
    RECT values[3] = {};
    // The single step measures everything while the view is open and then closes it with OK.
    Open(oid, {[&] {
      header = InView(HeaderWindow());
      note = InView(Item(kNote));
      GetClientRect(ViewWindow(), &client);
      type = InHeader(Item(kType));
      date = InHeader(Item(kDateLine));
      for (int i = 0; i < 3; ++i) {
        shown[i] = Visible(value_ids[i]);
        values[i] = InHeader(Item(value_ids[i]));
      }
      PressOk();
    }});
    EXPECT_EQ(header.bottom - header.top, c.height);
    // One pixel beyond the view's client area at the left, top and right.
    EXPECT_EQ(header.left, -1);
    EXPECT_EQ(header.top, -1);
    EXPECT_EQ(header.right, client.right + 1);
    // The note fills the rest, one pixel below the header.
    EXPECT_EQ(note.top, header.bottom + 1);
    EXPECT_EQ(note.bottom, client.bottom);
    EXPECT_EQ(note.right - note.left, client.right);
    // The date line and type line keep their places whatever reference lines follow.
    EXPECT_EQ(date.top, 2);
    EXPECT_EQ(type.top, 36);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(shown[i], c.tops[i] >= 0) << "line " << i;
      if (c.tops[i] >= 0) {
        EXPECT_EQ(values[i].top, c.tops[i]) << "line " << i;
      }
    }
  }
}

TEST_F(DetailViewTest, LayoutFollowsTheWidth) {
  // All three reference lines shown, so the height is the full 57 + 3 × 19 = 114.
  const bool all[3] = {true, true, true};
  for (int width : {240, 320}) {
    SCOPED_TRACE(width);
    const detail_layout::HeaderLayout l = detail_layout::LayOut(width, all);
    // For width 240: date ends at 211, priority starts at 212, sensitivity at 225, and subject
    // ends at 235. half = 233 / 2 = 116, so type is 115 wide and duration starts at 119.
    EXPECT_EQ(l.date.right, 2 + width - 31);
    EXPECT_EQ(l.priority.left, width - 28);
    EXPECT_EQ(l.sensitivity.left, width - 28 + 12 + 1);
    EXPECT_EQ(l.sensitivity.right - l.sensitivity.left, 12);
    EXPECT_EQ(l.subject.right, 2 + width - 7);
    const int half = (width - 7) / 2;
    EXPECT_EQ(l.type.right - l.type.left, half - 1);
    EXPECT_EQ(l.duration.left, half + 3);
    EXPECT_EQ(l.duration.right - l.duration.left, half - 1);
    // A label is one pixel lower than its value, which runs to width - 7.
    EXPECT_EQ(l.label[detail_layout::kCompany].top, l.value[detail_layout::kCompany].top + 1);
    // The value column starts at a fixed 62 whatever the width.
    EXPECT_EQ(l.value[detail_layout::kCategories].left, 62);
    EXPECT_EQ(l.value[detail_layout::kCategories].right, width - 7);
    EXPECT_EQ(l.height, 114);
  }
}

// ---- what the header shows ------------------------------------------------------

TEST_F(DetailViewTest, HeaderShowsTheEntrysTexts) {
  StartApp();
  Detailed entry = WithEverything();
  entry.type = 14;
  // 90 minutes is expected to read "1 hour 30 min".
  entry.duration = 90 * DateTime::kTicksPerMinute;
  entry.note_rtf = "{\\rtf1\\ansi Met at the yard.}";
  const CEOID oid = WriteEntry(entry);
  Detailed bare;
  bare.subject.clear();
  const CEOID bare_oid = WriteEntry(bare);

  WCHAR time[DateTime::kShortTextChars] = {};
  DateTime(entry.date).TimeText(time);
  // The time part comes from DateTime's own TimeText, so the expectation follows whatever time
  // format it produces.
  const std::u16string date_line = u"Mon, May 6 2024 A.D. - " + std::u16string(time);

  std::u16string texts[6], labels, note;
  Open(oid, {[&] {
    const UINT ids[6] = {kDateLine, kSubject, kType, kDuration, kContacts, kCategories};
    for (int i = 0; i < 6; ++i) texts[i] = Text(ids[i]);
    // Labels are the header's children with ID 0xFFFF. Only the visible ones are collected, in
    // window order, each followed by "|".
    for (HWND child = GetWindow(HeaderWindow(), GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
      if (GetDlgCtrlID(child) == 0xFFFF && IsWindowVisible(child)) labels += driver_.Text(child) + u"|";
    }
    // Reads the RTF body back as plain text through a NoteControl wrapper borrowed for the read.
    NoteControl control;
    control.Attach(Item(kNote));
    WString plain;
    control.GetPlainText(&plain);
    note = plain.CStr();
    control.Detach();
    PressOk();
  }});
  EXPECT_EQ(texts[0], date_line);
  EXPECT_EQ(texts[1], u"Quarterly review");
  EXPECT_EQ(texts[2], u"Phone call");
  EXPECT_EQ(texts[3], u"1 hour 30 min");
  EXPECT_EQ(texts[4], u"Avery, Sam; Lind, Ola");
  EXPECT_EQ(texts[5], u"Business, Travel");
  EXPECT_EQ(labels, u"Company:|Contacts:|Categories:|");
  EXPECT_EQ(note, u"Met at the yard.");

  // An entry with nothing but a date: "No Subject", the default type and
  // no duration.
  std::u16string subject, type, duration;
  Open(bare_oid, {[&] {
    subject = Text(kSubject);
    type = Text(kType);
    duration = Text(kDuration);
    PressOk();
  }});
  EXPECT_EQ(subject, u"No Subject");
  EXPECT_EQ(type, u"Note");
  EXPECT_EQ(duration, u"0 minutes");
}

TEST_F(DetailViewTest, ASubjectWiderThanTheLineIsCutWithAnEllipsis) {
  StartApp();
  struct Case {
    std::u16string subject;
    bool cut;
  };
  // Wide and narrow runs of 300 characters check that the cut follows the measured width, not a
  // character count.
  const Case cases[] = {
      {u"Lunch", false},
      {u"A subject that is far too long to fit on the one line the header gives it", true},
      {std::u16string(300, u'W'), true},
      {std::u16string(300, u'i'), true},
  };
  for (const Case& c : cases) {
    // Only the first 20 units go into the trace, each narrowed to one char.
    SCOPED_TRACE(std::string(c.subject.begin(), c.subject.begin() + std::min<size_t>(20, c.subject.size())));
    Detailed entry;
    entry.subject = c.subject;
    const CEOID oid = WriteEntry(entry);
    std::u16string shown;
    int text_width = 0, room = 0;
    Open(oid, {[&] {
      shown = Text(kSubject);
      RECT r{};
      GetClientRect(Item(kSubject), &r);
      room = r.right;
      HDC dc = GetDC(Item(kSubject));
      // Measures with the control's own font, then puts the old font back and releases the DC.
      HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessageW(Item(kSubject), WM_GETFONT, 0, 0)));
      SIZE size{};
      GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
      SelectObject(dc, old);
      ReleaseDC(Item(kSubject), dc);
      text_width = size.cx;
      PressOk();
    }});
    if (!c.cut) {
      EXPECT_EQ(shown, c.subject);
      continue;
    }
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), u"...");
    const std::u16string kept = shown.substr(0, shown.size() - 3);
    // What is kept must be the start of the subject, unchanged.
    EXPECT_EQ(c.subject.substr(0, kept.size()), kept);
    EXPECT_LE(text_width, room);
    // Not cut more than needed: one more character would not fit.
    EXPECT_GT(text_width + 12, room);
  }
}

TEST_F(DetailViewTest, DateLineAndLabelsAreColouredAndIconsFollowTheIndexes) {
  StartApp();
  constexpr COLORREF kBlue = RGB(0x2D, 0x5B, 0xC0);
  constexpr COLORREF kRed = RGB(0xC8, 0x30, 0x30);
  constexpr COLORREF kYellow = RGB(0xF0, 0xC8, 0x40);
  struct Case {
    SHORT priority, sensitivity;
    COLORREF priority_colour, sensitivity_colour;  // white: an empty icon
  };
  // A priority of 1 or a sensitivity of 0 is expected to draw an empty icon, the same as an absent
  // property (-1).
  const Case cases[] = {
      {0, 2, kBlue, kYellow},
      {2, 3, kRed, kRed},
      {1, 0, RGB(255, 255, 255), RGB(255, 255, 255)},
      {-1, -1, RGB(255, 255, 255), RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.priority << "/" << c.sensitivity);
    Detailed entry = WithEverything();
    entry.priority = c.priority;
    entry.sensitivity = c.sensitivity;
    const CEOID oid = WriteEntry(entry);
    bool date_blue = false, label_coloured = false, priority_ok = false, sensitivity_ok = false;
    Open(oid, {[&] {
      // The date line must contain pure blue; at least one label must contain RGB(75, 75, 200).
      date_blue = HasColour(Item(kDateLine), RGB(0, 0, 255));
      for (HWND child = GetWindow(HeaderWindow(), GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == 0xFFFF && HasColour(child, RGB(75, 75, 200))) label_coloured = true;
      }
      priority_ok = c.priority_colour == RGB(255, 255, 255) ? AllWhite(Item(kPriorityIcon))
                                                            : HasColour(Item(kPriorityIcon), c.priority_colour);
      sensitivity_ok = c.sensitivity_colour == RGB(255, 255, 255)
                           ? AllWhite(Item(kSensitivityIcon))
                           : HasColour(Item(kSensitivityIcon), c.sensitivity_colour);
      PressOk();
    }});
    EXPECT_TRUE(date_blue);
    EXPECT_TRUE(label_coloured);
    EXPECT_TRUE(priority_ok);
    EXPECT_TRUE(sensitivity_ok);
  }
}

// ---- taps ---------------------------------------------------------------------

TEST_F(DetailViewTest, ATapOnAPartClosesTheViewWithItsPropertyNumber) {
  StartApp();
  Detailed entry = WithEverything();
  entry.note_rtf = "{\\rtf1\\ansi A note.}";
  const CEOID oid = WriteEntry(entry);
  struct Case {
    UINT id;
    INT_PTR result;
  };
  // Each tap closes the view with its own value, so every case opens a fresh view on the same
  // entry.
  const Case cases[] = {
      {kSubject, 0x66},      {kDateLine, 0x65}, {kDuration, 0x6D},         {kCategories, 0x68},
      {kContacts, 0x6E},     {kType, 0x69},     {kPriorityIcon, 0x6B},     {kSensitivityIcon, 0x6C},
      {kCompany, 0x6F},      {kNote, 0x67},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Open(oid, {[&] { EXPECT_TRUE(driver_.TapControl(Item(c.id))); }}), c.result);
  }
  // OK closes with 1; a tap on a label or between the parts closes nothing.
  bool open_after_taps = false;
  // The first step taps every label and a point below the last line. The second step runs only if
  // the view is still open and closes it with OK, which returns 1.
  EXPECT_EQ(Open(oid, {[&] {
              for (HWND child = GetWindow(HeaderWindow(), GW_CHILD); child != 0;
                   child = GetWindow(child, GW_HWNDNEXT)) {
                if (GetDlgCtrlID(child) == 0xFFFF) driver_.TapControl(child);
              }
              // Below the last line.
              driver_.TapClient(HeaderWindow(), POINT{100, 108});
            },
            [&] {
              open_after_taps = View() != nullptr;
              PressOk();
            }}),
            1);
  EXPECT_TRUE(open_after_taps);
  // The header's window class lives only while a view is open.
  WNDCLASSW header_class;
  // GetClassInfoW failing shows the class was unregistered once the view closed.
  EXPECT_FALSE(GetClassInfoW(app_->Instance(), DetailHeader::kClassName, &header_class));
}

TEST_F(DetailViewTest, TappingAnEntryOpensTheViewAndATappedFieldOpensTheEditorThere) {
  // Written before StartApp so that the list shows it as row 0.
  const CEOID oid = WriteEntry(WithEverything());
  StartApp();
  struct Case {
    UINT tapped;
    const char16_t* control_class;
    int row;  // the editor's row the control opens over
  };
  const Case cases[] = {
      {kDateLine, u"SysDateTimePick32", 2},  // the Time row, not the Date row
      {kSubject, u"COMBOBOX", 0},
      {kCompany, u"CAPEDIT", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    std::u16string opened;
    RECT control{}, row{};
    WORD first_field_in_editor = 0;
    // The first step runs in the view and taps a field. The second runs in the editor the main
    // window opens after the view closed with that field's value.
    TapEntry(0, {[&] {
                   ASSERT_NE(View(), nullptr);
                   EXPECT_EQ(app_->Selection().current, oid);
                   driver_.TapControl(Item(c.tapped));
                 },
                 [&] {
                   EntryEditor* editor = DialogRoute<EntryEditor>::Running();
                   ASSERT_NE(editor, nullptr);
                   first_field_in_editor = app_->Selection().first_field;
                   HWND in_place = GetDlgItem(editor->GetHwnd(), editor_res::kInPlaceId);
                   WCHAR name[40] = {};
                   GetClassNameW(in_place, name, 40);
                   opened = name;
                   GetWindowRect(in_place, &control);
                   ListView fields;
                   fields.Attach(GetDlgItem(editor->GetHwnd(), editor_res::kFieldListId));
                   fields.GetItemRect(c.row, &row);
                   MapWindowPoints(fields.GetHwnd(), 0, reinterpret_cast<POINT*>(&row), 2);
                   fields.Detach();
                   PressOk();
                 }});
    EXPECT_EQ(driver_.stuck_count(), 0);
    EXPECT_EQ(opened, c.control_class);
    // The in-place control opens at the top of the editor row that matches the tapped field.
    EXPECT_EQ(control.top, row.top);
    EXPECT_EQ(first_field_in_editor, DetailView::FieldOfControl(c.tapped));
    EXPECT_EQ(app_->Selection().first_field, 0) << "reset once the editor closed";
  }
  // OK in the view opens no editor (it would wait for a step and be stuck).
  TapEntry(0, {[&] { PressOk(); }});
  EXPECT_EQ(driver_.stuck_count(), 0);
  EXPECT_EQ(DialogRoute<EntryEditor>::Running(), nullptr);
}

// Two taps on the same row within half the double-tap time open the editor instead of the view.
TEST_F(DetailViewTest, ASecondTapOnTheEntryEditsItInsteadOfShowingIt) {
  WriteEntry(WithEverything());
  StartApp();
  bool editor_open = false, view_open = true;
  const POINT centre = RowCentre(0);
  driver_.TapClient(EntryListWindow(), centre);
  driver_.RunUntilIdle();
  driver_.AdvanceClock(GetDoubleClickTime() / 2);
  // This step runs inside the editor that the second tap opens. Moving the clock far ahead lets
  // any pending single-tap view fire, and the checks then show that it did not.
  driver_.Then([&] {
    editor_open = DialogRoute<EntryEditor>::Running() != nullptr;
    view_open = View() != nullptr;
    // Long after the first tap: still no view over the editor.
    driver_.AdvanceClock(10 * GetDoubleClickTime());
  });
  driver_.Then([&] { PressOk(); });
  driver_.TapClient(EntryListWindow(), centre);
  driver_.RunUntilIdle();
  EXPECT_EQ(driver_.stuck_count(), 0);
  EXPECT_TRUE(editor_open);
  EXPECT_FALSE(view_open);
  EXPECT_EQ(View(), nullptr);
}

// ---- the entry changed or deleted elsewhere ----------------------------------------

TEST_F(DetailViewTest, AChangeByAnotherProgramRedrawsTheView) {
  StartApp();
  Detailed entry;
  entry.subject = u"Before";
  const CEOID oid = WriteEntry(entry);
  const CEOID other = WriteEntry(Detailed{});
  std::u16string shown;
  int height = 0;
  EXPECT_EQ(Open(oid,
                 {[&] {
                    // Another entry's change leaves the view as it is.
                    ASSERT_EQ(OtherProcess({"subject", std::to_string(other), "Elsewhere"}), 0);
                    ASSERT_EQ(OtherProcess({"subject", std::to_string(oid), "After the sync"}), 0);
                  },
                  WhenReady([&] { return Text(kSubject) != u"Before"; },
                            [&] {
                              shown = Text(kSubject);
                              RECT r{};
                              GetWindowRect(HeaderWindow(), &r);
                              height = r.bottom - r.top;
                              PressOk();
                            })}),
            1);
  EXPECT_EQ(shown, u"After the sync");
  // The changed entry has no company, contacts or categories, so the header stays at 57.
  EXPECT_EQ(height, 57);
  EXPECT_TRUE(driver_.message_boxes().empty());
}

TEST_F(DetailViewTest, DeletionByAnotherProgramClosesTheViewWithAMessage) {
  const CEOID oid = WriteEntry(Detailed{});
  const CEOID other = WriteEntry(Detailed{});
  StartApp();
  // The detail command opens the view on the current selection, so the selection is set to this
  // entry.
  app_->Selection().current = oid;
  bool open_after_other = false;
  std::vector<Step> steps;
  steps.push_back([&] {
    ASSERT_NE(View(), nullptr);
    // Another entry's deletion leaves the view open; the change after it
    // tells when both notifications have arrived.
    ASSERT_EQ(OtherProcess({"delete", std::to_string(other)}), 0);
    ASSERT_EQ(OtherProcess({"subject", std::to_string(oid), "Still here"}), 0);
  });
  steps.push_back(WhenReady([&] { return Text(kSubject) == u"Still here"; },
                            [&] {
                              open_after_other = View() != nullptr;
                              ASSERT_EQ(OtherProcess({"delete", std::to_string(oid)}), 0);
                            }));
  // The message box ends the view; a step left over would be stuck.
  steps.push_back(WhenReady([&] { return View() == nullptr; }, [] {}));
  // The command is sent before the steps are queued. LetTheViewOpen then waits out the double-tap
  // time so the view opens and runs them.
  SendMessageW(MainWindow(), WM_COMMAND, MAKEWPARAM(res::kCmdDetail, 0), 0);
  LetTheViewOpen(steps);
  EXPECT_TRUE(open_after_other);
  EXPECT_EQ(View(), nullptr);
  EXPECT_EQ(DialogRoute<EntryEditor>::Running(), nullptr);
  // Exactly one message box is shown, from the view's own entry; the other entry's deletion shows
  // none.
  ASSERT_EQ(driver_.message_boxes().size(), 1u);
  EXPECT_EQ(driver_.message_boxes()[0].text, u"This entry has been deleted.");
  EXPECT_EQ(driver_.message_boxes()[0].caption, u"Orvan Journal");
  EXPECT_EQ(driver_.message_boxes()[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  // The list no longer shows the deleted entries.
  EXPECT_TRUE(ListRows().empty());
}

TEST_F(DetailViewTest, AnEntryGoneBeforeTheViewOpensIsReportedAsDeleted) {
  StartApp();
  const CEOID oid = WriteEntry(Detailed{});
  DbJournal journal;
  ASSERT_NE(journal.Open(0), 0);
  journal.DeleteRecord(oid);
  journal.CloseDb();
  // With no steps the view never shows; the deleted entry is reported in a message box and the run
  // still returns 1.
  EXPECT_EQ(Open(oid, {}), 1);
  ASSERT_EQ(driver_.message_boxes().size(), 1u);
  EXPECT_EQ(driver_.message_boxes()[0].text, u"This entry has been deleted.");
}

}  // namespace
}  // namespace app_test
