// journal-sync as its user runs it: real programs on temporary roots. The
// desktop PIM's items (desktop-pim) reach a device root (through the agent
// journal-device and the journal's device library) and come back on a
// second desktop that shares the device under the other partner bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/run_process.h"
#include "tests/support/temp_root.h"
#include "tests/support/text_lines.h"

namespace sync_manager_test {
namespace {

using testing_support::ProcessResult;

class JournalSyncProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { Prepare(root_.path()); }

  // A device with the journal's library registered and two desktops with
  // the provider registered, under `base`.
  void Prepare(const std::filesystem::path& base) {
    ASSERT_EQ(Run({DEVICE_PIM, "--device-root", Device(base), "register"}).exit_code, 0);
    for (const std::string& desk : {Desk(base, 1), Desk(base, 2)}) InstallDesktop(desk);
  }
  // A desktop with its PIM (every desktop-pim command registers it) and the
  // provider installed.
  void InstallDesktop(const std::string& desk) {
    ProcessResult r = Run({DESKTOP_PIM, "--desktop-root", desk, "list"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    r = Run({JOURNAL_SYNC, "--desktop-root", desk, "--register-provider", HOSTSYNC_LIBRARY});
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }
  // Copies the files and links of a prepared base (not the sockets of its run
  // folders).
  static void CopyFiles(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
      const auto target = to / entry.path().lexically_relative(from);
      if (entry.is_symlink()) std::filesystem::copy_symlink(entry.path(), target);
      else if (entry.is_directory()) std::filesystem::create_directories(target);
      else if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), target);
    }
  }
  static std::string Device(const std::filesystem::path& base) { return (base / "device").string(); }
  static std::string Desk(const std::filesystem::path& base, int n) {
    return (base / ("desktop" + std::to_string(n))).string();
  }

  ProcessResult Run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
    return testing_support::RunProcess(argv, env, scratch_.path());
  }
  ProcessResult Sync(const std::filesystem::path& base, int desk, const std::vector<std::string>& more = {},
                     const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {JOURNAL_SYNC, "--desktop-root", Desk(base, desk), "--device-root", Device(base)};
    argv.insert(argv.end(), more.begin(), more.end());
    return Run(argv, env);
  }
  void AddItem(const std::filesystem::path& base, int desk, const std::string& subject) {
    const ProcessResult r = Run({DESKTOP_PIM, "--desktop-root", Desk(base, desk), "add", "--subject", subject,
                                 "--start", "2024-07-15 10:00", "--duration", "30", "--categories", "Business", "--type", "Phone call"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }
  // Each journal item as "Start Duration Subject Categories Type", sorted.
  std::vector<std::string> Items(const std::filesystem::path& base, int desk) {
    const ProcessResult r = Run({DESKTOP_PIM, "--desktop-root", Desk(base, desk), "list"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> items;
    for (const std::string& line : testing_support::Lines(r.out)) {
      std::vector<std::string> fields = testing_support::Fields(line);
      fields.erase(fields.begin());  // the EntryID differs per desktop
      std::string joined;
      for (const std::string& f : fields) joined += f + "|";
      items.push_back(joined);
    }
    std::sort(items.begin(), items.end());
    return items;
  }
  std::string EntryIdOf(const std::filesystem::path& base, int desk, const std::string& subject) {
    const ProcessResult r = Run({DESKTOP_PIM, "--desktop-root", Desk(base, desk), "list"});
    for (const std::string& line : testing_support::Lines(r.out)) {
      const std::vector<std::string> fields = testing_support::Fields(line);
      if (fields.size() > 3 && fields[3] == subject) return fields[0];
    }
    return {};
  }

  testing_support::TempRoot root_;
  testing_support::TempRoot scratch_;
};

TEST_F(JournalSyncProgramTest, ADesktopItemReachesTheDeviceAndComesBackOnTheOtherDesktop) {
  const auto& base = root_.path();
  AddItem(base, 1, "Call Ann");
  ProcessResult r = Sync(base, 1);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("1 to the device, 0 to the desktop"), std::string::npos) << r.out;
  r = Sync(base, 2);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("0 to the device, 1 to the desktop"), std::string::npos) << r.out;
  const std::vector<std::string> expected = {"2024-07-15 10:00|30|Call Ann|Business|Phone call|"};
  EXPECT_EQ(Items(base, 1), expected);
  EXPECT_EQ(Items(base, 2), expected);

  // An edit on the second desktop comes back to the first; then nothing moves.
  const std::string id = EntryIdOf(base, 2, "Call Ann");
  ASSERT_EQ(Run({DESKTOP_PIM, "--desktop-root", Desk(base, 2), "edit", id, "--subject", "Call Ann back"}).exit_code, 0);
  ASSERT_EQ(Sync(base, 2).exit_code, 0);
  r = Sync(base, 1);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("0 to the device, 1 to the desktop"), std::string::npos) << r.out;
  EXPECT_EQ(Items(base, 1), std::vector<std::string>{"2024-07-15 10:00|30|Call Ann back|Business|Phone call|"});
  r = Sync(base, 1);
  EXPECT_NE(r.out.find("0 to the device, 0 to the desktop, 0 deleted on the device, 0 deleted on the desktop"),
            std::string::npos)
      << r.out;

  // A deletion on the first desktop leaves the second one too.
  ASSERT_EQ(Run({DESKTOP_PIM, "--desktop-root", Desk(base, 1), "delete", EntryIdOf(base, 1, "Call Ann back")}).exit_code,
            0);
  ASSERT_EQ(Sync(base, 1).exit_code, 0);
  r = Sync(base, 2);
  EXPECT_NE(r.out.find("1 deleted on the desktop"), std::string::npos) << r.out;
  EXPECT_TRUE(Items(base, 2).empty());

  // The device has two partners now: a third desktop is refused.
  const std::string third = (base / "desktop3").string();
  InstallDesktop(third);
  r = Run({JOURNAL_SYNC, "--desktop-root", third, "--device-root", Device(base)});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.err.find("already syncs with two desktops"), std::string::npos) << r.err;
}

