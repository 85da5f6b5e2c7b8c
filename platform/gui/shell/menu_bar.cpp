// Menu bars: a window's bar of text and icon buttons along the bottom of
// the screen, built from a menu-bar definition.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/controls.h"
#include "platform/gui/gfx/image_list.h"
#include "platform/gui/core/input.h"
#include "platform/gui/shell/menu.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/shell/resources.h"
#include "platform/gui/display/screen.h"
#include "platform/gui/shell/shell.h"
#include "platform/gui/core/window.h"
#include "platform/gui/core/window_manager_services.h"

namespace {

// Fixed widths in pixels for icon buttons, separators, the menu part of the New button and the
// input-panel button pinned to the right end of the bar.
constexpr int kIconButtonWidth = 28;
constexpr int kSeparatorWidth = 8;
constexpr int kNewArrowWidth = 14;
constexpr int kSipButtonWidth = 32;

// State starts as enabled only; TB_* messages change it afterwards. Rect and arrow are in bar
// client coordinates and are set by Layout, with arrow left empty for any kind other than New.
struct Button {
  gui::MenuBarButton def;
  BYTE state = TBSTATE_ENABLED;
  RECT rect;
  RECT arrow;  // the New button's menu part
};

// Kept in the window's GWLP_USERDATA from SHCreateMenuBar until WM_NCDESTROY, which frees the
// menu, the image list, the font and the Bar itself. Pressed is the index of the button held down
// or whose drop-down is open, or -1 for none.
struct Bar {
  HWND owner = 0;
  HINSTANCE instance = 0;
  DWORD flags = 0;
  HMENU menu = 0;  // owned
  HIMAGELIST images = 0;  // owned
  std::vector<Button> buttons;
  RECT sip{};
  int pressed = -1;
  bool sip_pressed = false;
  HFONT font = 0;
  COLORREF background = 0;
};

// Gives nullptr before SHCreateMenuBar has stored the Bar and after WM_NCDESTROY has cleared it,
// which is why MenuBarProc checks for it on each message.
Bar* BarOf(HWND hwnd) { return reinterpret_cast<Bar*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

// Lays the buttons out left to right from x = 0 with no wrapping. A text button is as wide as its
// text plus 16, but at least 36 pixels: a text 40 pixels wide gives 56. A New button adds 14 for
// its menu part. Rows start at y = 1, below the border line that Paint draws.
void Layout(Bar& bar) {
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, bar.font);
  int x = 0;
  for (auto& b : bar.buttons) {
    int width = 0;
    switch (b.def.kind) {
      case gui::MenuBarButton::Kind::kText:
      case gui::MenuBarButton::Kind::kNew: {
        const std::u16string text = b.def.kind == gui::MenuBarButton::Kind::kNew && b.def.text.empty() ? u"New" : b.def.text;
        SIZE s{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
        width = std::max<int>(36, s.cx + 16);
        if (b.def.kind == gui::MenuBarButton::Kind::kNew) width += kNewArrowWidth;
        break;
      }
      case gui::MenuBarButton::Kind::kIcon: width = kIconButtonWidth; break;
      case gui::MenuBarButton::Kind::kSeparator: width = kSeparatorWidth; break;
    }
    // Separators also take up their 8 pixels of width here, although Paint and ButtonAt skip them.
    b.rect = RECT{x, 1, x + width, gui::kMenuBarHeight};
    b.arrow = b.def.kind == gui::MenuBarButton::Kind::kNew ? RECT{b.rect.right - kNewArrowWidth, 1, b.rect.right, gui::kMenuBarHeight}
                                                             : RECT{};
    x += width;
  }
  // An empty rectangle for a hidden input-panel button means PtInRect never matches it and Paint
  // skips it.
  bar.sip = (bar.flags & SHCMBF_HIDESIPBUTTON) != 0
                ? RECT{}
                : RECT{gui::kScreenWidth - kSipButtonWidth, 1, gui::kScreenWidth, gui::kMenuBarHeight};
  SelectObject(dc, old);
  DeleteDC(dc);
}

void FillSolid(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// Fills a small triangle pointing up, 6 pixels across and 3 high, with its tip at (cx, cy - 1).
void DrawTriangleUp(HDC dc, int cx, int cy, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  HPEN p = CreatePen(PS_SOLID, 1, c);
  HGDIOBJ ob = SelectObject(dc, b);
  HGDIOBJ op = SelectObject(dc, p);
  POINT pts[3] = {{cx - 3, cy + 2}, {cx + 3, cy + 2}, {cx, cy - 1}};
  Polygon(dc, pts, 3);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(b);
  DeleteObject(p);
}

// Draws a keyboard outline inset 7 pixels from the sides, with two rows of dots 3 pixels apart, a
// space bar line and a triangle above it, in white when lit and black otherwise.
void DrawKeyboardGlyph(HDC dc, const RECT& r, bool lit) {
  const COLORREF ink = lit ? RGB(255, 255, 255) : RGB(0, 0, 0);
  RECT body{r.left + 7, r.top + 9, r.right - 7, r.top + 19};
  HPEN pen = CreatePen(PS_SOLID, 1, ink);
  HGDIOBJ op = SelectObject(dc, pen);
  HGDIOBJ ob = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, body.left, body.top, body.right, body.bottom);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(pen);
  for (int row = 0; row < 2; ++row)
    for (int x = body.left + 2; x < body.right - 2; x += 3) SetPixel(dc, x, body.top + 2 + row * 3, ink);
  RECT space{body.left + 4, body.bottom - 3, body.right - 4, body.bottom - 2};
  FillSolid(dc, space, ink);
  DrawTriangleUp(dc, (r.left + r.right) / 2, r.top + 5, ink);
}

// Hidden buttons and separators are not drawn. A button is lit while it is pressed, or while its
// state has the checked or pressed bit. A disabled button's grey ink wins over the white used when
// lit.
void Paint(HWND hwnd, Bar& bar) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT all{0, 0, gui::kScreenWidth, gui::kMenuBarHeight};
  FillSolid(dc, all, (bar.flags & SHCMBF_COLORBK) != 0 ? bar.background : RGB(222, 229, 242));
  RECT top{0, 0, gui::kScreenWidth, 1};
  FillSolid(dc, top, RGB(110, 120, 140));
  HGDIOBJ old_font = SelectObject(dc, bar.font);
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < bar.buttons.size(); ++i) {
    const Button& b = bar.buttons[i];
    if ((b.state & TBSTATE_HIDDEN) != 0 || b.def.kind == gui::MenuBarButton::Kind::kSeparator) continue;
    const bool enabled = (b.state & TBSTATE_ENABLED) != 0;
    const bool lit = static_cast<int>(i) == bar.pressed || (b.state & (TBSTATE_CHECKED | TBSTATE_PRESSED)) != 0;
    if (lit) FillSolid(dc, b.rect, RGB(40, 70, 150));
    const COLORREF ink = !enabled ? RGB(140, 140, 140) : lit ? RGB(255, 255, 255) : RGB(0, 0, 0);
    SetTextColor(dc, ink);
    switch (b.def.kind) {
      case gui::MenuBarButton::Kind::kText: {
        RECT r = b.rect;
        DrawTextW(dc, b.def.text.c_str(), static_cast<int>(b.def.text.size()), &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        break;
      }
      case gui::MenuBarButton::Kind::kNew: {
        RECT r{b.rect.left, b.rect.top, b.arrow.left, b.rect.bottom};
        const std::u16string text = b.def.text.empty() ? u"New" : b.def.text;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        RECT line{b.arrow.left, b.arrow.top + 5, b.arrow.left + 1, b.arrow.bottom - 5};
        FillSolid(dc, line, RGB(120, 130, 150));
        DrawTriangleUp(dc, (b.arrow.left + b.arrow.right) / 2, (b.arrow.top + b.arrow.bottom) / 2, ink);
        break;
      }
      case gui::MenuBarButton::Kind::kIcon:
        if (bar.images != 0) {
          int cx = 16, cy = 16;
          ImageList_GetIconSize(bar.images, &cx, &cy);
          // The icon is centred in the button using the image list's own icon size, with 16 by 16
          // kept if that call fails. Disabled icons are drawn blended.
          const int x = (b.rect.left + b.rect.right - cx) / 2;
          const int y = (b.rect.top + b.rect.bottom - cy) / 2;
          ImageList_Draw(bar.images, b.def.image, dc, x, y, enabled ? ILD_TRANSPARENT : ILD_BLEND50);
        }
        break;
      case gui::MenuBarButton::Kind::kSeparator:
        break;
    }
  }
  if (!IsRectEmpty(&bar.sip)) {
    if (bar.sip_pressed) FillSolid(dc, bar.sip, RGB(40, 70, 150));
    DrawKeyboardGlyph(dc, bar.sip, bar.sip_pressed);
  }
  SelectObject(dc, old_font);
  EndPaint(hwnd, &ps);
}

// Uses the same skipping as Paint, so a tap on a hidden button or a separator finds no button and
// gives -1.
int ButtonAt(const Bar& bar, POINT p) {
  for (size_t i = 0; i < bar.buttons.size(); ++i) {
    const Button& b = bar.buttons[i];
    if ((b.state & TBSTATE_HIDDEN) != 0 || b.def.kind == gui::MenuBarButton::Kind::kSeparator) continue;
    if (PtInRect(&b.rect, p)) return static_cast<int>(i);
  }
  return -1;
}

// Returns the first button with the command, ignoring separators, so with repeated commands only
// the first one is ever changed or queried.
Button* ByCommand(Bar& bar, UINT command) {
  for (auto& b : bar.buttons)
    if (b.def.command == command && b.def.kind != gui::MenuBarButton::Kind::kSeparator) return &b;
  return nullptr;
}

// A negative submenu index means the button has no drop-down. Otherwise the drop-down is the
// sub-menu of the bar's menu at that position.
HMENU DropDownOf(const Bar& bar, const Button& b) {
  if (bar.menu == 0 || b.def.submenu < 0) return 0;
  return GetSubMenu(bar.menu, b.def.submenu);
}

// The menu's bottom is aligned with the bar's top, so it opens upward over the screen and the
// button's screen rectangle is kept uncovered. Without TPM_RETURNCMD, a picked item is posted to
// the owner as WM_COMMAND. The nested loop can destroy the bar, and with it this Bar, so the state
// is reset only while the window still exists.
void TrackDropDown(HWND hwnd, Bar& bar, int index, HMENU menu) {
  bar.pressed = index;
  InvalidateRect(hwnd, nullptr, FALSE);
  RECT button = bar.buttons[static_cast<size_t>(index)].rect;
  MapWindowPoints(hwnd, 0, reinterpret_cast<POINT*>(&button), 2);
  TPMPARAMS params;
  params.rcExclude = button;
  RECT bar_rect;
  GetWindowRect(hwnd, &bar_rect);
  TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_BOTTOMALIGN, button.left, bar_rect.top, bar.owner, &params);
  if (IsWindow(hwnd)) {
    bar.pressed = -1;
    InvalidateRect(hwnd, nullptr, FALSE);
  }
}

