/*
 * Binds a WindowBase object to one window handle and owns the font, background brush and menu bar
 * it is given, plus a list of the timer ids it started. CreateEx sets a thread-local pointer for
 * the span of CreateWindowExW, so HandleCreateMessage, when called during that creation, can
 * attach the handle before CreateWindowExW returns. Subclass records the first procedure it
 * replaced, and ReleaseHandles and the destructor put it back before the window is destroyed.
 * ForgetDestroyedWindow instead drops the handles once the window has already ended.
 */
#include "ui/window_base.h"

#include "platform/gui/core/input.h"
#include "platform/base/message_box.h"
#include "platform/gui/core/messages.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/shell/shell.h"

namespace {

// The object whose Create runs on this thread, until its window sees the
// creation message. Nested creations (a hook that creates a child) stack
// through the saved value in Create.
thread_local WindowBase* creating_object = nullptr;

// Sets creating_object for one scope and puts back the value it replaced, so a nested creation
// restores the outer object when it returns.
class CreatingScope {
 public:
  explicit CreatingScope(WindowBase* object) : saved_(creating_object) { creating_object = object; }
  ~CreatingScope() { creating_object = saved_; }
  CreatingScope(const CreatingScope&) = delete;
  CreatingScope& operator=(const CreatingScope&) = delete;

 private:
  WindowBase* saved_;
};

}  // namespace

WindowBase::~WindowBase() {
  // Timers are killed while window_ still names the window.
  ForgetTimers();
  if (previous_procedure_ != nullptr) {
    // Called directly: a derived object's overrides are gone by now.
    if (IsWindow(window_)) SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_procedure_));
    previous_procedure_ = nullptr;
  }
  ReleaseHandles();
  timers_.RemoveAll();
}

// Afterwards window_ is 0, so CreateEx may run again on the same object.
void WindowBase::Destroy() { ReleaseHandles(); }

void WindowBase::ReleaseHandles() {
  if (font_ != 0) DeleteObject(font_);
  font_ = 0;
  // IsWindow skips a menu bar that has already ended.
  if (menu_bar_ != 0 && IsWindow(menu_bar_)) DestroyWindow(menu_bar_);
  menu_bar_ = 0;
  if (background_ != 0) DeleteObject(background_);
  background_ = 0;
  // window_ is cleared before the window is destroyed, so calls made on the object while the
  // window ends see no window.
  HWND window = window_;
  window_ = 0;
  // The window's own procedure frees what it keeps for the window when it
  // sees the window end; a replacing procedure could no longer pass those
  // messages on once the object has let go of the window.
  if (previous_procedure_ != nullptr && window != 0 && IsWindow(window))
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_procedure_));
  previous_procedure_ = nullptr;
  if (window != 0 && IsWindow(window)) DestroyWindow(window);
}

BOOL WindowBase::Create(LPCWSTR class_name, LPCWSTR text, DWORD style, const RECT& rect, HWND parent, UINT id,
                        LPVOID create_data) {
  return CreateEx(0, class_name, text, style, rect, parent, id, create_data);
}

BOOL WindowBase::CreateEx(DWORD ex_style, LPCWSTR class_name, LPCWSTR text, DWORD style, const RECT& rect,
                          HWND parent, UINT id, LPVOID create_data) {
  // Only a live window blocks creation; a stale handle of a window that has ended does not.
  if (window_ != 0 && IsWindow(window_)) return FALSE;
  HWND created;
  {
    // The scope ends right after CreateWindowExW, so creating_object is restored even when the
    // creation message never came.
    CreatingScope scope(this);
    created = CreateWindowExW(ex_style, class_name, text, style, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent, id, 0, create_data);
  }
  // The creation hook may have attached the window already; a handle held
  // before is one of a window that is gone.
  if (created != 0) window_ = created;
  if (IsWindow(window_)) return TRUE;
  // A refused creation leaves no window: keep no handle of it.
  window_ = 0;
  return FALSE;
}

