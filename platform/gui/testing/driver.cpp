/*
 * Drives the window system for tests by injecting input, running the message loop and answering
 * message boxes. The constructor freezes the clock, starts the shell, installs an idle hook and
 * can replace the message-box responder. The destructor undoes each of those steps. Steps queued
 * with Then are run by RunUntilIdle once no message is waiting, or by the idle hook when a modal
 * loop goes idle, so both paths take from the same queue in order. ResetScreen is a free function
 * that tears down the calling thread's top-level windows between tests.
 */
#include "platform/gui/testing/driver.h"

#include <cstdio>

#include "platform/base/codepage.h"
#include "platform/base/wide_text.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/core/input.h"
#include "platform/gui/shell/menu.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/display/screen.h"
#include "platform/gui/shell/shell.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_manager_services.h"
#include "platform/gui/shell/dialog_internal.h"

namespace gui::testing {

Driver::Driver() : Driver(Options{}) {}

Driver::Driver(Options options) : options_(options) {
  gui_internal::FreezeClock(true);
  StartShell();
  // The hook captures this, so the destructor removes it before the driver's members go away.
  idle_hook_ = gui_internal::AddIdleHook([this] { return OnIdle(); });
  // Boxes are drawn without a display only when answering is left to the drawn modal box, that is,
  // when answer_message_boxes is false.
  gui_internal::SetDrawMessageBoxesWithoutDisplay(!options_.answer_message_boxes);
  if (options_.answer_message_boxes) {
    // Every request is recorded before it is answered. The answer comes from the first queued
    // answer, then the handler, then the default button derived from the request's flags. The old
    // responder is kept so the destructor can put it back.
    previous_responder_ = ::Testing::SetMessageBoxResponder([this](const MessageBoxRequest& request) {
      boxes_.push_back(request);
      if (!answers_.empty()) {
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
      }
      if (box_handler_) return box_handler_(request);
      return DefaultButtonOf(request.flags);
    });
  }
}

Driver::~Driver() {
  gui_internal::RemoveIdleHook(idle_hook_);
  gui_internal::SetDrawMessageBoxesWithoutDisplay(false);
  gui_internal::FreezeClock(false);
  // The responder is restored only when the constructor replaced it.
  if (options_.answer_message_boxes) ::Testing::SetMessageBoxResponder(previous_responder_);
}

// Runs exactly one queued step per idle call. With none left the loop would block forever, so the
// driver counts it, logs it and forces the innermost loop to end.
bool Driver::OnIdle() {
  if (!steps_.empty()) {
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
    return true;
  }
  ++stuck_count_;
  std::fprintf(stderr, "[gui driver] a loop waits for input and no step is left; ending it\n");
  EndInnermostLoop();
  return true;
}

// Tries the narrowest loop first: an open menu, then the active window as a dialog with IDCANCEL.
// Only if both fail does it post WM_QUIT with -1, which RunUntilIdle would record as quit_code()
// -1.
void Driver::EndInnermostLoop() {
  if (EndMenu()) return;
  HWND active = GetActiveWindow();
  if (active != 0 && EndDialog(active, IDCANCEL)) return;
  PostQuitMessage(-1);
}

// Alternates between draining the queue and running one step, because a step usually injects input
// that needs dispatching before the next step. WM_QUIT is not dispatched and is not counted.
int Driver::RunUntilIdle() {
  int count = 0;
  MSG msg;
  for (;;) {
    while (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit_seen_ = true;
        quit_code_ = static_cast<int>(msg.wParam);
        return count;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      ++count;
    }
    PaintPending();
    // Painting can post new messages, so the queue is checked again before a step may run.
    if (PeekMessageW(&msg, 0, 0, 0, PM_NOREMOVE)) continue;
    // Returns only when no message is waiting and no step is queued.
    if (steps_.empty()) return count;
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
  }
}

void Driver::Tap(POINT p) {
  InjectInput(InputKind::kDown, p);
  InjectInput(InputKind::kUp, p);
}

bool Driver::TapControl(HWND hwnd) {
  RECT r;
  if (!IsWindowVisible(hwnd) || !GetWindowRect(hwnd, &r)) return false;
  // Uses the centre of the full window rectangle in screen coordinates, for example rect
  // (10,20,110,60) gives (60,40).
  Tap(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  return true;
}

bool Driver::TapClient(HWND hwnd, POINT client_point) {
  if (!IsWindowVisible(hwnd)) return false;
  // The point is converted in place from the window's client coordinates to screen coordinates
  // before tapping.
  ClientToScreen(hwnd, &client_point);
  Tap(client_point);
  return true;
}

void Driver::TapAndHold(POINT p) {
  InjectInput(InputKind::kDown, p);
  InjectInput(InputKind::kHold, p);
  InjectInput(InputKind::kUp, p);
}

void Driver::Press(POINT p) { InjectInput(InputKind::kDown, p); }
void Driver::Drag(POINT p) { InjectInput(InputKind::kMove, p); }
void Driver::Release(POINT p) { InjectInput(InputKind::kUp, p); }

// Only the four control characters listed become virtual-key presses. Every other code unit,
// including each half of a surrogate pair, is sent as a character with no position.
void Driver::Type(std::u16string_view text) {
  for (char16_t c : text) {
    UINT vk = 0;
    switch (c) {
      case u'\b': vk = VK_BACK; break;
      case u'\r': vk = VK_RETURN; break;
      case u'\t': vk = VK_TAB; break;
      case 0x1B: vk = VK_ESCAPE; break;
      default: break;
    }
    if (vk != 0) {
      PressKey(vk);
    } else {
      InjectInput(InputKind::kChar, POINT{}, c);
    }
  }
}

void Driver::PressKey(UINT vk) {
  InjectInput(InputKind::kKeyDown, POINT{}, vk);
  InjectInput(InputKind::kKeyUp, POINT{}, vk);
}

bool Driver::PressTitleOk() {
  RECT r;
  if (!NavBarOkButtonRect(&r)) return false;
  Tap(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  return true;
}

void Driver::Then(std::function<void()> step) { steps_.push_back(std::move(step)); }

void Driver::AdvanceClock(std::uint32_t ms) { gui_internal::AdvanceClockMs(ms); }

void Driver::QueueMessageBoxAnswer(int button) { answers_.push_back(button); }

void Driver::SetMessageBoxHandler(std::function<int(const MessageBoxRequest&)> handler) {
  box_handler_ = std::move(handler);
}

std::u16string Driver::Text(HWND hwnd) const {
  const int length = GetWindowTextLengthW(hwnd);
  // One extra slot leaves room for the terminator. Resizing to the count actually copied drops it,
  // and yields a shorter or empty string if the copy returns less.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const int n = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(n));
  return text;
}

bool Driver::IsChecked(HWND hwnd) const { return SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }

namespace {
// Depth-first search that tests a window before its children and its children in sibling order.
// The class name is compared without regard to case.
HWND SearchTree(HWND hwnd, std::u16string_view text, const char16_t* class_name, const Driver& d) {
  WCHAR cls[64];
  GetClassNameW(hwnd, cls, 64);
  if (d.Text(hwnd) == text && (class_name == nullptr || EqualsNoCase(cls, class_name))) return hwnd;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
    if (HWND found = SearchTree(c, text, class_name, d)) return found;
  }
  return 0;
}
}  // namespace

HWND Driver::FindByText(std::u16string_view text, const char16_t* class_name, HWND root) const {
  if (root != 0) return SearchTree(root, text, class_name, *this);
  const std::vector<HWND> z = gui_internal::TopLevelWindows();
  // Searches the top-level windows in the reverse of the order TopLevelWindows returns them.
  const std::vector<HWND> tops(z.rbegin(), z.rend());
  for (HWND top : tops) {
    if (HWND found = SearchTree(top, text, class_name, *this)) return found;
  }
  return 0;
}

COLORREF Driver::Pixel(int x, int y) {
  // Pending paints are flushed so the pixel read reflects the latest state.
  PaintPending();
  return ScreenSurface()->Pixel(x, y);
}

bool Driver::SaveScreenshot(const std::string& path) {
  PaintPending();
  return WriteScreenPng(path);
}

}  // namespace gui::testing

namespace gui::testing {

// Closes any menu first, then collects only unowned top-level windows of this thread, leaving the
// navigation bar and input panel. Collecting before destroying keeps the loop off a list that
// destruction changes.
void ResetScreen() {
  EndMenu();
  std::vector<HWND> doomed;
  for (HWND h : gui_internal::TopLevelWindows()) {
    if (GetWindow(h, GW_OWNER) != 0 || !gui_internal::BelongsToCallingThread(h)) continue;
    if (h == NavBarWindow() || h == InputPanelWindow()) continue;
    doomed.push_back(h);
  }
  for (HWND h : doomed)
    if (IsWindow(h)) DestroyWindow(h);
  SipShowIM(SIPF_OFF);
  SetFocus(0);
  ReleaseCapture();
  // Leftover messages of the old windows go nowhere.
  MSG msg;
  while (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) {
    // WM_QUIT is dropped rather than dispatched, so a leftover quit does not stop the next test's
    // RunUntilIdle.
    if (msg.message != WM_QUIT) DispatchMessageW(&msg);
  }
  PaintPending();
}

}  // namespace gui::testing
