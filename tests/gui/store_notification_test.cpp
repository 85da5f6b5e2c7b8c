// Database change notifications reach a notification window of another
// process over the window bus.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/base/roots.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/store_notifications.h"
#include "platform/gui/core/window.h"
#include "platform/objectstore/change_notifier.h"
#include "platform/objectstore/objectstore.h"
#include "tests/support/temp_root.h"

// The test process's environment, which is handed on to the spawned peer.
extern char** environ;

namespace {

// Runs the GUI_BUS_PEER program as a child process. Commands go to it one line at a time through a
// pipe on its stdin, and its replies come back as lines through a pipe on its stdout.
class Peer {
 public:
  explicit Peer(const std::filesystem::path& root) {
    int to_child[2];
    int from_child[2];
    // O_CLOEXEC keeps the pipe ends out of the child, except the two copied onto descriptors 0 and
    // 1 by dup2. The copies do not carry the flag.
    EXPECT_EQ(pipe2(to_child, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(from_child, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    std::string program = GUI_BUS_PEER;
    std::string root_arg = root.string();
    char* argv[] = {program.data(), root_arg.data(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends, so that only the child holds them.
    close(to_child[0]);
    close(from_child[1]);
    in_ = to_child[1];
    out_ = fdopen(from_child[0], "r");
  }
  // Closing in_ ends the peer's input. The peer is then killed and reaped so that no zombie is
  // left, and the reply stream is closed last.
  ~Peer() {
    close(in_);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    fclose(out_);
  }
  std::string Line() {
    char buffer[512];
    // Returns an empty string at end of stream or on a read error, and strips trailing newlines. A
    // line longer than 511 characters comes back in pieces.
    if (fgets(buffer, sizeof buffer, out_) == nullptr) return "";
    std::string line(buffer);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }
  void Command(const std::string& line) {
    std::string text = line + "\n";
    ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

 private:
  pid_t pid_ = 0;
  int in_ = -1;
  FILE* out_ = nullptr;
};

TEST(StoreNotificationTest, AWriteHereNotifiesTheWindowOfAnotherProcess) {
  testing_support::TempRoot root;
  // The device root is set before the store is unbound and notifications are connected, so the
  // database created below lives under the temporary root that the peer is also given.
  roots::SetDeviceRoot(root.path());
  roots::EnsureDeviceRoot(root.path());
  objectstore::UnbindStore();
  gui::ConnectStoreNotifications();

  CEDBASEINFO info;
  info.dwFlags = CEDB_VALIDNAME;
  std::u16string name = u"GuiWatch";
  name.copy(info.szDbaseName, name.size());
  const CEOID db_oid = CeCreateDatabaseEx(&info);
  ASSERT_NE(db_oid, 0u);

  Peer peer(root.path());
  // The test waits for the line starting "ready " and for "watching" before writing anything, so
  // the peer is already watching when the first change is made.
  ASSERT_EQ(peer.Line().rfind("ready ", 0), 0u);
  peer.Command("watch-db GuiWatch");
  ASSERT_EQ(peer.Line(), "watching");

  CEOID oid = db_oid;
  HANDLE db = CeOpenDatabaseEx(&oid, nullptr, 0, 0, 0);
  ASSERT_NE(db, 0u);
  CEPROPVAL value;
  value.propid = PROPID_OF(0x66, CEVT_I4);
  value.val.lVal = 5;
  // Record id 0 asks for a new record. Each create, change and delete must produce one "got <code>
  // <record> <database>" line at the peer, in that order.
  const CEOID record = CeWriteRecordProps(db, 0, 1, &value);
  ASSERT_NE(record, 0u);
  EXPECT_EQ(peer.Line(), "got " + std::to_string(DB_CEOID_CREATED) + " " + std::to_string(record) + " " +
                             std::to_string(db_oid));
  value.val.lVal = 6;
  ASSERT_EQ(CeWriteRecordProps(db, record, 1, &value), record);
  EXPECT_EQ(peer.Line(), "got " + std::to_string(DB_CEOID_CHANGED) + " " + std::to_string(record) + " " +
                             std::to_string(db_oid));
  ASSERT_TRUE(CeDeleteRecord(db, record));
  EXPECT_EQ(peer.Line(), "got " + std::to_string(DB_CEOID_RECORD_DELETED) + " " + std::to_string(record) + " " +
                             std::to_string(db_oid));
  CloseHandle(db);
  // The notifier is cleared and the store unbound, so the global state set up above does not
  // outlast this test.
  objectstore::SetChangeNotifier(nullptr);
  objectstore::UnbindStore();
}

}  // namespace
