// The navigation bar, full-screen dialogs, the input panel's state and the
// tap-and-hold gesture.
#include "platform/gui/shell/shell.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>

#include "platform/gui/controls/controls.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/core/input.h"
#include "platform/base/message_box.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/display/screen.h"
#include "platform/gui/core/window.h"
#include "platform/gui/shell/dialog_internal.h"

using namespace gui_internal;

namespace gui_internal {
// The input panel window (input_panel.cpp).
HWND CreateInputPanelWindow();
// StartShell calls this on both the desktop and the handheld path, so message boxes are drawn
// either way.
void InstallMessageBoxPresenter();
}  // namespace gui_internal

namespace {

constexpr const char16_t* kNavBarClass = u"NavBar";
// The title-bar OK in navigation-bar client coordinates. The bar is created at the screen's
// origin, so these are also screen coordinates, which is why NavBarOkButtonRect hands the
// rectangle out unchanged.
constexpr RECT kOkButton{202, 4, 236, 22};

std::atomic<HWND> g_nav_bar{0};
std::atomic<HWND> g_input_panel{0};
// Starts false, so the input panel starts lowered; StartShell shows the panel only when SipShowIM
// raised it before the shell started.
std::atomic<bool> g_sip_on{false};

// The title-bar OK state SHDoneButton gave each window (SHDB_SHOW or
// SHDB_HIDE), until the window is destroyed.
std::mutex g_ok_mutex;
std::map<HWND, DWORD>& OkButtonStates() {
  // Allocated once and never deleted, so no destructor runs at exit and the destroy observer can
  // still reach the map late in teardown.
  static auto* states = new std::map<HWND, DWORD>();
  return *states;
}
// Runs for every destroyed window, so a dead window's SHDoneButton state does not stay in the map.
void ForgetOkButtonState(HWND hwnd) {
  std::lock_guard lock(g_ok_mutex);
  OkButtonStates().erase(hwnd);
}
// The bool exists only to make the observer registration run during static initialization.
[[maybe_unused]] const bool g_observing = (AddWindowDestroyedObserver(&ForgetOkButtonState), true);

// Empty when SHDoneButton was never called for the window, which lets ShowsOk fall back to the
// window's style and dialog flags.
std::optional<DWORD> OkButtonState(HWND hwnd) {
  std::lock_guard lock(g_ok_mutex);
  auto it = OkButtonStates().find(hwnd);
  if (it == OkButtonStates().end()) return std::nullopt;
  return it->second;
}
bool SetOkButtonState(HWND hwnd, DWORD state) {
  // A dead window gets no entry, since the destroy observer would never come to remove it.
  if (!IsWindow(hwnd)) return false;
  std::lock_guard lock(g_ok_mutex);
  OkButtonStates()[hwnd] = state;
  return true;
}

// Whether the window shows the title-bar OK.
bool ShowsOk(HWND hwnd) {
  if (!IsWindow(hwnd)) return false;
  // An explicit SHDoneButton state wins over everything else, and any value other than SHDB_SHOW
  // counts as hidden. For example, a dialog set up with SHIDIF_DONEBUTTON and then given SHDB_HIDE
  // shows no OK.
  if (auto shown = OkButtonState(hwnd)) return *shown == SHDB_SHOW;
  if ((GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN) != 0) return true;
  const DialogState* s = DialogStateOf(hwnd);
  return s != nullptr && (s->shell_flags & SHIDIF_DONEBUTTON) != 0;
}

HFONT TitleFont() {
  // Created on first use, shared by every paint and never deleted; the negative height asks GDI
  // for a 12-pixel character height.
  static HFONT font = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
  return font;
}

void PaintNavBar(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // A vertical blend from a lighter to a deeper blue.
  for (int y = 0; y < gui::kNavBarHeight; ++y) {
    // Scales the row to 0..255 across the bar. The top row (t 0) gets RGB(58,110,206); the last
    // row (t 255) gets RGB(10,40,140).
    const int t = y * 255 / (gui::kNavBarHeight - 1);
    const COLORREF c = RGB(static_cast<BYTE>(58 - 48 * t / 255), static_cast<BYTE>(110 - 70 * t / 255),
                           static_cast<BYTE>(206 - 66 * t / 255));
    // One brush per one-pixel row, deleted right away so that painting leaks no GDI objects.
    HBRUSH b = CreateSolidBrush(c);
    RECT row{0, y, gui::kScreenWidth, y + 1};
    FillRect(dc, &row, b);
    DeleteObject(b);
  }
  // The start glyph: a white diamond with a blue core.
  POINT diamond[4] = {{13, 5}, {21, 13}, {13, 21}, {5, 13}};
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(WHITE_PEN));
  Polygon(dc, diamond, 4);
  HBRUSH core = CreateSolidBrush(RGB(30, 80, 180));
  SelectObject(dc, core);
  SelectObject(dc, GetStockObject(NULL_PEN));
  POINT inner[4] = {{13, 10}, {16, 13}, {13, 16}, {10, 13}};
  Polygon(dc, inner, 4);
  // The previous brush and pen go back into the DC before the core brush is deleted, because GDI
  // objects must not be deleted while they are still selected.
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(core);

