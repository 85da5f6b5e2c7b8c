// Message boxes drawn as modal windows: a caption, the icon the flags ask
// for, the text, and a row of buttons; the box returns the pressed button.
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
#include "platform/gui/core/window.h"
#include "platform/gui/shell/dialog_internal.h"

namespace {

constexpr int kBoxWidth = 228;
constexpr int kCaptionHeight = 20;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 22;
constexpr int kMargin = 8;

struct Box {
  MessageBoxRequest request;
  std::vector<int> buttons;
  RECT text_rect;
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
  RECT client;
  GetClientRect(hwnd, &client);
  RECT caption{0, 0, client.right, kCaptionHeight};
  HBRUSH blue = CreateSolidBrush(RGB(20, 60, 160));
  FillRect(dc, &caption, blue);
  DeleteObject(blue);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_font = SelectObject(dc, box.caption_font);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT caption_text{kMargin, 0, client.right - kMargin, kCaptionHeight};
  DrawTextW(dc, box.request.caption.c_str(), static_cast<int>(box.request.caption.size()), &caption_text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  DrawIcon32(dc, kMargin, kCaptionHeight + kMargin, box.request.flags & MB_ICONMASK);
  SelectObject(dc, box.text_font);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT text = box.text_rect;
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
  box.text_font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
  box.caption_font = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");

  // Lay out: the text wraps beside the icon; the buttons sit below.
  const bool has_icon = (request.flags & MB_ICONMASK) != 0;
  const int text_left = kMargin + (has_icon ? kIconSize + kMargin : 0);
  RECT measure{text_left, 0, kBoxWidth - 2 - kMargin, 0};
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, box.text_font);
  DrawTextW(dc, request.text.c_str(), static_cast<int>(request.text.size()), &measure,
            DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  const int text_height = std::min<int>(measure.bottom - measure.top, 180);
  const int body = std::max(has_icon ? kIconSize : 0, text_height);
  box.text_rect = RECT{text_left, kCaptionHeight + kMargin, kBoxWidth - 2 - kMargin,
                       kCaptionHeight + kMargin + text_height};
  const int height = kCaptionHeight + kMargin + body + kMargin + kButtonHeight + kMargin + 2;
  const int x = (gui::kScreenWidth - kBoxWidth) / 2;
  const int y = gui::kNavBarHeight + std::max(4, (gui::kScreenHeight - gui::kNavBarHeight - gui::kMenuBarHeight - height) / 3);

  HWND owner = request.owner != 0 && IsWindow(request.owner) ? GetAncestor(request.owner, GA_ROOT) : 0;
  HWND dialog = CreateWindowExW(WS_EX_TOPMOST, WC_DIALOG, request.caption.c_str(), WS_POPUP | WS_BORDER, x, y, kBoxWidth,
                                height, owner, 0, 0, nullptr);
  if (dialog == 0) {
    DeleteObject(box.text_font);
    DeleteObject(box.caption_font);
    return DefaultButtonOf(request.flags);
  }
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&box));
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&BoxProc));
  const int count = static_cast<int>(box.buttons.size());
  const int gap = 8;
  const int row = count * kButtonWidth + (count - 1) * gap;
  int bx = (kBoxWidth - 2 - row) / 2;
  const int by = height - 2 - kMargin - kButtonHeight;
  const int default_id = DefaultButtonOf(request.flags);
  HWND default_button = 0;
  for (int id : box.buttons) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == default_id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND b = CreateWindowExW(0, WC_BUTTON, Label(id), style, bx, by, kButtonWidth, kButtonHeight, dialog,
                             static_cast<HMENU>(id), 0, nullptr);
    SendMessageW(b, WM_SETFONT, static_cast<WPARAM>(box.text_font), FALSE);
    if (id == default_id) default_button = b;
    bx += kButtonWidth + gap;
  }
  SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(default_id), 0);
  if (auto* state = gui_internal::DialogStateOf(dialog)) state->last_focus = default_button;
  const int result = static_cast<int>(gui_internal::RunModalLoop(dialog, owner));
  DeleteObject(box.text_font);
  DeleteObject(box.caption_font);
  return result;
}

}  // namespace

namespace gui_internal {

void InstallMessageBoxPresenter() { SetMessageBoxPresenter(Present); }
void SetDrawMessageBoxesWithoutDisplay(bool draw) { g_draw_without_display = draw; }

}  // namespace gui_internal