LRESULT WindowBase::HandleCreateMessage(HWND hwnd, LPARAM lparam) {
  WindowBase* object = creating_object;
  // A window created outside any Create call finds no object and stays unattached.
  if (object == nullptr) return 0;
  creating_object = nullptr;  // a child created inside the hook is not this object
  // The handle is attached before OnCreate, so OnCreate can already reach the window through the
  // object.
  object->window_ = hwnd;
  return object->OnCreate(reinterpret_cast<CREATESTRUCTW*>(lparam));
}

BOOL WindowBase::Attach(HWND hwnd) {
  // Attach never replaces a handle already held, even a stale one; Detach or ForgetDestroyedWindow
  // must clear it first.
  if (window_ != 0 || !IsWindow(hwnd)) return FALSE;
  window_ = hwnd;
  return TRUE;
}

// The handle comes back without the window being destroyed, and the caller then holds it.
HWND WindowBase::Detach() {
  HWND window = window_;
  window_ = 0;
  return window;
}

// Meant for a window that has already ended: nothing is destroyed or restored, and the font and
// brush stay with the object.
void WindowBase::ForgetDestroyedWindow() {
  timers_.RemoveAll();
  window_ = 0;
  menu_bar_ = 0;
  previous_procedure_ = nullptr;
}

LRESULT WindowBase::OnCreate(CREATESTRUCTW* /*create*/) { return 0; }

void WindowBase::PaintBackground(HDC dc) {
  if (background_ == 0 || dc == 0) return;
  RECT client{};
  // The whole client area is filled, not just the part that needs painting.
  if (::GetClientRect(window_, &client)) FillRect(dc, &client, background_);
}

HWND WindowBase::GetHwnd() const { return window_; }
HWND WindowBase::GetParentWindow() const { return ::GetParent(window_); }
HWND WindowBase::GetMenuBar() const { return menu_bar_; }
BOOL WindowBase::IsVisible() const { return IsWindowVisible(window_); }
BOOL WindowBase::IsEnabled() const { return IsWindowEnabled(window_); }
BOOL WindowBase::Exists() const { return window_ != 0 && IsWindow(window_) ? TRUE : FALSE; }

// Returns window_ when the whole text matches exactly, case included, and 0 otherwise; for
// example, "Ok" matches neither "OK" nor "Ok ".
HWND WindowBase::HasText(LPCWSTR text) const {
  if (!Exists() || text == nullptr) return 0;
  WString own;
  GetText(&own);
  const char16_t* a = own.CStr();
  const char16_t* b = text;
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b ? window_ : 0;
}

BOOL WindowBase::IsInputPanelShown() const {
  SIPINFO info;
  if (!SipGetInfo(&info)) return FALSE;
  return (info.fdwFlags & SIPF_ON) != 0 ? TRUE : FALSE;
}

DWORD WindowBase::GetStyle() const { return static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)); }
DWORD WindowBase::GetExStyle() const { return static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE)); }
DWORD WindowBase::SetStyle(DWORD style) {
  return static_cast<DWORD>(SetWindowLongW(window_, GWL_STYLE, static_cast<LONG>(style)));
}
DWORD WindowBase::SetExStyle(DWORD ex_style) {
  return static_cast<DWORD>(SetWindowLongW(window_, GWL_EXSTYLE, static_cast<LONG>(ex_style)));
}
LONG_PTR WindowBase::GetValue(int index) const { return GetWindowLongPtrW(window_, index); }
LONG_PTR WindowBase::SetValue(int index, LONG_PTR value) { return SetWindowLongPtrW(window_, index, value); }

BOOL WindowBase::GetWindowRect(RECT* out) const { return ::GetWindowRect(window_, out); }
BOOL WindowBase::GetClientRect(RECT* out) const { return ::GetClientRect(window_, out); }

BOOL WindowBase::Move(int x, int y, int width, int height, BOOL repaint) {
  return MoveWindow(window_, x, y, width, height, repaint);
}

BOOL WindowBase::SetPos(HWND insert_after, int x, int y, int width, int height, UINT flags) {
  return SetWindowPos(window_, insert_after, x, y, width, height, flags);
}

BOOL WindowBase::Enable(BOOL enable) { return EnableWindow(window_, enable); }
BOOL WindowBase::Show(int command) { return ShowWindow(window_, command); }
BOOL WindowBase::Hide() { return ShowWindow(window_, SW_HIDE); }

