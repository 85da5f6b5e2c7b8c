// What the synchronization benchmarks share: a device root with N journal
// entries and a desktop with its PIM and the provider installed, copied per
// iteration, and journal-sync run on a copy as its user runs it (it starts
// the device agent as a second process and talks to it over loopback TCP).
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/journal_bench_support.h"
#include "devsync/device_addin.h"
#include "platform/base/codepage.h"
#include "platform/ink/plain_text.h"
#include "platform/ink/rtf_writer.h"
#include "store/db_journal.h"
#include "store/journal_schema.h"

extern char** environ;

namespace sync_bench {

// About this many bytes of note per entry.
inline constexpr size_t kNoteBytes = 1024;

struct ProgramRun {
  int exit_code = -1;
  std::string out;  // stdout and stderr together
};

// Runs `argv` to its end with its output in `log`.
inline ProgramRun RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& log) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  ProgramRun run;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(log);
  run.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

// Copies the files, folders and links under `from` to `to` (not the
// sockets an agent's run folder may hold).
inline void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::create_directories(to);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
    const auto target = to / entry.path().lexically_relative(from);
    if (entry.is_symlink()) std::filesystem::copy_symlink(entry.path(), target);
    else if (entry.is_directory()) std::filesystem::create_directories(target);
    else if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), target);
  }
}

// About kNoteBytes of note, as RTF.
inline std::string NoteStream(std::mt19937& rng) {
  const std::u16string text = journal_bench::NoteText(rng, kNoteBytes - 60);
  return ink::WriteRtf(ink::FromPlainText(text));
}

// Writes (oid 0) or rewrites one entry: date, subject, type, priority,
// duration and a note.
inline CEOID WriteEntry(DbJournal& journal, CEOID oid, int number, const std::u16string& subject, std::mt19937& rng) {
  constexpr ULONGLONG kFirstDay = 133000000000000000ull;
  constexpr ULONGLONG kTicksPerMinute = 600000000ull;
  const ULONGLONG date = kFirstDay + static_cast<ULONGLONG>(number) * 60 * kTicksPerMinute;
  const ULONGLONG duration = 30 * kTicksPerMinute;
  std::u16string text = subject;
  std::string note = NoteStream(rng);
  CEPROPVAL v[6] = {};
  v[0].propid = journal::kPropDate;
  v[0].val.filetime = FILETIME{static_cast<DWORD>(date), static_cast<DWORD>(date >> 32)};
  v[1].propid = journal::kPropSubject;
  v[1].val.lpwstr = text.data();
  v[2].propid = journal::kPropType;
  v[2].val.iVal = static_cast<short>(number % 5);
  v[3].propid = journal::kPropPriority;
  v[3].val.iVal = static_cast<short>(number % 3);
  v[4].propid = journal::kPropDuration;
  v[4].val.filetime = FILETIME{static_cast<DWORD>(duration), static_cast<DWORD>(duration >> 32)};
  v[5].propid = journal::kPropBody;
  v[5].val.blob = CEBLOB{static_cast<DWORD>(note.size()), reinterpret_cast<BYTE*>(note.data())};
  const CEOID written = journal.WriteRecord(oid, 6, v);
  journal.SetFlags(written, 3);  // changed, as the journal marks an edited entry
  return written;
}

// A prepared base: base/device (the journal's library registered, the
// entries written) and base/desktop (its PIM and the provider installed).
class PreparedBase {
 public:
  void Prepare(const std::filesystem::path& scratch, int entries) {
    scratch_ = scratch;
    base_ = scratch / "prepared";
    const auto device = base_ / "device";
    std::filesystem::create_directories(device);
    roots::EnsureDeviceRoot(device);
    journal_bench::UseDeviceRoot(device, true);
    DllRegisterServer();
    DbJournal journal;
    journal.Open(0);
    std::mt19937 rng(42);
    for (int i = 0; i < entries; ++i) {
      oids_.push_back(WriteEntry(journal, 0, i, u"Entry " + Utf8ToWide(std::to_string(i)), rng));
    }
    journal.CloseDb();
    Unbind();
    const std::string desk = (base_ / "desktop").string();
    Check(RunProgram({DESKTOP_PIM, "--desktop-root", desk, "list"}, Log()), "desktop-pim list");
    Check(RunProgram({JOURNAL_SYNC, "--desktop-root", desk, "--register-provider", HOSTSYNC_LIBRARY}, Log()),
          "journal-sync --register-provider");
  }

  // Rewrites the subject (and note) of the entry `number` on the device.
  void ChangeEntry(int number) {
    journal_bench::UseDeviceRoot(base_ / "device", true);
    DbJournal journal;
    journal.Open(0);
    std::mt19937 rng(7);
    WriteEntry(journal, oids_[static_cast<size_t>(number)], number, u"Changed entry", rng);
    journal.CloseDb();
    Unbind();
  }

  // One synchronization of base's desktop with base's device.
  ProgramRun Sync(const std::filesystem::path& base) const {
    return RunProgram({JOURNAL_SYNC, "--desktop-root", (base / "desktop").string(), "--device-root",
                       (base / "device").string()},
                      Log());
  }
  ProgramRun SyncPrepared() const { return Sync(base_); }

  // A fresh copy of the prepared base, in place of the last one.
  std::filesystem::path FreshCopy() const {
    const auto copy = scratch_ / "run";
    std::error_code ec;
    std::filesystem::remove_all(copy, ec);
    CopyTree(base_, copy);
    return copy;
  }

  const std::filesystem::path& base() const { return base_; }
  std::filesystem::path Log() const { return scratch_ / "program.log"; }

 private:
  static void Unbind() {
    UnbindRegistry();
    objectstore::UnbindStore();
  }
  static void Check(const ProgramRun& run, const char* what) {
    if (run.exit_code != 0) std::fprintf(stderr, "%s failed (%d): %s\n", what, run.exit_code, run.out.c_str());
  }

  std::filesystem::path scratch_;
  std::filesystem::path base_;
  std::vector<CEOID> oids_;
};

// Whether a run's output reports `to_desktop` entries brought to the
// desktop and none sent to the device.
inline bool Moved(const ProgramRun& run, int to_desktop) {
  return run.exit_code == 0 &&
         run.out.find("0 to the device, " + std::to_string(to_desktop) + " to the desktop") != std::string::npos;
}

// Times one journal-sync on a fresh copy of `base` per iteration; the run
// must bring `to_desktop` entries to the desktop.
inline void TimeSync(benchmark::State& state, const PreparedBase& base, int to_desktop) {
  for (auto _ : state) {
    state.PauseTiming();
    const auto copy = base.FreshCopy();
    state.ResumeTiming();
    const ProgramRun run = base.Sync(copy);
    if (!Moved(run, to_desktop)) {
      state.SkipWithError(("journal-sync did not bring the entries: " + run.out).c_str());
      break;
    }
  }
}

// The console report, keeping each benchmark's wall-clock time (the median
// with --benchmark_repetitions) for the figures printed at the end: most of
// the work is in other processes, so CPU time would not show it.
class WallTimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") medians_[name] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration) times_[name] = run.GetAdjustedRealTime();
    }
  }

 protected:
  // 0 when the benchmark did not run or failed.
  double Time(const std::string& name) const {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    auto it = times_.find(name);
    return it != times_.end() ? it->second : 0;
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> medians_;
};

}  // namespace sync_bench
