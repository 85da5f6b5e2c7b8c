// WindowBase: the object that owns one window of the window system and
// forwards its operations to it. Every window, dialog and control object of
// the application derives from it.
//
// An object starts without a window; Create or Attach gives it one. The
// object owns the font, the background brush and the menu bar it was given,
// and remembers the timers it started, so that destroying the window or the
// object releases all of them. The virtual functions below are declared in
// the order the screens expect; derived classes add theirs after the last.
//
// Objects are used on the user-interface thread only.
#pragma once

#include "platform/gui/gfx/gdi.h"
#include "platform/gui/core/gui_types.h"
#include "platform/gui/core/window.h"
#include "store/ts_list.h"
#include "store/wstring.h"

class WindowBase {
 public:
  WindowBase() = default;
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;

  // Stops every remembered timer, restores a replaced window procedure, then
  // destroys as Destroy does.
  virtual ~WindowBase();
  // Deletes the font, destroys the menu bar, deletes the brush and destroys
  // the window if it exists (a replaced window procedure is restored first,
  // so the window's own procedure sees it end); every handle is cleared.
  virtual void Destroy();

  // Creates a window of a registered class (the menu argument of the window
  // system is the control id for child windows). TRUE when the window exists
  // afterwards; on FALSE the object holds no window. While the window is being created, HandleCreateMessage lets
  // the class procedure reach this object.
  virtual BOOL Create(LPCWSTR class_name, LPCWSTR text, DWORD style, const RECT& rect, HWND parent, UINT id,
                      LPVOID create_data = nullptr);
  virtual BOOL CreateEx(DWORD ex_style, LPCWSTR class_name, LPCWSTR text, DWORD style, const RECT& rect,
                        HWND parent, UINT id, LPVOID create_data = nullptr);
  // Takes an existing window; FALSE when one is attached already or the
  // handle is not a window.
  virtual BOOL Attach(HWND hwnd);
  // Lets the window go without destroying it; returns it.
  virtual HWND Detach();
  // Called when the window receives its creation message; 0 continues the
  // creation, -1 refuses it.
  virtual LRESULT OnCreate(CREATESTRUCTW* create);
  // Fills the client area with the background brush (nothing without one).
  virtual void PaintBackground(HDC dc);

  virtual HWND GetHwnd() const;
  virtual HWND GetParentWindow() const;
  virtual HWND GetMenuBar() const;
  virtual BOOL IsVisible() const;
  virtual BOOL IsEnabled() const;
  virtual BOOL Exists() const;
  // The window handle when the window's text equals `text` exactly, else 0.
  virtual HWND HasText(LPCWSTR text) const;
  virtual BOOL IsInputPanelShown() const;

  virtual DWORD GetStyle() const;
  virtual DWORD GetExStyle() const;
  // Both return the previous style.
  virtual DWORD SetStyle(DWORD style);
  virtual DWORD SetExStyle(DWORD ex_style);
  virtual LONG_PTR GetValue(int index) const;
  // Returns the previous value.
  virtual LONG_PTR SetValue(int index, LONG_PTR value);