LRESULT WindowBase::Send(UINT message, WPARAM wparam, LPARAM lparam) const {
  return window_ != 0 ? SendMessageW(window_, message, wparam, lparam) : 0;
}

BOOL WindowBase::Post(UINT message, WPARAM wparam, LPARAM lparam) const {
  return window_ != 0 ? PostMessageW(window_, message, wparam, lparam) : FALSE;
}

BOOL WindowBase::Invalidate(const RECT* rect, BOOL erase) { return InvalidateRect(window_, rect, erase); }
BOOL WindowBase::Update() { return UpdateWindow(window_); }

BOOL WindowBase::BringToForeground() {
  HWND top = GetTopLevel();
  return top != 0 ? SetForegroundWindow(top) : FALSE;
}

int WindowBase::GetTextLength() const { return GetWindowTextLengthW(window_); }

int WindowBase::GetText(WString* out) const {
  out->Empty();
  int length = GetTextLength();
  if (length <= 0) return 0;
  // Length + 1 leaves room for the terminator, and Assign takes the count actually copied.
  auto* buffer = new WCHAR[static_cast<size_t>(length) + 1];
  int copied = GetWindowTextW(window_, buffer, length + 1);
  out->Assign(buffer, copied);
  delete[] buffer;
  return copied;
}

int WindowBase::GetText(LPWSTR buffer, int capacity) const {
  if (buffer == nullptr || capacity <= 0) return 0;
  // Emptied first, so the buffer holds a string even when nothing is copied.
  buffer[0] = 0;
  return GetWindowTextW(window_, buffer, capacity);
}

BOOL WindowBase::SetText(LPCWSTR text) { return SetWindowTextW(window_, text); }

TSNode<UINT>* WindowBase::FindTimer(UINT id) const {
  for (TSNode<UINT>* node = timers_.first; node != nullptr; node = node->next)
    if (node->element != nullptr && *node->element == id) return node;
  return nullptr;
}

BOOL WindowBase::StopTimer(UINT id) {
  TSNode<UINT>* node = FindTimer(id);
  // KillTimer also runs for an id the list does not know, whose result is then returned; a listed
  // id yields TRUE once it is removed.
  BOOL killed = KillTimer(window_, id);
  if (node == nullptr) return killed;
  UINT* element = node->element;
  timers_.RemoveItem(element);
  delete element;
  return TRUE;
}

BOOL WindowBase::StartTimer(UINT id, UINT period_ms) {
  if (!Exists()) return FALSE;
  if (SetTimer(window_, id, period_ms, nullptr) == 0) return FALSE;
  // Restarting an id only resets its period, and the list holds each id once.
  if (FindTimer(id) == nullptr) timers_.AddItem(new UINT(id));
  return TRUE;
}

// Answered from the list alone: started through StartTimer and not yet stopped.
BOOL WindowBase::IsTimerRunning(UINT id) const { return FindTimer(id) != nullptr ? TRUE : FALSE; }

void WindowBase::ForgetTimers() {
  for (TSNode<UINT>* node = timers_.first; node != nullptr; node = node->next)
    if (node->element != nullptr && IsWindow(window_)) KillTimer(window_, *node->element);
  timers_.RemoveAll();
}

HBRUSH WindowBase::GetBackgroundBrush() const { return background_; }

void WindowBase::SetBackgroundBrush(HBRUSH brush) {
  // Setting the brush already held keeps it; any other previous brush is deleted, because the
  // object owns the one it holds.
  if (background_ != 0 && background_ != brush) DeleteObject(background_);
  background_ = brush;
}

int WindowBase::ShowMessage(LPCWSTR text, LPCWSTR caption, UINT flags) {
  return MessageBoxW(window_, text, caption, flags);
}

int WindowBase::GetControlId() const { return GetDlgCtrlID(window_); }
HWND WindowBase::GetTopLevel() const { return GetAncestor(window_, GA_ROOT); }
BOOL WindowBase::IsParentOf(HWND hwnd) const { return IsChild(window_, hwnd); }

