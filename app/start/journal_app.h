// JournalApp: the journal program from start to end: the single-instance
// rule, the window class, the main window sized to the screen, the
// password gate, then the message loop. It owns what the whole application
// shares: the settings, the journal database, the filter, the selection
// and the wait cursor.
#pragma once

#include <memory>

#include "app/entries/entry_selection.h"
#include "app/filter/entry_filter.h"
#include "app/main_window/journal_window.h"
#include "app/start/app_settings.h"
#include "app/start/wait_cursor.h"
#include "platform/gui/shell/program.h"
#include "store/db_journal.h"

class JournalApp {
 public:
  // Registers the program's resources under `instance` and opens the
  // settings key.
  explicit JournalApp(HINSTANCE instance);
  ~JournalApp();
  JournalApp(const JournalApp&) = delete;
  JournalApp& operator=(const JournalApp&) = delete;

  // Start-up in order: another running journal on this device root is
  // brought to the front instead (false); the window is created hidden
  // (false when that fails); the password is asked when one is set (false
  // after three wrong ones); then the window shows. True: run the loop.
  bool Start(int show_command);
  // Runs the message loop until the quit message; returns its code. The
  // display options may ask for a screenshot once the loop is first idle.
  int Run(const gui::ProgramOptions& options = {});

  HINSTANCE Instance() const { return instance_; }
  AppSettings& Settings() { return settings_; }
  WaitCursor& Cursor() { return wait_cursor_; }
  DbJournal& Journal() { return journal_; }
  EntryFilter& Filter() { return filter_; }
  EntrySelection& Selection() { return selection_; }
  // The main window once Start created it, else null.
  JournalWindow* MainWindow() { return window_.get(); }

  // The password tries at start-up.
  static constexpr int kPasswordTries = 3;

 private:
  bool RegisterWindowClass(LPCWSTR class_name);
  bool PasswordAccepted();

  HINSTANCE instance_;
  AppSettings settings_;
  WaitCursor wait_cursor_;
  DbJournal journal_;
  EntryFilter filter_;
  EntrySelection selection_;
  std::unique_ptr<JournalWindow> window_;
  bool class_registered_ = false;
};
