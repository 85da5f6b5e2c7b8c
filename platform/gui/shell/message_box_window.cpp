// Message boxes drawn as modal windows: a caption, the icon the flags ask
// for, the text, and a row of buttons; the box returns the pressed button.
// The handheld's box is laid out for its narrow screen; the desktop's is a
// framed window with the caption in its title bar.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/shell/dialog.h"
#include "platform/base/message_box.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/display/screen.h"
#include "platform/gui/core/screen_input.h"
#include "platform/gui/core/window.h"
#include "platform/gui/shell/dialog_internal.h"

namespace {

// The handheld's box: a fixed width, its caption drawn inside.
constexpr int kBoxWidth = 228;
constexpr int kCaptionHeight = 20;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 22;
constexpr int kMargin = 8;

// The desktop's box: a window with a frame and caption, as wide as its
// text (up to a limit), the buttons centred in a row at the bottom.
constexpr int kDesktopMargin = 11;
constexpr int kDesktopTextGap = 12;  // from the icon to the text
constexpr int kDesktopMaxTextWidth = 360;
constexpr int kDesktopButtonWidth = 75;
constexpr int kDesktopButtonHeight = 23;
constexpr int kDesktopButtonGap = 6;
constexpr int kDesktopButtonSpace = 12;  // from the text to the buttons

// Where everything of a box goes.
struct Layout {
  RECT window{};  // screen
  DWORD style = 0;
  DWORD ex_style = 0;
  bool draws_caption = false;  // the handheld's box draws its caption itself
  POINT icon{};
  RECT text{};
  POINT first_button{};
  SIZE button{};
  int button_gap = 0;
};

struct Box {
  MessageBoxRequest request;
  std::vector<int> buttons;
  Layout layout;
  HFONT text_font = 0;
  HFONT caption_font = 0;
};

std::vector<int> ButtonsFor(UINT flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

const char16_t* Label(int id) {
  switch (id) {
    case IDOK: return u"OK";
    case IDCANCEL: return u"Cancel";
    case IDABORT: return u"Abort";
    case IDRETRY: return u"Retry";
    case IDIGNORE: return u"Ignore";
    case IDYES: return u"Yes";
    case IDNO: return u"No";
    default: return u"";
  }
}

// The icons are drawn in code: a round sign for stop, question and
// information, a triangle for the exclamation.
void DrawIcon32(HDC dc, int x, int y, UINT icon) {
  if (icon == 0) return;
  HFONT font = CreateFontW(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  COLORREF fill = RGB(0, 0, 0);
  COLORREF ink = RGB(255, 255, 255);
  const char16_t* mark = u"";
  bool triangle = false;
  switch (icon) {
    case MB_ICONHAND: fill = RGB(200, 30, 30); mark = u"\u00d7"; break;
    case MB_ICONQUESTION: fill = RGB(30, 80, 190); mark = u"?"; break;
    case MB_ICONEXCLAMATION: fill = RGB(245, 200, 20); ink = RGB(0, 0, 0); mark = u"!"; triangle = true; break;
    default: fill = RGB(30, 80, 190); mark = u"i"; break;
  }
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(60, 60, 60));
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  if (triangle) {
    POINT p[3] = {{x + 16, y + 1}, {x + 31, y + 30}, {x + 1, y + 30}};
    Polygon(dc, p, 3);
  } else {
    Ellipse(dc, x, y, x + kIconSize, y + kIconSize);
  }
  SetTextColor(dc, ink);
  RECT r{x, y + (triangle ? 5 : 0), x + kIconSize, y + kIconSize};
  DrawTextW(dc, mark, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_font);
  DeleteObject(brush);
  DeleteObject(pen);
  DeleteObject(font);
}

void PaintBox(HWND hwnd, Box& box) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_font = SelectObject(dc, box.text_font);
  if (box.layout.draws_caption) {
    SelectObject(dc, box.caption_font);
    RECT client;
    GetClientRect(hwnd, &client);
    RECT caption{0, 0, client.right, kCaptionHeight};
    HBRUSH blue = CreateSolidBrush(RGB(20, 60, 160));
    FillRect(dc, &caption, blue);
    DeleteObject(blue);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT caption_text{kMargin, 0, client.right - kMargin, kCaptionHeight};
    DrawTextW(dc, box.request.caption.c_str(), static_cast<int>(box.request.caption.size()), &caption_text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  DrawIcon32(dc, box.layout.icon.x, box.layout.icon.y, box.request.flags & MB_ICONMASK);
  SelectObject(dc, box.text_font);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT text = box.layout.text;
  DrawTextW(dc, box.request.text.c_str(), static_cast<int>(box.request.text.size()), &text,
            DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
  SelectObject(dc, old_font);
  EndPaint(hwnd, &ps);
}

INT_PTR BoxProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM /*lparam*/) {
  auto* box = reinterpret_cast<Box*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  if (box == nullptr) return FALSE;
  switch (msg) {
    case WM_PAINT:
      PaintBox(hwnd, *box);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      // Escape on a box without Cancel: OK closes it, Yes/No boxes stay.
      if (id == IDCANCEL && std::find(box->buttons.begin(), box->buttons.end(), IDCANCEL) == box->buttons.end()) {
        if (box->buttons.size() == 1) id = box->buttons.front();
        else return TRUE;
      }
      if (std::find(box->buttons.begin(), box->buttons.end(), id) != box->buttons.end()) EndDialog(hwnd, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// The height of the text wrapped into `width` pixels, and the width it
// really takes.
SIZE MeasureText(const std::u16string& text, HFONT font, int width) {
  RECT measure{0, 0, width, 0};
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, font);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure,
            DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  return SIZE{measure.right - measure.left, measure.bottom - measure.top};
}

// The handheld's box: full width but for the margins, a third of the free
// height down from the navigation bar; the text wraps beside the icon and
// the buttons sit below.
Layout LayOutHandheldBox(const Box& box) {
  Layout l;
  const bool has_icon = (box.request.flags & MB_ICONMASK) != 0;
  const int text_left = kMargin + (has_icon ? kIconSize + kMargin : 0);
  const int text_height =
      std::min<int>(MeasureText(box.request.text, box.text_font, kBoxWidth - 2 - kMargin - text_left).cy, 180);
  const int body = std::max(has_icon ? kIconSize : 0, text_height);
  l.text = RECT{text_left, kCaptionHeight + kMargin, kBoxWidth - 2 - kMargin, kCaptionHeight + kMargin + text_height};
  l.icon = POINT{kMargin, kCaptionHeight + kMargin};
  const int height = kCaptionHeight + kMargin + body + kMargin + kButtonHeight + kMargin + 2;
  const int x = (gui::kScreenWidth - kBoxWidth) / 2;
  const int y = gui::kNavBarHeight +
                std::max(4, (gui::kScreenHeight - gui::kNavBarHeight - gui::kMenuBarHeight - height) / 3);
  l.window = RECT{x, y, x + kBoxWidth, y + height};
  l.style = WS_POPUP | WS_BORDER;
  l.ex_style = WS_EX_TOPMOST;
  l.draws_caption = true;
  const int count = static_cast<int>(box.buttons.size());
  const int row = count * kButtonWidth + (count - 1) * 8;
  l.first_button = POINT{(kBoxWidth - 2 - row) / 2, height - 2 - kMargin - kButtonHeight};
  l.button = SIZE{kButtonWidth, kButtonHeight};
  l.button_gap = 8;
  return l;
}

// The desktop's box: the icon at the top left, the text beside it (centred
// against the icon when shorter), the buttons centred below; as wide as
// the text, the buttons or the caption need; centred over the owner (or
// the screen) and kept on it. A box with neither Cancel nor a single
// button has no close button: it must be answered.
Layout LayOutDesktopBox(const Box& box, HWND owner) {
  Layout l;
  const bool has_icon = (box.request.flags & MB_ICONMASK) != 0;
  const int text_left = kDesktopMargin + (has_icon ? kIconSize + kDesktopTextGap : 0);
  const SIZE text = MeasureText(box.request.text, box.text_font, kDesktopMaxTextWidth);
  const int text_height = std::min<int>(text.cy, 400);
  const int body = std::max(has_icon ? kIconSize : 0, text_height);
  const int text_top = kDesktopMargin + (body - text_height) / 2;
  l.icon = POINT{kDesktopMargin, kDesktopMargin};
  l.text = RECT{text_left, text_top, text_left + text.cx, text_top + text_height};

  const int count = static_cast<int>(box.buttons.size());
  const int row = count * kDesktopButtonWidth + (count - 1) * kDesktopButtonGap;
  const int caption = MeasureText(box.request.caption, box.text_font, kDesktopMaxTextWidth).cx + 40;
  const int width = std::max({static_cast<int>(l.text.right) + kDesktopMargin, row + 2 * kDesktopMargin, caption});
  const int buttons_top = kDesktopMargin + body + kDesktopButtonSpace;
  const int height = buttons_top + kDesktopButtonHeight + kDesktopMargin;
  l.first_button = POINT{(width - row) / 2, buttons_top};
  l.button = SIZE{kDesktopButtonWidth, kDesktopButtonHeight};
  l.button_gap = kDesktopButtonGap;

  const bool closable = count == 1 || std::find(box.buttons.begin(), box.buttons.end(), IDCANCEL) != box.buttons.end();
  l.style = WS_POPUP | WS_CAPTION | (closable ? WS_SYSMENU : 0);
  l.ex_style = WS_EX_TOPMOST | WS_EX_DLGMODALFRAME;
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, l.style, FALSE, l.ex_style);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  l.window = gui_internal::CentredOver(owner, SIZE{w, h});
  return l;
}

std::atomic<bool> g_draw_without_display{false};

int Present(const MessageBoxRequest& request) {
  if (!gui::HasDisplay() && !g_draw_without_display) {
    const int button = DefaultButtonOf(request.flags);
    std::fprintf(stderr, "[message box] %s: %s -> button %d\n", WideToUtf8(request.caption).c_str(),
                 WideToUtf8(request.text).c_str(), button);
    return button;
  }
  Box box;
  box.request = request;
  box.buttons = ButtonsFor(request.flags);
  HWND owner = request.owner != 0 && IsWindow(request.owner) ? GetAncestor(request.owner, GA_ROOT) : 0;
  if (gui::IsDesktopScreen()) {
    box.text_font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0,
                                u"MS Sans Serif");
    box.layout = LayOutDesktopBox(box, owner);
  } else {
    box.text_font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
    box.caption_font = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
    box.layout = LayOutHandheldBox(box);
  }
  const Layout& l = box.layout;
  HWND dialog = CreateWindowExW(l.ex_style, WC_DIALOG, request.caption.c_str(), l.style, l.window.left, l.window.top,
                                l.window.right - l.window.left, l.window.bottom - l.window.top, owner, 0, 0, nullptr);
  if (dialog == 0) {
    DeleteObject(box.text_font);
    if (box.caption_font != 0) DeleteObject(box.caption_font);
    return DefaultButtonOf(request.flags);
  }
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&box));
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&BoxProc));
  int bx = l.first_button.x;
  const int default_id = DefaultButtonOf(request.flags);
  HWND default_button = 0;
  for (int id : box.buttons) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == default_id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND b = CreateWindowExW(0, WC_BUTTON, Label(id), style, bx, l.first_button.y, l.button.cx, l.button.cy, dialog,
                             static_cast<HMENU>(id), 0, nullptr);
    SendMessageW(b, WM_SETFONT, static_cast<WPARAM>(box.text_font), FALSE);
    if (id == default_id) default_button = b;
    bx += l.button.cx + l.button_gap;
  }
  SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(default_id), 0);
  if (auto* state = gui_internal::DialogStateOf(dialog)) state->last_focus = default_button;
  const int result = static_cast<int>(gui_internal::RunModalLoop(dialog, owner));
  DeleteObject(box.text_font);
  if (box.caption_font != 0) DeleteObject(box.caption_font);
  return result;
}

}  // namespace

namespace gui_internal {

void InstallMessageBoxPresenter() { SetMessageBoxPresenter(Present); }
void SetDrawMessageBoxesWithoutDisplay(bool draw) { g_draw_without_display = draw; }

}  // namespace gui_internal