// Mapping to window 0 gives screen coordinates.
BOOL WindowBase::ClientToScreen(RECT* rect) const { return MapRectTo(0, rect); }

BOOL WindowBase::ScreenToClient(RECT* rect) const {
  if (!Exists() || rect == nullptr) return FALSE;
  // The rectangle is mapped as its two corner points.
  MapWindowPoints(0, window_, reinterpret_cast<POINT*>(rect), 2);
  return TRUE;
}

BOOL WindowBase::MapRectTo(HWND other, RECT* rect) const {
  if (!Exists() || rect == nullptr) return FALSE;
  MapWindowPoints(window_, other, reinterpret_cast<POINT*>(rect), 2);
  return TRUE;
}

void WindowBase::SetFont(HFONT font, BOOL redraw) {
  Send(WM_SETFONT, static_cast<WPARAM>(font), redraw);
  // The window draws with the new font from now on, so the old one can go.
  if (font_ != 0 && font_ != font) DeleteObject(font_);
  font_ = font;
}

void WindowBase::BorrowFont(HFONT font, BOOL redraw) {
  Send(WM_SETFONT, static_cast<WPARAM>(font), redraw);
  // A font the object does not own is now in use, so the owned one is deleted unless it is the
  // very same font.
  if (font_ == font) return;  // the object's own font stays owned
  if (font_ != 0) DeleteObject(font_);
  font_ = 0;
}

HDC WindowBase::GetDC() const { return ::GetDC(window_); }
int WindowBase::ReleaseDC(HDC dc) const { return ::ReleaseDC(window_, dc); }
HWND WindowBase::SetFocus() { return ::SetFocus(window_); }

LRESULT WindowBase::NotifyParent(WORD code) const {
  HWND parent = GetParentWindow();
  if (parent == 0) return 0;
  // Control id and code go in wparam and this window in lparam, the layout of a control's
  // WM_COMMAND.
  return SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetControlId(), code), static_cast<LPARAM>(window_));
}

BOOL WindowBase::SetInputPanelPreference(int lower) {
  // Any nonzero lower asks for the input panel down, and 0 asks for it up.
  return SHSipPreference(window_, lower == 0 ? SIP_UP : SIP_DOWN);
}

BOOL WindowBase::MenuBar(int flag, HINSTANCE module, UINT definition, int bitmap, int bitmap_images,
                         DWORD create_flags) {
  // An existing bar is always removed first, so flag 0 only removes it.
  if (menu_bar_ != 0) {
    if (IsWindow(menu_bar_)) DestroyWindow(menu_bar_);
    menu_bar_ = 0;
  }
  if (flag == 0) return TRUE;
  SHMENUBARINFO info;
  info.hwndParent = window_;
  info.dwFlags = create_flags;
  info.nToolBarId = definition;
  info.hInstRes = module;
  info.nBmpId = bitmap;
  info.cBmpImages = bitmap_images;
  if (!SHCreateMenuBar(&info)) return FALSE;
  // From here the object owns the bar, which ReleaseHandles destroys.
  menu_bar_ = info.hwndMB;
  return TRUE;
}

WNDPROC WindowBase::Subclass(WNDPROC procedure) {
  if (!Exists() || procedure == nullptr) return nullptr;
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
  // Only the first replaced procedure is kept, so repeated subclassing still restores the window's
  // own procedure; the return value is the procedure just replaced.
  if (previous_procedure_ == nullptr) previous_procedure_ = previous;
  return previous;
}

BOOL WindowBase::RestoreProcedure() {
  if (previous_procedure_ == nullptr || !Exists()) return FALSE;
  // Restores the first recorded procedure, skipping any installed after it.
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_procedure_));
  previous_procedure_ = nullptr;
  return TRUE;
}

LRESULT WindowBase::CallPreviousProcedure(UINT message, WPARAM wparam, LPARAM lparam) const {
  // With no recorded procedure, messages go to the default window procedure.
  if (previous_procedure_ == nullptr) return DefWindowProcW(window_, message, wparam, lparam);
  return CallWindowProcW(previous_procedure_, window_, message, wparam, lparam);
}
