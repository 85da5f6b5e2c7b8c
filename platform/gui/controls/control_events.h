// How a control hears its messages: each raw message is unpacked once, in
// ControlEvents::Dispatch, and handed in typed form to one virtual handler
// (a tap with its point, a key with its code, a character, paint, size,
// focus, font...). Messages the control owns itself (LB_*, EM_*, ...) and
// any other message go to OnMessage. Pointer and keyboard input to a
// disabled control is dropped before any handler sees it.
//
// A control derives an events class from ControlEvents over its state
// object and its window procedure is one call to RunControl. The events
// object lives for one message only; everything that lasts is in the
// state. Private to platform/gui.
#pragma once

#include "platform/gui/controls/controls_internal.h"

namespace gui_internal {

class ControlEvents {
 public:
  explicit ControlEvents(HWND hwnd) : hwnd_(hwnd) {}
  virtual ~ControlEvents() = default;
  ControlEvents(const ControlEvents&) = delete;
  ControlEvents& operator=(const ControlEvents&) = delete;

  // Unpacks one message, calls its handler and returns the message's
  // result.
  LRESULT Dispatch(UINT msg, WPARAM wparam, LPARAM lparam);

 protected:
  HWND Handle() const { return hwnd_; }
  DWORD Style() const;
  // What DefWindowProcW answers to the message being handled.
  LRESULT Default() const;
  // Gives the message being handled to DefWindowProcW; its answer becomes
  // the message's result. Every handler that is not overridden does this.
  void PassOn() { result_ = Default(); }
  // The message's result when the handler does not return one (0 unless
  // set, or PassOn was called).
  void SetResult(LRESULT result) { result_ = result; }

  // Life.
  virtual void OnCreate(const CREATESTRUCTW& create);
  virtual void OnDestroy();
  // Drawing and geometry.
  virtual void OnPaint();
  virtual void OnEraseBackground();
  virtual void OnSize(SIZE client);
  virtual void OnEnable(bool enabled);
  virtual void OnStyleChanged();
  virtual void OnSetRedraw(bool redraw);
  virtual void OnSetFont(HFONT font, bool redraw);
  virtual LRESULT OnGetFont();
  // Text.
  virtual LRESULT OnSetText(const char16_t* text);  // text may be null
  // Copies at most room - 1 characters and a terminator into buffer;
  // returns the characters copied.
  virtual LRESULT OnGetText(size_t room, char16_t* buffer);
  virtual LRESULT OnGetTextLength();
  // Focus and keyboard. `key` is the message the dialog asks about (may be null).
  virtual LRESULT OnDialogCode(const MSG* key);
  virtual void OnFocusIn();
  virtual void OnFocusOut();
  virtual void OnKeyDown(UINT vk);
  virtual void OnChar(char16_t c);
  // Taps, in client coordinates. A double tap is a tap unless the control
  // tells them apart.
  virtual void OnTapDown(POINT p);
  virtual void OnDoubleTap(POINT p);
  virtual void OnTapMove(POINT p);
  virtual void OnTapUp(POINT p);
  virtual void OnCaptureLost(HWND new_capture);
  // A popup of the control was closed by a tap outside it.
  virtual void OnOutsideTap();
  // Scroll bar requests: bar is SB_VERT or SB_HORZ, request an SB_ code,
  // thumb the position for SB_THUMBTRACK and SB_THUMBPOSITION.
  virtual void OnScroll(int bar, int request, int thumb);
  virtual void OnTimer(UINT_PTR id);
  // From the control's own children.
  virtual void OnCommand(WORD id, WORD code, HWND from);
  virtual void OnNotify(const NMHDR* header);
  // The messages the control owns, and every message not listed above.
  virtual LRESULT OnMessage(UINT msg, WPARAM wparam, LPARAM lparam);

 private:
  HWND hwnd_;
  UINT msg_ = 0;
  WPARAM wparam_ = 0;
  LPARAM lparam_ = 0;
  LRESULT result_ = 0;
};

// Hands one message to an `Events` made over the control's state
// (Events(HWND, State&)); before the state exists, to DefWindowProcW.
template <typename State, typename Events>
LRESULT DispatchControl(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  State* state = ControlState<State>(hwnd);
  if (state == nullptr) return DefWindowProcW(hwnd, msg, wparam, lparam);
  Events events(hwnd, *state);
  return events.Dispatch(msg, wparam, lparam);
}

// The window procedure of a control: makes its state at WM_NCCREATE with
// `make`, deletes it at WM_NCDESTROY and dispatches every message in
// between.
template <typename State, typename Events, typename Make>
LRESULT RunControl(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, Make make) {
  LRESULT result = 0;
  if (ControlStateLifetime<State>(hwnd, msg, wparam, lparam, &result, make)) return result;
  return DispatchControl<State, Events>(hwnd, msg, wparam, lparam);
}
template <typename State, typename Events>
LRESULT RunControl(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return RunControl<State, Events>(hwnd, msg, wparam, lparam, [] { return new State(); });
}

}  // namespace gui_internal
