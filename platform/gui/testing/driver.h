// Drives the real window system in a test the way a person would: taps,
// held presses, typing, the title-bar OK, answers to message boxes; reads
// texts, states and the screen.
//
// Input goes through the same path as a display's: it is queued as screen
// input and taken by whichever message loop runs next (RunUntilIdle, or a
// modal dialog's or menu's own loop). Steps given to Then() run one at a
// time whenever the loop is idle, so a test can act inside a modal dialog:
//
//   driver.Then([&] { driver.TapControl(GetDlgItem(dlg_of_interest, IDOK)); });
//   INT_PTR r = DialogBoxIndirectParamW(...);   // the step runs inside
//
// A loop that goes idle with no step left would wait forever: the driver
// counts that as stuck (stuck_count()), reports it on standard error and
// ends the innermost modal loop (menu, then dialog, else posts WM_QUIT) so
// the test can fail instead of hanging.
//
// While a driver lives the window system's clock stands still: it moves
// only by AdvanceClock, so timers and double taps are exact.
//
// One driver at a time, on the thread that runs the windows.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/core/gui_types.h"
#include "platform/base/message_box.h"

namespace gui::testing {

class Driver {
 public:
  struct Options {
    // Answer message boxes here (recorded, answered from the queue of
    // answers or the default button). false leaves them to the drawn
    // modal box, which a test then taps like any dialog.
    bool answer_message_boxes = true;
  };
  Driver();
  explicit Driver(Options options);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Takes and dispatches messages until none is waiting (nothing posted,
  // no input, nothing to paint, no timer due); queued steps run whenever it
  // gets there. Stops early at WM_QUIT (quit_seen() then true). Returns the
  // number of messages dispatched.
  int RunUntilIdle();
  bool quit_seen() const { return quit_seen_; }
  int quit_code() const { return quit_code_; }

  // ---- input (screen coordinates) ----
  void Tap(POINT screen_point);
  void Tap(int x, int y) { Tap(POINT{x, y}); }
  // Taps the centre of the visible part of a window (or a point inside it
  // given in its client coordinates). false when it is not visible.
  bool TapControl(HWND hwnd);
  bool TapClient(HWND hwnd, POINT client_point);
  void TapAndHold(POINT screen_point);
  void Press(POINT screen_point);    // down only
  void Drag(POINT screen_point);     // move while down
  void Release(POINT screen_point);  // up
  // Types text into the focus window: characters as typed on the input
  // panel; '\b', '\r', '\t' and '\x1b' as the keys Backspace, Enter, Tab
  // and Escape.
  void Type(std::u16string_view text);
  void PressKey(UINT virtual_key);
  // Taps the OK button of the navigation bar (full-screen dialogs). false
  // when no such button shows.
  bool PressTitleOk();

  // ---- steps ----
  void Then(std::function<void()> step);
  size_t pending_steps() const { return steps_.size(); }
  // Moves the window system's clock on (timers fall due).
  void AdvanceClock(std::uint32_t ms);

  // ---- message boxes (when answered here) ----
  void QueueMessageBoxAnswer(int button);
  void SetMessageBoxHandler(std::function<int(const MessageBoxRequest&)> handler);
  const std::vector<MessageBoxRequest>& message_boxes() const { return boxes_; }

  // ---- reading ----
  std::u16string Text(HWND hwnd) const;
  bool IsChecked(HWND hwnd) const;
  // The first window (depth first from `root`, 0 = every top-level window)
  // whose text equals `text` and, when given, whose class is `class_name`.
  HWND FindByText(std::u16string_view text, const char16_t* class_name = nullptr, HWND root = 0) const;
  // Paints what is pending and reads the screen.
  COLORREF Pixel(int x, int y);
  bool SaveScreenshot(const std::string& path);

  int stuck_count() const { return stuck_count_; }

 private:
  bool OnIdle();
  void EndInnermostLoop();

  Options options_;
  std::deque<std::function<void()>> steps_;
  std::deque<int> answers_;
  std::function<int(const MessageBoxRequest&)> box_handler_;
  std::vector<MessageBoxRequest> boxes_;
  MessageBoxHandler previous_responder_;
  int idle_hook_ = 0;
  int stuck_count_ = 0;
  bool quit_seen_ = false;
  int quit_code_ = 0;
};

}  // namespace gui::testing

namespace gui::testing {
// Destroys every top-level window of the calling thread except the
// shell's own (navigation bar, input panel), lowers the input panel and
// clears the focus: a clean screen between tests.
void ResetScreen();
}  // namespace gui::testing