  const HWND fg = GetForegroundWindow();
  std::u16string title;
  if (fg != 0) {
    WCHAR buffer[128];
    // Titles longer than 127 characters are cut to fit the buffer.
    GetWindowTextW(fg, buffer, 128);
    title = buffer;
  }
  const bool ok = fg != 0 && ShowsOk(fg);
  HGDIOBJ old_font = SelectObject(dc, TitleFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  // With the OK shown, the title stops at 198, four pixels left of the button; without it, the
  // title stops four pixels short of the screen's right edge.
  RECT text{28, 0, ok ? kOkButton.left - 4 : gui::kScreenWidth - 4, gui::kNavBarHeight};
  DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  if (ok) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    old_pen = SelectObject(dc, pen);
    // The hollow brush leaves the gradient visible inside the rounded outline.
    old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, kOkButton.left, kOkButton.top, kOkButton.right, kOkButton.bottom, 8, 8);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(pen);
    RECT label = kOkButton;
    DrawTextW(dc, u"ok", 2, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, old_font);
  EndPaint(hwnd, &ps);
}

LRESULT NavBarProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_PAINT:
      PaintNavBar(hwnd);
      return 0;
    case WM_ERASEBKGND:
      // PaintNavBar fills every row of the bar, so skipping the erase avoids flicker.
      return 1;
    case WM_LBUTTONUP: {
      POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      const HWND fg = GetForegroundWindow();
      // The OK acts on release inside the same rectangle that is painted, and only for an enabled
      // foreground window. The command is posted, so the dialog handles IDOK from its own queue
      // after this handler returns.
      if (fg != 0 && ShowsOk(fg) && PtInRect(&kOkButton, p) && IsWindowEnabled(fg)) {
        PostMessageW(fg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      }
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

void SendTapAndHold(HWND target, POINT screen, HWND recipient) {
  NMRGINFO info;
  info.ptAction = screen;
  info.hdr.hwndFrom = target;
  info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(target));
  info.hdr.code = GN_CONTEXTMENU;
  // Sent, not posted, so the stack NMRGINFO stays valid while the recipient reads it. idFrom is
  // the target's control ID and dwItemSpec stays 0.
  SendMessageW(recipient, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

RECT VisibleDesktop() {
  // With the panel raised the bottom is the panel's top (214 on a 320-pixel screen with 26-pixel
  // menu bar and 80-pixel panel); when lowered it is the screen's bottom, menu bar included.
  return g_sip_on ? RECT{0, gui::kNavBarHeight, gui::kScreenWidth,
                         gui::kScreenHeight - gui::kMenuBarHeight - gui::kInputPanelHeight}
                  : RECT{0, gui::kNavBarHeight, gui::kScreenWidth, gui::kScreenHeight};
}

RECT SipRect() {
  return RECT{0, gui::kScreenHeight - gui::kMenuBarHeight - gui::kInputPanelHeight, gui::kScreenWidth,
              gui::kScreenHeight - gui::kMenuBarHeight};
}

// The rectangle a full-screen dialog takes for its flags.
RECT FullScreenRect(DWORD flags) {
  // SHIDIF_SIZEDLG alone: with the panel lowered 26..294 (above the menu bar), with it raised
  // 26..214, since VisibleDesktop already stops at the panel.
  if ((flags & SHIDIF_SIZEDLG) != 0 && (flags & SHIDIF_SIZEDLGFULLSCREEN) == 0) {
    RECT r = VisibleDesktop();
    if (!g_sip_on) r.bottom -= gui::kMenuBarHeight;
    return r;
  }
  // Any SHIDIF_SIZEDLGFULLSCREEN, even together with SHIDIF_SIZEDLG, lands here: bottom 294, or
  // 320 with SHIDIF_FULLSCREENNOMENUBAR.
  const int bottom = (flags & SHIDIF_FULLSCREENNOMENUBAR) != 0 ? gui::kScreenHeight
                                                                : gui::kScreenHeight - gui::kMenuBarHeight;
  return RECT{0, gui::kNavBarHeight, gui::kScreenWidth, bottom};
}

}  // namespace

namespace gui {

void StartShell() {
  // A live navigation bar means the shell already started on this process, so a second call does
  // nothing.
  if (g_nav_bar != 0 && IsWindow(g_nav_bar)) return;
  // The static initializer registers the class only once per process.
  static bool registered = [] {
    WNDCLASSW wc;
    wc.lpszClassName = kNavBarClass;
    wc.lpfnWndProc = NavBarProc;
    RegisterClassW(&wc);
    return true;
  }();
  (void)registered;
  // The desktop has no navigation bar, input panel or tap-and-hold: only
  // the drawn message boxes.
  if (IsDesktopScreen()) {
    InstallMessageBoxPresenter();
    return;
  }
  // A topmost popup tool window at the screen's top edge, exactly one bar in size.
  g_nav_bar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kNavBarClass, u"", WS_POPUP | WS_VISIBLE, 0, 0,
                              kScreenWidth, kNavBarHeight, 0, 0, 0, nullptr);
  g_input_panel = CreateInputPanelWindow();
  if (g_sip_on) ShowWindow(g_input_panel, SW_SHOWNA);
  Hooks& hooks = GetHooks();
  // Invalidating without erasing makes the bar repaint the new foreground title and OK state.
  hooks.shell_changed = [] {
    HWND nav = g_nav_bar;
    if (nav != 0) InvalidateRect(nav, nullptr, FALSE);
  };
  hooks.tap_and_hold = [](HWND target, POINT screen) {
    // Used when no SHRecognizeGesture call took the hold: a child's notification goes to its
    // parent, while a top-level window notifies itself. Either way hwndFrom is the pressed window.
    const bool child = (GetWindowLongPtrW(target, GWL_STYLE) & WS_CHILD) != 0;
    SendTapAndHold(target, screen, child ? GetParent(target) : target);
  };
  InstallMessageBoxPresenter();
}

bool NavBarOkButtonRect(RECT* out) {
  const HWND fg = GetForegroundWindow();
  // False on the desktop screen (no bar is created there), when the bar is hidden, and when
  // nothing in front shows an OK. out may be null to ask only.
  if (g_nav_bar == 0 || !IsWindowVisible(g_nav_bar) || fg == 0 || !ShowsOk(fg)) return false;
  if (out != nullptr) *out = kOkButton;
  return true;
}

// Both are 0 before StartShell and on the desktop screen.
HWND NavBarWindow() { return g_nav_bar; }
HWND InputPanelWindow() { return g_input_panel; }

}  // namespace gui

// ---- input panel state ------------------------------------------------------------

BOOL SipGetInfo(SIPINFO* info) {
  if (info == nullptr) return FALSE;
  // The panel always reports itself docked; there is no input-method data.
  info->fdwFlags = (g_sip_on ? SIPF_ON : SIPF_OFF) | SIPF_DOCKED;
  info->rcVisibleDesktop = VisibleDesktop();
  info->rcSipRect = SipRect();
  info->dwImDataSize = 0;
  info->pvImData = nullptr;
  return TRUE;
}

BOOL SipShowIM(DWORD flags) {
  const bool on = (flags & SIPF_ON) != 0;
  // exchange stores the new state and returns the old one in a single step. An unchanged state
  // returns before any show, hide or broadcast.
  if (g_sip_on.exchange(on) == on) return TRUE;
  if (HWND panel = g_input_panel; panel != 0 && IsWindow(panel)) ShowWindow(panel, on ? SW_SHOWNA : SW_HIDE);
  // Broadcast after g_sip_on changed, so windows calling SHHandleWMSettingChange size themselves
  // from the new state.
  SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
  return TRUE;
}

BOOL SystemParametersInfoW(UINT action, UINT /*param*/, void* data, UINT /*win_ini*/) {
  switch (action) {
    case SPI_GETWORKAREA:
      if (data == nullptr) return FALSE;
      *static_cast<RECT*>(data) = gui::IsDesktopScreen()
                                      ? RECT{0, 0, gui::ScreenSize().cx, gui::ScreenSize().cy}
                                      : RECT{0, gui::kNavBarHeight, gui::kScreenWidth, gui::kScreenHeight};
      return TRUE;
    case SPI_GETSIPINFO:
      return SipGetInfo(static_cast<SIPINFO*>(data));
    case SPI_SETSIPINFO:
      if (data == nullptr) return FALSE;
      // Only the SIPF_ON bit is passed on; the other flags of the SIPINFO are ignored.
      return SipShowIM(static_cast<SIPINFO*>(data)->fdwFlags & SIPF_ON);
    default:
      return FALSE;
  }
}

BOOL SHSipInfo(UINT action, UINT param, void* data, UINT win_ini) {
  return SystemParametersInfoW(action, param, data, win_ini);
}

BOOL SHSipPreference(HWND /*hwnd*/, SIPSTATE state) {
  switch (state) {
    // SIP_UNCHANGED and SIP_INPUTDIALOG fall to the default and change nothing; hwnd is never
    // consulted.
    case SIP_UP: return SipShowIM(SIPF_ON);
    case SIP_DOWN:
    case SIP_FORCEDOWN: return SipShowIM(SIPF_OFF);
    default: return TRUE;
  }
}

// ---- full-screen dialogs ---------------------------------------------------------------

BOOL SHInitDialog(SHINITDLGINFO* info) {
  if (info == nullptr || !IsWindow(info->hDlg)) return FALSE;
  const DWORD flags = info->dwFlags;
  DialogState* state = EnsureDialogState(info->hDlg);
  if (state == nullptr) return FALSE;
  // Stored so that ShowsOk and SHHandleWMSettingChange can read the flags later; dwMask is not
  // checked.
  state->shell_flags = flags;
  if ((flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN)) != 0) {
    RECT r = FullScreenRect(flags);
    SetWindowPos(info->hDlg, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Lowering happens after the sizing above, and its WM_SETTINGCHANGE broadcast lets the dialog
  // resize again through SHHandleWMSettingChange.
  if ((flags & SHIDIF_SIPDOWN) != 0) SipShowIM(SIPF_OFF);
  if ((flags & SHIDIF_EMPTYMENU) != 0) {
    SHMENUBARINFO mb;
    mb.hwndParent = info->hDlg;
    mb.dwFlags = SHCMBF_EMPTYBAR;
    SHCreateMenuBar(&mb);
  }
  // Lets the shell redraw for the new flags, such as an OK from SHIDIF_DONEBUTTON.
  NotifyShellChanged();
  return TRUE;
}

BOOL SHHandleWMSettingChange(HWND hwnd, WPARAM wparam, LPARAM /*lparam*/, SHACTIVATEINFO* /*info*/) {
  if (wparam != SPI_SETSIPINFO) return FALSE;
  if (!IsWindow(hwnd)) return FALSE;
  const DialogState* state = DialogStateOf(hwnd);
  // A window with no dialog state counts as flags 0 and takes the visible-desktop branch.
  const DWORD flags = state != nullptr ? state->shell_flags : 0;
  RECT r;
  if ((flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN)) != 0) {
    // A full-screen dialog keeps clear of the raised input panel.
    r = FullScreenRect(flags);
    // Full-screen example: bottom 294 (or 320 with SHIDIF_FULLSCREENNOMENUBAR) is clamped to the
    // panel's top, 214.
    if (g_sip_on) r.bottom = std::min(r.bottom, SipRect().top);
  } else {
    r = VisibleDesktop();
    // Lowered: 26..294; raised: 26..214.
    if (!g_sip_on) r.bottom -= gui::kMenuBarHeight;
  }
  SetWindowPos(hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

BOOL SHHandleWMActivate(HWND /*hwnd*/, WPARAM /*wparam*/, LPARAM /*lparam*/, SHACTIVATEINFO* /*info*/,
                        DWORD /*flags*/) {
  return TRUE;
}

BOOL SHDoneButton(HWND hwnd, DWORD state) {
  // Fails only for a dead window. Any state value is stored, but only SHDB_SHOW shows the button.
  if (!SetOkButtonState(hwnd, state)) return FALSE;
  NotifyShellChanged();
  return TRUE;
}

// ---- tap and hold ------------------------------------------------------------------------

DWORD SHRecognizeGesture(SHRGINFO* info) {
  if (info == nullptr || !IsWindow(info->hwndClient)) return 0;
  // Wait for what the press does next: a hold or anything else.
  for (NextInput next = TakeHoldIfNext(); next != NextInput::kHold; next = TakeHoldIfNext()) {
    if (next == NextInput::kOther) return 0;
    // Without a display every part of a press is queued at once: nothing
    // more will come.
    if (!gui::HasDisplay()) return 0;
    WaitForQueueActivity(gui::kTapAndHoldMs);
  }
  // With SHRG_RETURNCMD the caller is told only, and no notification is sent.
  if ((info->dwFlags & SHRG_RETURNCMD) != 0) return GN_CONTEXTMENU;
  POINT screen = info->ptDown;
  ClientToScreen(info->hwndClient, &screen);
  const HWND recipient = (info->dwFlags & SHRG_NOTIFYPARENT) != 0 ? GetParent(info->hwndClient) : info->hwndClient;
  // SHRG_NOTIFYPARENT on a window without a parent falls back to notifying the window itself.
  SendTapAndHold(info->hwndClient, screen, recipient != 0 ? recipient : info->hwndClient);
  return GN_CONTEXTMENU;
}
