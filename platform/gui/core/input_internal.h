// Screen input inside the window manager core: turning input events into
// messages, focus and activation. Private to the core.
#pragma once

#include "platform/gui/core/gui_types.h"
#include "platform/gui/core/thread_queue.h"

namespace gui_internal {

// ---- input -----------------------------------------------------------------
// Turns one screen input event into the message it produces (hit testing,
// capture, focus, activation). Returns false when the event is dropped or
// fully handled (a held press).
bool TranslateInput(ThreadQueue& q, const InputEvent& ev, MSG* out);
void PushInput(const InputEvent& ev);
// Taps on a window's scroll bar (and the drag of its thumb) are handled by
// the window manager: true when the event was taken. target 0 only
// continues a drag.
bool HandleScrollBarInput(const InputEvent& ev, HWND target);
// Called when a window dies: focus, capture and activation leave it.
void ForgetWindowInput(HWND hwnd);
// Activates a top-level window of this thread (WM_ACTIVATE to the old and
// the new one) and raises it.
void Activate(HWND hwnd, WORD how);
// Picks another window to activate when the active one goes away.
void ActivateNextAfter(HWND gone);
// Help mode (SC_CONTEXTHELP): the next tap on `hwnd` or a window inside it
// sends WM_HELP to the window tapped; a tap elsewhere or Escape only ends
// the mode. The tap itself goes no further.
void EnterHelpMode(HWND hwnd);
// A press on a desktop caption moves its window with the pointer until the
// press ends.
void BeginCaptionDrag(HWND hwnd, POINT screen);

}  // namespace gui_internal
