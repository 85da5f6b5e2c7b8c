// How journal-sync shows a run: "entries done of total" rewritten in place
// while the output is a terminal, notes of the run and the store's status
// texts as lines, and a one-line summary at the end.
#pragma once

#include <cstdio>
#include <string>

#include "sync/manager/synchronizer.h"

namespace sync_manager {

class ProgressPrinter final : public SyncObserver {
 public:
  // Progress goes to `out` only when it is a terminal.
  explicit ProgressPrinter(std::FILE* out);
  ~ProgressPrinter() override { EndLine(); }

  void Progress(int done, int total) override;
  void Note(const std::string& text) override;
  void Status(const std::string& text);
  // Ends an open progress line.
  void EndLine();

 private:
  std::FILE* out_;
  bool terminal_ = false;
  bool line_open_ = false;
};

// "2 to the device, 1 to the desktop, 0 deleted on the device, ..."
std::string SummaryOf(const SyncCounts& counts);

}  // namespace sync_manager