// The owner fills the empty popup in answer to NMN_GETAPPREGKEY. The popup is tracked only if the
// owner added items to it. NMN_NEWMENUDESTROY is sent whether or not the menu was shown, and then
// the popup is destroyed.
void OfferNewMenu(HWND hwnd, Bar& bar, int index) {
  NMNEWMENU nm;
  nm.hMenu = CreatePopupMenu();
  nm.hdr.hwndFrom = hwnd;
  nm.hdr.idFrom = IDM_SHAREDNEW;
  nm.hdr.code = NMN_GETAPPREGKEY;
  SendMessageW(bar.owner, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
  if (IsWindow(hwnd) && GetMenuItemCount(nm.hMenu) > 0) TrackDropDown(hwnd, bar, index, nm.hMenu);
  nm.hdr.code = NMN_NEWMENUDESTROY;
  if (IsWindow(bar.owner)) SendMessageW(bar.owner, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
  DestroyMenu(nm.hMenu);
}

// The input-panel button is tested first. A disabled button ignores the tap. Drop-downs open on
// the press itself; any other button is only pressed and captured, and acts later in OnUp.
void OnDown(HWND hwnd, Bar& bar, POINT p) {
  if (PtInRect(&bar.sip, p)) {
    bar.sip_pressed = true;
    InvalidateRect(hwnd, &bar.sip, FALSE);
    SetCapture(hwnd);
    return;
  }
  const int index = ButtonAt(bar, p);
  if (index < 0) return;
  Button& b = bar.buttons[static_cast<size_t>(index)];
  if ((b.state & TBSTATE_ENABLED) == 0) return;
  // Drop-downs open at once, as the user touches them.
  if (b.def.kind == gui::MenuBarButton::Kind::kNew && PtInRect(&b.arrow, p)) {
    OfferNewMenu(hwnd, bar, index);
    return;
  }
  if (HMENU menu = DropDownOf(bar, b)) {
    TrackDropDown(hwnd, bar, index, menu);
    return;
  }
  bar.pressed = index;
  InvalidateRect(hwnd, &b.rect, FALSE);
  SetCapture(hwnd);
}

// The input-panel button toggles the panel from its current SIPF_ON state, and only when the
// stylus is lifted over that button. A normal button acts only when released inside its rectangle:
// a check button flips TBSTATE_CHECKED, then the owner gets WM_COMMAND with BN_CLICKED and the bar
// as lParam, with the New button sending IDM_SHAREDNEW instead of its own command.
void OnUp(HWND hwnd, Bar& bar, POINT p) {
  if (GetCapture() == hwnd) ReleaseCapture();
  if (bar.sip_pressed) {
    bar.sip_pressed = false;
    InvalidateRect(hwnd, &bar.sip, FALSE);
    if (PtInRect(&bar.sip, p)) {
      SIPINFO info;
      SipGetInfo(&info);
      SipShowIM((info.fdwFlags & SIPF_ON) != 0 ? SIPF_OFF : SIPF_ON);
    }
    return;
  }
  const int index = bar.pressed;
  bar.pressed = -1;
  if (index < 0) return;
  Button& b = bar.buttons[static_cast<size_t>(index)];
  InvalidateRect(hwnd, &b.rect, FALSE);
  if (!PtInRect(&b.rect, p)) return;
  if (b.def.check) b.state ^= TBSTATE_CHECKED;
  const UINT command = b.def.kind == gui::MenuBarButton::Kind::kNew ? IDM_SHAREDNEW : b.def.command;
  SendMessageW(bar.owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(command), BN_CLICKED), static_cast<LPARAM>(hwnd));
}

// Sets or clears the mask bits on the first button with the command, then redraws the whole bar.
// Returns FALSE when no button has that command.
LRESULT SetState(HWND hwnd, Bar& bar, UINT command, BYTE mask, bool on) {
  Button* b = ByCommand(bar, command);
  if (b == nullptr) return FALSE;
  b->state = on ? (b->state | mask) : (b->state & ~mask);
  InvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
}

LRESULT MenuBarProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  Bar* bar = BarOf(hwnd);
  switch (msg) {
    case WM_PAINT:
      if (bar != nullptr) {
        Paint(hwnd, *bar);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (bar != nullptr) OnDown(hwnd, *bar, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      return 0;
    case WM_LBUTTONUP:
      if (bar != nullptr) OnUp(hwnd, *bar, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      return 0;
    case SHCMBM_GETMENU:
      return bar != nullptr ? static_cast<LRESULT>(bar->menu) : 0;
    // Unlike the TB_* messages, which take the command in wParam, this message takes it in lParam.
    case SHCMBM_GETSUBMENU: {
      if (bar == nullptr) return 0;
      Button* b = ByCommand(*bar, static_cast<UINT>(lparam));
      return b != nullptr ? static_cast<LRESULT>(DropDownOf(*bar, *b)) : 0;
    }
    case TB_ENABLEBUTTON:
      return bar != nullptr ? SetState(hwnd, *bar, static_cast<UINT>(wparam), TBSTATE_ENABLED, lparam != 0) : FALSE;
    case TB_CHECKBUTTON:
      return bar != nullptr ? SetState(hwnd, *bar, static_cast<UINT>(wparam), TBSTATE_CHECKED, lparam != 0) : FALSE;
    case TB_PRESSBUTTON:
      return bar != nullptr ? SetState(hwnd, *bar, static_cast<UINT>(wparam), TBSTATE_PRESSED, lparam != 0) : FALSE;
    case TB_ISBUTTONCHECKED: {
      Button* b = bar != nullptr ? ByCommand(*bar, static_cast<UINT>(wparam)) : nullptr;
      return b != nullptr && (b->state & TBSTATE_CHECKED) != 0 ? TRUE : FALSE;
    }
    case TB_GETSTATE: {
      Button* b = bar != nullptr ? ByCommand(*bar, static_cast<UINT>(wparam)) : nullptr;
      // An unknown command gives -1, so callers can tell it apart from a state with no bits set.
      return b != nullptr ? b->state : -1;
    }
    case TB_SETSTATE: {
      Button* b = bar != nullptr ? ByCommand(*bar, static_cast<UINT>(wparam)) : nullptr;
      if (b == nullptr) return FALSE;
      // Only the low 8 bits of lParam survive the cast to BYTE: 0x0104 becomes 0x04.
      b->state = static_cast<BYTE>(LOWORD(static_cast<std::uintptr_t>(lparam)));
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    // Clearing the user data after the delete means that any later message finds no Bar.
    case WM_NCDESTROY:
      if (bar != nullptr) {
        if (bar->menu != 0) DestroyMenu(bar->menu);
        if (bar->images != 0) ImageList_Destroy(bar->images);
        if (bar->font != 0) DeleteObject(bar->font);
        delete bar;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace

namespace gui_internal {
LRESULT MenuBarClassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return MenuBarProc(hwnd, msg, wparam, lparam);
}
}  // namespace gui_internal

// Fails for a dead parent, or when the bar is not SHCMBF_EMPTYBAR and its template is not found.
// An empty bar has no buttons, menu or images, but may still have the input-panel button.
BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
  if (info == nullptr || !IsWindow(info->hwndParent)) return FALSE;
  const gui::MenuBarTemplate* tmpl = nullptr;
  if ((info->dwFlags & SHCMBF_EMPTYBAR) == 0) {
    tmpl = gui::FindMenuBarResource(info->hInstRes, MAKEINTRESOURCEW(info->nToolBarId));
    if (tmpl == nullptr) return FALSE;
  }
  // One bar per window: a new one replaces the old.
  if (HWND old = SHFindMenuBar(info->hwndParent)) DestroyWindow(old);
  auto bar = std::make_unique<Bar>();
  // Commands and notifications go to the parent's top-level window rather than to the parent
  // itself.
  bar->owner = GetAncestor(info->hwndParent, GA_ROOT);
  bar->instance = info->hInstRes;
  bar->flags = info->dwFlags;
  bar->background = info->clrBk;
  bar->font = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
  if (tmpl != nullptr) {
    for (const auto& def : tmpl->buttons) {
      Button b;
      b.def = def;
      bar->buttons.push_back(b);
    }
    if (tmpl->menu_id != 0) bar->menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(tmpl->menu_id));
    // The bitmap is cut into cBmpImages images of equal width: a strip 160 pixels wide with 10
    // images gives images 16 pixels wide. The bitmap is deleted once it has been added to the
    // list.
    if (info->nBmpId != 0 && info->cBmpImages > 0) {
      HBITMAP bmp = LoadBitmapW(info->hInstRes, MAKEINTRESOURCEW(static_cast<UINT>(info->nBmpId)));
      BITMAP bm{};
      if (bmp != 0 && GetObjectW(bmp, sizeof bm, &bm) != 0) {
        bar->images = ImageList_Create(bm.bmWidth / info->cBmpImages, bm.bmHeight, ILC_COLOR32, info->cBmpImages, 0);
        ImageList_Add(bar->images, bmp, 0);
      }
      if (bmp != 0) DeleteObject(bmp);
    }
  }
  // Layout runs before the window exists, because it measures with a memory DC and the bar's own
  // font.
  Layout(*bar);
  const bool hidden = (info->dwFlags & SHCMBF_HIDDEN) != 0;
  HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, WC_MENUBAR, u"", WS_POPUP, 0, gui::kScreenHeight - gui::kMenuBarHeight,
                              gui::kScreenWidth, gui::kMenuBarHeight, bar->owner, 0, info->hInstRes, nullptr);
  // On failure the Bar has not yet been handed to the window, so its owned menu, images and font
  // are freed here, and the unique_ptr frees the Bar.
  if (hwnd == 0) {
    if (bar->menu != 0) DestroyMenu(bar->menu);
    if (bar->images != 0) ImageList_Destroy(bar->images);
    DeleteObject(bar->font);
    return FALSE;
  }
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bar.release()));
  gui_internal::SetFollowsOwner(hwnd);
  // SW_SHOWNA shows the bar without activating it, so the owner keeps activation.
  if (!hidden) ShowWindow(hwnd, SW_SHOWNA);
  info->hwndMB = hwnd;
  return TRUE;
}

// Finds the bar through the follower link that SHCreateMenuBar sets up with SetFollowsOwner,
// matched by the menu-bar class.
HWND SHFindMenuBar(HWND hwnd) { return gui_internal::FindOwnedFollower(hwnd, WC_MENUBAR); }
