/*
 * Carries the journal program from registering its resources to the message loop. Construction
 * registers the resources before the settings are opened. Start finds a running copy, starts the
 * shell, registers the window class, sizes and creates the window, then gates it behind the
 * password. The destructor undoes this in reverse: the window first, then the wait cursor, then
 * the class.
 */
#include "app/start/journal_app.h"

#include "app/lock/password_lock.h"
#include "app/resources/app_resources.h"
#include "app/resources/resource_ids.h"
#include "platform/base/string_table.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/screen_input.h"
#include "platform/gui/core/window.h"
#include "platform/gui/display/image_resources.h"
#include "platform/gui/shell/shell.h"
#include "platform/gui/store_notifications.h"

namespace {

// Length, in UTF-16 units, of the buffers for the class name and title loaded from string
// resources; LoadStringW cuts a longer string.
constexpr int kNameChars = 100;

// Registering the resources comes before the settings read their key name.
HINSTANCE WithResources(HINSTANCE instance) {
  res::RegisterAppResources(instance);
  return instance;
}

}  // namespace

JournalApp::JournalApp(HINSTANCE instance)
    : instance_(WithResources(instance)), settings_(instance), filter_(settings_) {}

JournalApp::~JournalApp() {
  // The window is destroyed before the class is unregistered, because UnregisterClassW fails while
  // a window of the class exists.
  window_.reset();
  wait_cursor_.EndAll();
  if (class_registered_) {
    WCHAR class_name[kNameChars] = {};
    LoadStringW(instance_, res::kStrClassName, class_name, kNameChars);
    UnregisterClassW(class_name, instance_);
  }
}

bool JournalApp::RegisterWindowClass(LPCWSTR class_name) {
  WNDCLASSW wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &JournalWindow::Procedure;
  wc.hInstance = instance_;
  wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(res::kIconApp));
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = class_name;
  class_registered_ = RegisterClassW(&wc) != 0;
  return class_registered_;
}

bool JournalApp::Start(int show_command) {
  WCHAR class_name[kNameChars] = {};
  WCHAR title[kNameChars] = {};
  LoadStringW(instance_, res::kStrClassName, class_name, kNameChars);
  LoadStringW(instance_, res::kStrTitle, title, kNameChars);

  // A window with both the same class and the same title counts as a running journal: it is
  // brought forward and this start returns false.
  if (HWND running = FindWindowW(class_name, title)) {
    SetForegroundWindow(running);
    return false;
  }
  gui::StartShell();
  // Screens that keep a database open with their window (the categories
  // picker) hear of other handles' changes as posted messages.
  gui::ConnectStoreNotifications();
  if (!RegisterWindowClass(class_name)) return false;

  // The window fills the visible desktop; with the input panel down the
  // menu bar's strip at the bottom stays free.
  SIPINFO sip;
  SipGetInfo(&sip);
  const RECT& desk = sip.rcVisibleDesktop;
  const int width = desk.right - desk.left;
  // Example: a visible desktop from top 26 to bottom 320 gives a height of 294 with the input
  // panel up, and 294 less kMenuBarHeight with it down.
  const int height = desk.bottom - desk.top - ((sip.fdwFlags & SIPF_ON) != 0 ? 0 : gui::kMenuBarHeight);

  JournalContext context{instance_, &settings_, &journal_, &filter_, &selection_, &wait_cursor_};
  window_ = std::make_unique<JournalWindow>(context);
  // The rectangle adds width and height to the default position, so right minus left is width and
  // bottom minus top is height.
  if (!window_->Create(class_name, title, 0, RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT + width,
                                                   CW_USEDEFAULT + height},
                       0, 0)) {
    window_.reset();
    return false;
  }

  // Hand-overs are held while the window is still hidden and the password is asked. A refusal
  // drops them; an acceptance releases them only after the window is shown and updated.
  window_->HoldHandOvers();
  if (!PasswordAccepted()) {
    window_->DropHandOvers();
    return false;
  }
  window_->Show(show_command);
  window_->Update();
  window_->ReleaseHandOvers();
  return true;
}

bool JournalApp::PasswordAccepted() {
  PasswordLock lock(settings_, instance_, 0);
  if (!lock.IsActive()) return true;
  // With kPasswordTries at 3, a third refused Ask ends start-up; an inactive lock passes without
  // asking.
  for (int attempt = 0; attempt < kPasswordTries; ++attempt) {
    if (lock.Ask()) return true;
  }
  return false;
}

int JournalApp::Run(const gui::ProgramOptions& options) { return gui::RunMessageLoop(options); }
