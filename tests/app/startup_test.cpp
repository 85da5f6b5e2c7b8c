// Start-up of the journal: first start on a fresh device, the one-time
// reset, the window size rule, a second process on the same device and the
// password gate.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>
#include <thread>

#include "app/resources/resource_ids.h"
#include "devsync/journal_window.h"
#include "platform/base/roots.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/window.h"
#include "platform/gui/display/image_resources.h"
#include "platform/gui/shell/shell.h"
#include "store/db_categories.h"
#include "store/journal_schema.h"
#include "store/record_buffer.h"
#include "tests/app/app_fixture.h"

// Lets the tests pass the test process's own environment to spawned journal processes, or build a
// filtered copy of it as the headless test does.
extern char** environ;

namespace app_test {
namespace {

// Helpers over AppTest that read header labels, queue keypad answers, store a password in
// settings, count recorded message boxes, and read or seed the journal and categories databases
// directly. The database helpers open, read and close the databases themselves, so no open handle
// lingers.
class StartupTest : public AppTest {
 protected:
  // Reads the label through the main window's header, so it is only valid after StartApp or
  // MakeApp has created the window.
  std::u16string ButtonText(int button) {
    WString text;
    app_->MainWindow()->Header().GetButtonText(button, &text);
    return text.CStr();
  }

  // Taps the digits on the keypad that is up, then its OK.
  void QueuePassword(const std::string& digits) {
    // The taps run in a later driver step, when the keypad is up. Each call queues one attempt,
    // and the attempts are answered in call order. Digit '1' to '9' taps 101 to 109 and '0' taps
    // 110, so "1234" taps 101, 102, 103 and 104. An empty string only presses OK.
    driver_.Then([this, digits] {
      HWND keypad = driver_.FindByText(u"Journal Password");
      ASSERT_NE(keypad, 0u) << "no keypad";
      for (char d : digits) driver_.TapControl(GetDlgItem(keypad, d == '0' ? 110 : 101 + (d - '1')));
      driver_.PressTitleOk();
    });
  }

  // Writes the gate settings straight into the program's settings before the app is made, so the
  // next start asks for this password.
  void SetPlainPassword(const char16_t* digits) {
    AppSettings settings(GetModuleHandleW(nullptr));
    settings.PutNumber(u"pwActive", 1);
    settings.PutText(u"vacc", digits);
  }

  // Counts only boxes whose whole text matches; boxes with the same text but a different caption
  // still count.
  int CountBoxes(std::u16string_view text) const {
    int n = 0;
    for (const auto& box : driver_.message_boxes()) n += box.text == text ? 1 : 0;
    return n;
  }