  // Window rectangle in screen coordinates.
  virtual BOOL GetWindowRect(RECT* out) const;
  virtual BOOL GetClientRect(RECT* out) const;
  virtual BOOL Move(int x, int y, int width, int height, BOOL repaint = TRUE);
  // SWP_SHOWWINDOW (64) in the flags also shows the window.
  virtual BOOL SetPos(HWND insert_after, int x, int y, int width, int height, UINT flags);
  virtual BOOL Enable(BOOL enable);
  // Returns TRUE when the window was visible before.
  virtual BOOL Show(int command = SW_SHOW);
  virtual BOOL Hide();
  virtual LRESULT Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
  virtual BOOL Post(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
  // A null rectangle invalidates the whole client area.
  virtual BOOL Invalidate(const RECT* rect = nullptr, BOOL erase = TRUE);
  // Paints what is invalid now instead of when the queue is idle.
  virtual BOOL Update();
  // Makes the window's top-level window the foreground window.
  virtual BOOL BringToForeground();

  virtual int GetTextLength() const;
  // The text into a string object; returns its length (0 and an empty
  // string for a window without text).
  virtual int GetText(WString* out) const;
  // At most capacity - 1 characters and a NUL; returns the number copied.
  virtual int GetText(LPWSTR buffer, int capacity) const;
  virtual BOOL SetText(LPCWSTR text);

  // Timers, remembered by identifier. StartTimer with an identifier that is
  // running restarts it with the new period.
  virtual BOOL StopTimer(UINT id);
  virtual BOOL StartTimer(UINT id, UINT period_ms);
  virtual BOOL IsTimerRunning(UINT id) const;

  virtual HBRUSH GetBackgroundBrush() const;
  // Takes ownership of the brush and deletes the previous one.
  virtual void SetBackgroundBrush(HBRUSH brush);

  // A message box owned by this window; returns the button pressed.
  virtual int ShowMessage(LPCWSTR text, LPCWSTR caption, UINT flags);

  virtual int GetControlId() const;
  // The top-level window this window belongs to (itself when top-level).
  virtual HWND GetTopLevel() const;
  virtual BOOL IsParentOf(HWND hwnd) const;

  virtual BOOL ClientToScreen(RECT* rect) const;
  virtual BOOL ScreenToClient(RECT* rect) const;
  // Converts a rectangle in this window's client coordinates into another
  // window's client coordinates (0: the screen).
  virtual BOOL MapRectTo(HWND other, RECT* rect) const;

  // Takes ownership of the font (the previous one is deleted) and tells the
  // window to draw with it.
  virtual void SetFont(HFONT font, BOOL redraw = TRUE);
  virtual HDC GetDC() const;
  virtual int ReleaseDC(HDC dc) const;
  virtual HWND SetFocus();
  // Sends WM_COMMAND with this window's id and the code to the parent.
  virtual LRESULT NotifyParent(WORD code) const;
  // 0 raises the input panel, 1 lowers it.
  virtual BOOL SetInputPanelPreference(int lower);
  // Destroys the menu bar if there is one; with flag 1 then creates one
  // from the definition (`create_flags` 1: an empty bar). TRUE when the bar
  // is in the state asked for.
  virtual BOOL MenuBar(int flag, HINSTANCE module = 0, UINT definition = 0, int bitmap = 0, int bitmap_images = 0,
                       DWORD create_flags = 0);
  // Replaces the window procedure, remembering the previous one (only the
  // first replacement is remembered). Returns the previous procedure.
  virtual WNDPROC Subclass(WNDPROC procedure);
  virtual BOOL RestoreProcedure();

  // Calls the window procedure that Subclass replaced (DefWindowProcW when
  // there is none). For the replacing procedure to pass messages on.
  LRESULT CallPreviousProcedure(UINT message, WPARAM wparam, LPARAM lparam) const;
  HFONT GetFont() const { return font_; }
  // Tells the window to draw with a font that stays another object's (an
  // in-place edit drawing with a FieldListView's value font). The object
  // does not own it, and a font it owned is deleted; the lender keeps the
  // font alive while the window draws with it.
  void BorrowFont(HFONT font, BOOL redraw = TRUE);
  // The window system destroyed the window: forget its handle, its menu bar
  // and its timers. The font and the brush stay owned.
  void ForgetDestroyedWindow();

  // For a class procedure at WM_CREATE: gives the window to the object whose
  // Create runs on this thread and calls its OnCreate. Returns what OnCreate
  // returned, 0 when no object is being created.
  static LRESULT HandleCreateMessage(HWND hwnd, LPARAM lparam);

 protected:
  // Destroy's work without the virtual call, for the destructor.
  void ReleaseHandles();

  TSList<UINT> timers_;
  HWND menu_bar_ = 0;
  HWND window_ = 0;
  HBRUSH background_ = 0;
  HFONT font_ = 0;
  WNDPROC previous_procedure_ = nullptr;

 private:
  void ForgetTimers();
  TSNode<UINT>* FindTimer(UINT id) const;
};