TEST_F(JournalSyncProgramTest, AConnectionCutAtEveryFrameIsFinishedByTheNextRun) {
  // The device holds two entries from the second desktop; the first desktop
  // has two items of its own and has never synchronized.
  const auto& prepared = root_.path();
  AddItem(prepared, 2, "three");
  AddItem(prepared, 2, "four");
  ASSERT_EQ(Sync(prepared, 2).exit_code, 0);
  AddItem(prepared, 1, "one");
  AddItem(prepared, 1, "two");

  int frames = 1;
  for (;; ++frames) {
    SCOPED_TRACE("connection closed after frame " + std::to_string(frames));
    testing_support::TempRoot copy;
    CopyFiles(prepared, copy.path());
    const auto& base = copy.path();
    const ProcessResult cut = Sync(base, 1, {}, {"ORVAN_WIRE_CLOSE_AFTER_FRAMES_FOR_TESTING=" + std::to_string(frames)});
    if (cut.exit_code == 0) break;  // the run needed fewer frames
    EXPECT_EQ(cut.exit_code, cut.err.find("cannot reach") != std::string::npos ? 3 : 1) << cut.err;
    const ProcessResult finish = Sync(base, 1);
    ASSERT_EQ(finish.exit_code, 0) << finish.err;
    ASSERT_EQ(Sync(base, 2).exit_code, 0);
    const std::vector<std::string> all = Items(base, 1);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(Items(base, 2), all);
    for (const char* subject : {"one", "two", "three", "four"})
      EXPECT_EQ(std::count_if(all.begin(), all.end(),
                              [&](const std::string& item) { return item.find(std::string("|") + subject + "|") != std::string::npos; }),
                1)
          << subject;
    if (HasFailure()) return;
  }
  // The hook reached the run: four transfers and their confirmations take
  // far more frames than the handshake.
  EXPECT_GT(frames, 12);
}

TEST_F(JournalSyncProgramTest, UsageAndSetupErrorsAreReportedWithTheirStatus) {
  const auto& base = root_.path();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const std::string unregistered = (base / "bare-desktop").string();
  const Case cases[] = {
      {{"--desktop-root", Desk(base, 1), "--conflict", "mine"}, 2, "--conflict takes"},
      {{"--desktop-root", Desk(base, 1), "--connect", "127.0.0.1:1"}, 2, "needs --secret-file"},
      {{"--desktop-root", Desk(base, 1), "--connect", "nowhere"}, 2, "HOST:PORT"},
      {{"--desktop-root", Desk(base, 1), "--partner-bit", "3"}, 2, "1 or 2"},
      {{"--desktop-root", Desk(base, 1), "extra"}, 2, "unexpected argument"},
      {{"--desktop-root", unregistered, "--device-root", Device(base)}, 3, "no store is registered"},
      {{"--desktop-root", Desk(base, 1), "--device-root", (base / "no-device").string()}, 3, "no device root"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {JOURNAL_SYNC};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProcessResult r = Run(argv);
    EXPECT_EQ(r.exit_code, c.status) << testing::PrintToString(c.args);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // A wrong secret: the agent refuses, and says so.
  const std::filesystem::path wrong = base / "wrong.secret";
  {
    std::FILE* f = std::fopen(wrong.c_str(), "wb");
    const std::string bytes(32, 'x');
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  const ProcessResult r = Run({JOURNAL_SYNC, "--desktop-root", Desk(base, 1), "--connect", "127.0.0.1:9",
                               "--secret-file", wrong.string()});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.err.find("cannot reach the device agent"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace sync_manager_test
