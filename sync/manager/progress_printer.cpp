/*
 * Prints a run's progress as one line rewritten in place with a carriage return, only when the
 * output is a terminal, and prints notes and store status as whole lines. Every whole line first
 * closes an open progress line through EndLine, so no text lands after a count.
 */
#include "sync/manager/progress_printer.h"

#include <unistd.h>

namespace sync_manager {

ProgressPrinter::ProgressPrinter(std::FILE* out) : out_(out), terminal_(isatty(fileno(out)) != 0) {}

void ProgressPrinter::Progress(int done, int total) {
  // A total of zero has nothing to count, so no line is opened.
  if (!terminal_ || total == 0) return;
  std::fprintf(out_, "\rjournal-sync: %d of %d entries", done, total);
  std::fflush(out_);
  line_open_ = true;
}

void ProgressPrinter::EndLine() {
  if (!line_open_) return;
  std::fputc('\n', out_);
  line_open_ = false;
}

void ProgressPrinter::Note(const std::string& text) {
  EndLine();
  std::fprintf(out_, "journal-sync: %s\n", text.c_str());
}

void ProgressPrinter::Status(const std::string& text) {
  EndLine();
  std::fprintf(out_, "journal-sync: desktop store: %s\n", text.c_str());
}

std::string SummaryOf(const SyncCounts& counts) {
  std::string text = std::to_string(counts.to_device) + " to the device, " + std::to_string(counts.to_desktop) +
                     " to the desktop, " + std::to_string(counts.deleted_on_device) + " deleted on the device, " +
                     std::to_string(counts.deleted_on_desktop) + " deleted on the desktop, " +
                     std::to_string(counts.conflicts) + (counts.conflicts == 1 ? " conflict" : " conflicts");
  // Counts of 2, 1, 0, 0, 1 with 3 skipped end in "1 conflict, 3 left for the next run"; a skip
  // count of zero adds nothing.
  if (counts.skipped != 0) text += ", " + std::to_string(counts.skipped) + " left for the next run";
  return text;
}

}  // namespace sync_manager