  // The categories blob and this program's use count of one category.
  bool HasCategories(CEOID entry) {
    DbJournal journal;
    journal.Open(0);
    journal.SeekOid(entry);
    RecordBuffer record;
    // Only the categories property is asked for, so the count of wanted properties is set to one
    // before the read.
    const CEPROPID wanted[] = {journal::kPropCategories};
    *record.count() = 1;
    journal.ReadRecord(record.count(), wanted, record.buffer());
    const CEPROPVAL* v = record.Find(journal::kPropCategories);
    // A missing property and an empty blob both count as no categories.
    const bool has = v != nullptr && v->val.blob.dwCount > 0;
    journal.CloseDb();
    return has;
  }
  // Adds the category, looks it up by name for its oid, then raises its use count once per use, so
  // uses 3 leaves a count of 3.
  CEOID CategoryWithUses(const char16_t* name, int uses) {
    DbCategories categories;
    categories.Open(categories::kPropName, 0);
    categories.AddCategory(name);
    const CEOID oid = categories.FindByName(name);
    for (int i = 0; i < uses; ++i) categories.IncrementUse(oid);
    categories.CloseDb();
    return oid;
  }
  int UsesOf(CEOID category) {
    DbCategories categories;
    categories.Open(categories::kPropName, 0);
    categories.SeekOid(category);
    RecordBuffer record;
    const CEPROPID wanted[] = {categories::kPropJournalUses};
    *record.count() = 1;
    categories.ReadRecord(record.count(), wanted, record.buffer());
    const CEPROPVAL* v = record.Find(categories::kPropJournalUses);
    categories.CloseDb();
    // Returns -1 when the property is missing, so a count reset to zero is told apart from a
    // failed read.
    return v != nullptr ? v->val.iVal : -1;
  }
};

// The category with three uses and the tagged entry are written before any start. The first start
// must therefore be what empties every entry's categories and sets the count to zero, while both
// entries stay listed.
TEST_F(StartupTest, FirstStartShowsEveryDefaultAndRunsTheResetOnce) {
  const CEOID travel = CategoryWithUses(u"Travel", 3);
  const CEOID tagged = AddEntry({u"Flight", 2024, 5, 2, 8, 0, {u"Travel"}});
  const CEOID plain = AddEntry({u"Lunch", 2024, 5, 3});

  JournalApp& app = StartApp();
  EXPECT_TRUE(IsWindowVisible(MainWindow()));
  EXPECT_EQ(ButtonText(res::kShowButton), u"All");
  EXPECT_EQ(ButtonText(res::kSortButton), u"Date");
  // The fallback 7 shows whether a key was stored: Upgrade reads 0, so the start wrote it, and
  // SortBy still reads 7.
  EXPECT_EQ(app.Settings().Number(u"Upgrade", 7), 0u);
  EXPECT_EQ(app.Settings().Number(u"SortBy", 7), 7u) << "nothing writes SortBy at start";
  EXPECT_FALSE(HasCategories(tagged));
  EXPECT_FALSE(HasCategories(plain));
  EXPECT_EQ(UsesOf(travel), 0);
  EXPECT_EQ(ListRows().size(), 2u);

  // A later start leaves categories alone.
  EndApp();
  // After the first run ends, a new tagged entry and one more use are added. The second start must
  // keep both, which shows the reset ran only on the first start.
  const CEOID tagged_again = AddEntry({u"Train", 2024, 5, 4, 8, 0, {u"Travel"}});
  {
    DbCategories categories;
    categories.Open(categories::kPropName, 0);
    categories.IncrementUse(travel);
    categories.CloseDb();
  }
  StartApp();
  EXPECT_TRUE(HasCategories(tagged_again));
  EXPECT_EQ(UsesOf(travel), 1);
}

// With the panel down the window is 26 less than the visible desktop's height. With it up the
// window is the full visible height. In both cases it is the full visible width.
TEST_F(StartupTest, WindowHeightFollowsTheInputPanel) {
  for (const bool panel_up : {false, true}) {
    SCOPED_TRACE(panel_up ? "panel up" : "panel down");
    SipShowIM(panel_up ? SIPF_ON : SIPF_OFF);
    SIPINFO sip;
    SipGetInfo(&sip);
    const int visible = sip.rcVisibleDesktop.bottom - sip.rcVisibleDesktop.top;
    StartApp();
    RECT r{};
    GetWindowRect(MainWindow(), &r);
    EXPECT_EQ(r.bottom - r.top, panel_up ? visible : visible - 26);
    EXPECT_EQ(r.right - r.left, sip.rcVisibleDesktop.right - sip.rcVisibleDesktop.left);
    EndApp();
    // Lets the ended app's window finish going away before the next pass starts a new one.
    driver_.RunUntilIdle();
  }
  // Puts the panel back down so later tests start in the same state.
  SipShowIM(SIPF_OFF);
}

TEST_F(StartupTest, SecondProcessBringsTheFirstToTheFrontAndEndsWithZero) {
  StartApp();
  // Another visible window takes the foreground, so the test can see the second process bring the
  // journal back to the front.
  HWND other = CreateWindowExW(0, u"STATIC", u"Other", WS_VISIBLE, 0, 26, 240, 268, 0, 0, 0, nullptr);
  SetForegroundWindow(other);
  driver_.RunUntilIdle();
  ASSERT_EQ(GetForegroundWindow(), other);

  const std::string program = JOURNAL_PROGRAM;
  const std::string root = root_.path().string();
  char* args[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--headless"),
                  const_cast<char*>("--device-root"), const_cast<char*>(root.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, args, environ), 0);
  int status = -1;
  // The second journal must end by itself; a hung one fails the test.
  for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
    driver_.RunUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // If the child has not ended after about ten seconds (200 waits of 50 ms), it is killed and
  // reaped, so the test fails instead of leaving a process behind.
  if (!WIFEXITED(status)) kill(pid, SIGKILL), waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The journal may come to the front after the child exits, so the test polls for up to two
  // seconds.
  for (int i = 0; i < 100 && GetForegroundWindow() != MainWindow(); ++i) {
    driver_.RunUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(GetForegroundWindow(), MainWindow());
  DestroyWindow(other);
}

// Spawns the journal without the display variables and with its error output sent to a file. It
// must exit with 1 within about five seconds and write exactly one line, and that line names
// --headless.
TEST_F(StartupTest, WithoutADisplayTheProgramSaysHowToRunHeadless) {
  // The environment of a machine without a desktop session.
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "SDL_VIDEODRIVER") environment.push_back(entry);
  }
  std::vector<char*> envp;
  // The pointers point into the strings of environment, which must live until posix_spawn has run.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string program = JOURNAL_PROGRAM;
  const std::string root = root_.path().string();
  const std::string err = (root_.path() / "stderr.txt").string();
  char* args[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--device-root"),
                  const_cast<char*>(root.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's descriptor 2 is opened on the file, emptying it first, so only this run's output
  // is read back.
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, args, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = -1;
  for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (!WIFEXITED(status)) kill(pid, SIGKILL), waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the program waited for a display";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(err);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1) << all;
  EXPECT_NE(all.find("--headless"), std::string::npos) << all;
}

// Three failed attempts are "1", "4321" and an empty one. Each gives one denial box and Start
// returns false. The main window was created but never shown, so the list never appeared.
TEST_F(StartupTest, ThreeWrongPasswordsEndTheStartWithTheListNeverShown) {
  SetPlainPassword(u"1234");
  AddEntry({u"Secret", 2024, 1, 1});
  QueuePassword("1");
  QueuePassword("4321");
  QueuePassword("");
  MakeApp();
  EXPECT_FALSE(app_->Start(SW_SHOW));
  EXPECT_EQ(CountBoxes(u"Incorrect Password!\nAccess Denied"), 3);
  ASSERT_NE(MainWindow(), 0u);
  EXPECT_FALSE(IsWindowVisible(MainWindow()));
  EXPECT_EQ(driver_.message_boxes().front().caption, u"Orvan Journal");
}

// The hand-over is queued before the keypad answers, so it is posted while the gate is still
// asking. Only after the second, correct attempt and RunUntilIdle does it give its box, after the
// one denial box.
TEST_F(StartupTest, CorrectSecondPasswordShowsTheWindowAndThenTheHeldHandOver) {
  SetPlainPassword(u"1234");
  // A hand-over for a contact that does not exist arrives while the
  // password is asked: it waits, then says why it opens nothing.
  driver_.Then([this] {
    HWND main = FindWindowW(u"JCLASS", u"Orvan Journal");
    ASSERT_NE(main, 0u);
    PostMessageW(main, journal_window::WM_JOURNAL_PIMITEM, 0, 987654);
  });
  QueuePassword("99");
  QueuePassword("1234");
  MakeApp();
  ASSERT_TRUE(app_->Start(SW_SHOW));
  driver_.RunUntilIdle();
  EXPECT_TRUE(IsWindowVisible(MainWindow()));
  const auto& boxes = driver_.message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"Incorrect Password!\nAccess Denied");
  EXPECT_EQ(boxes[1].text, u"Can't create journal entry for Contact");
  EXPECT_EQ(boxes[1].caption, u"Interal PIM Error");
}

// The same hand-over is posted, but all three attempts fail. After Start returns false and the
// queue is drained, the held hand-over has produced no box.
TEST_F(StartupTest, HandOverHeldDuringAFailedGateIsDropped) {
  SetPlainPassword(u"1234");
  driver_.Then([] {
    PostMessageW(FindWindowW(u"JCLASS", u"Orvan Journal"), journal_window::WM_JOURNAL_PIMITEM, 0, 987654);
  });
  QueuePassword("5");
  QueuePassword("6");
  QueuePassword("7");
  MakeApp();
  EXPECT_FALSE(app_->Start(SW_SHOW));
  driver_.RunUntilIdle();
  EXPECT_EQ(CountBoxes(u"Can't create journal entry for Contact"), 0);
}

}  // namespace
}  // namespace app_test
