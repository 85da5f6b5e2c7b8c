// Table-modified notifications on the Journal folder's contents table: a
// change made by another process on the same desktop root reaches the sink
// on the subscriber's thread, and only while that thread pumps messages.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/core/messages.h"
#include "tests/outlook/mapi_fixture.h"

namespace {

using mapi_testing::MapiTest;
using mapi_testing::Ref;
using mapi_testing::Rows;
using outlook::FolderKind;

// Records what it is told, and on which thread.
class RecordingSink final : public IMAPIAdviseSink {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IMAPIAdviseSink) {
      AddRef();
      *object = static_cast<IMAPIAdviseSink*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }  // lives on the test's stack

  ULONG OnNotify(ULONG count, LPNOTIFICATION notifications) override {
    for (ULONG i = 0; i < count; ++i) {
      events.push_back(notifications[i].ulEventType);
      table_events.push_back(notifications[i].info.tab.ulTableEvent);
    }
    threads.push_back(std::this_thread::get_id());
    return 0;
  }

  ULONG references = 1;
  std::vector<ULONG> events;
  std::vector<ULONG> table_events;
  std::vector<std::thread::id> threads;
};

// Runs the writer program on the root and waits for it; its exit status.
int RunWriter(const std::filesystem::path& root, const std::string& subject) {
  const char* dir = std::getenv("ORVAN_TEST_BINARY_DIR");
  const std::string program = std::string(dir != nullptr ? dir : ".") + "/mapi_store_writer";
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const std::string root_text = root.string();
    ::execl(program.c_str(), program.c_str(), root_text.c_str(), subject.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Pumps the calling thread's messages until `done` holds or a generous
// limit passes (a bound on waiting, not a measure of speed).
template <class Done>
void PumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end) {
    MSG msg;
    while (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

class MapiNotifications : public MapiTest {
 protected:
  void SetUp() override {
    MapiTest::SetUp();
    OpenDefaultStore();
    ASSERT_EQ(Open(FolderId(FolderKind::kJournal), 17, journal_), S_OK);
    ASSERT_EQ(journal_->GetContentsTable(0, &table_), S_OK);
  }

  std::vector<std::string> Subjects() {
    SizedSPropTagArray(1, columns) = {1, {PR_SUBJECT}};
    Rows rows;
    EXPECT_EQ(HrQueryAllRows(table_.get(), reinterpret_cast<LPSPropTagArray>(&columns), nullptr, nullptr, 0, &rows),
              S_OK);
    std::vector<std::string> subjects;
    for (ULONG i = 0; i < rows->cRows; ++i) subjects.push_back(rows->aRow[i].lpProps[0].Value.lpszA);
    return subjects;
  }

  Ref<IMAPIFolder> journal_;
  Ref<IMAPITable> table_;
};

TEST_F(MapiNotifications, ChangeByAnotherProcessArrivesWhenThePumpRuns) {
  RecordingSink sink;
  ULONG connection = 0;
  ASSERT_EQ(table_->Advise(fnevTableModified, &sink, &connection), S_OK);
  EXPECT_NE(connection, 0u);
  EXPECT_EQ(sink.references, 2u);  // the table keeps its own reference

  const std::int64_t before = pim_->ChangeCount();
  ASSERT_EQ(RunWriter(root_.path(), "Written elsewhere"), 0);
  ASSERT_GT(pim_->ChangeCount(), before);

  // Several poll periods pass with no pumping: nothing is delivered, from
  // this thread or any other.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_TRUE(sink.events.empty());

  PumpUntil([&] { return !sink.events.empty(); });
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0], fnevTableModified);
  EXPECT_EQ(sink.table_events[0], TABLE_CHANGED);
  EXPECT_EQ(sink.threads[0], std::this_thread::get_id());
  // The table shows the new row without being reopened.
  EXPECT_EQ(Subjects(), std::vector<std::string>{"Written elsewhere"});

  // One change, one notification: pumping on brings no repeats.
  PumpUntil([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_EQ(sink.events.size(), 1u);

  ASSERT_EQ(table_->Unadvise(connection), S_OK);
  EXPECT_EQ(sink.references, 1u);
  EXPECT_EQ(table_->Unadvise(connection), MAPI_E_NOT_FOUND);
  ASSERT_EQ(RunWriter(root_.path(), "After unadvise"), 0);
  PumpUntil([] { return false; }, std::chrono::milliseconds(600));
  EXPECT_EQ(sink.events.size(), 1u);
}

TEST_F(MapiNotifications, EveryChangeSeenByTheSinksOfItsTable) {
  RecordingSink first;
  RecordingSink second;
  ULONG first_connection = 0;
  ULONG second_connection = 0;
  ASSERT_EQ(table_->Advise(fnevTableModified, &first, &first_connection), S_OK);
  ASSERT_EQ(table_->Advise(fnevTableModified, &second, &second_connection), S_OK);
  EXPECT_NE(first_connection, second_connection);

  for (const char* subject : {"one", "two"}) {
    SCOPED_TRACE(subject);
    const std::size_t seen = first.events.size();
    ASSERT_EQ(RunWriter(root_.path(), subject), 0);
    PumpUntil([&] { return first.events.size() > seen && second.events.size() > seen; });
    EXPECT_EQ(first.events.size(), seen + 1);
    EXPECT_EQ(second.events.size(), seen + 1);
  }
  // A change made by this process's own store object counts as well.
  AddJournal(u"three");
  PumpUntil([&] { return first.events.size() == 3; });
  EXPECT_EQ(first.events.size(), 3u);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"one", "two", "three"}));

  // Releasing the table ends its subscriptions and lets the sinks go.
  table_.Reset();
  EXPECT_EQ(first.references, 1u);
  EXPECT_EQ(second.references, 1u);
}

TEST_F(MapiNotifications, AdviseRefusals) {
  RecordingSink sink;
  ULONG connection = 0;
  EXPECT_EQ(table_->Advise(fnevTableModified, nullptr, &connection), MAPI_E_INVALID_PARAMETER);
  EXPECT_EQ(table_->Advise(0x00000004 /* new mail */, &sink, &connection), MAPI_E_INVALID_PARAMETER);
  EXPECT_EQ(sink.references, 1u);
}

}  // namespace
