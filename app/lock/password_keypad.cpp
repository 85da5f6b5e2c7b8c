#include "app/lock/password_keypad.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/lock/keypad_template.h"
#include "app/resources/resource_ids.h"
#include "platform/base/geometry.h"
#include "platform/base/message_box.h"
#include "platform/gui/core/window.h"
#include "ui/dialog_route.h"

namespace {

constexpr int kKeyFontPixels = 15;
constexpr int kPromptFontPixels = 11;
constexpr COLORREF kPromptColour = RGB(0, 0, 255);

HFONT BoldFont(int pixels) {
  return CreateFontW(-pixels, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
}

UINT PromptString(PasswordKeypad::Mode mode) {
  switch (mode) {
    case PasswordKeypad::kNew:
      return res::kStrNewPassword;
    case PasswordKeypad::kReEnter:
      return res::kStrReEnterPassword;
    case PasswordKeypad::kEnter:
      break;
  }
  return res::kStrEnterPassword;
}

void Place(HWND item, const RECT& r) {
  if (item != 0) MoveWindow(item, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

}  // namespace

PasswordKeypad::PasswordKeypad(HINSTANCE module, Mode mode, KeypadEntries entries)
    : module_(module), mode_(mode), entries_(entries) {}

PasswordKeypad::~PasswordKeypad() {
  // The window first, while the controls can still be told of the fonts.
  if (Exists()) DestroyWindow(window_);
  ReleaseFonts();
}

INT_PTR PasswordKeypad::Show(HINSTANCE module, HWND owner, Mode mode, KeypadEntries entries) {
  PasswordKeypad keypad(module, mode, entries);
  keypad.Target().Empty();
  InitBlock init{&keypad, nullptr};
  return DialogRoute<PasswordKeypad>::Run(module, res::kKeypadTemplate, owner, &init);
}

WString& PasswordKeypad::Target() const { return mode_ == kReEnter ? *entries_.second : *entries_.first; }

BOOL PasswordKeypad::OnInitDialog(void* /*data*/) {
  WString prompt;
  prompt.LoadResource(module_, PromptString(mode_));
  SetItemText(res::kKeypadPrompt, prompt.CStr());

  key_font_ = BoldFont(kKeyFontPixels);
  prompt_font_ = BoldFont(kPromptFontPixels);
  for (int id = res::kKeypadFirstDigit; id <= res::kKeypadClear; ++id) {
    SendMessageW(GetItem(id), WM_SETFONT, static_cast<WPARAM>(key_font_), FALSE);
  }
  SendMessageW(GetItem(res::kKeypadEntry), WM_SETFONT, static_cast<WPARAM>(key_font_), FALSE);
  SendMessageW(GetItem(res::kKeypadPrompt), WM_SETFONT, static_cast<WPARAM>(prompt_font_), FALSE);

  entry_.Empty();
  ShowEntry();
  RECT client{};
  GetClientRect(&client);
  OnSize(client.right - client.left, client.bottom - client.top);
  return TRUE;
}

// The prompt across the top, the entry field under it, then four rows of
// keys in three columns ("0" spanning the first two of the last row). Keys
// shrink when the input panel takes part of the screen.
BOOL PasswordKeypad::OnSize(int width, int height) {
  constexpr int kGap = 8;
  constexpr int kKeysTop = 70;
  const int margin = width / 12;
  const int column = std::max(1, (width - 2 * margin - 2 * kGap) / 3);
  const int row = std::clamp((height - kKeysTop - 12 - 3 * kGap) / 4, 1, 44);

  Place(GetItem(res::kKeypadPrompt), RECT{4, 10, width - 4, 28});
  Place(GetItem(res::kKeypadEntry), RECT{margin + column / 2, 34, width - margin - column / 2, 60});
  for (int i = 0; i < 9; ++i) {
    const int x = margin + (i % 3) * (column + kGap);
    const int y = kKeysTop + (i / 3) * (row + kGap);
    Place(GetItem(res::kKeypadFirstDigit + i), RECT{x, y, x + column, y + row});
  }
  const int last = kKeysTop + 3 * (row + kGap);
  Place(GetItem(res::kKeypadZero), RECT{margin, last, margin + 2 * column + kGap, last + row});
  const int c = margin + 2 * (column + kGap);
  Place(GetItem(res::kKeypadClear), RECT{c, last, c + column, last + row});
  return TRUE;
}

BOOL PasswordKeypad::OnCommand(WORD code, WORD id, HWND /*control*/) {
  if (id >= res::kKeypadFirstDigit && id <= res::kKeypadZero) {
    if (code != BN_CLICKED) return FALSE;
    const WCHAR digit[2] = {id == res::kKeypadZero ? u'0' : static_cast<WCHAR>(u'1' + (id - res::kKeypadFirstDigit)),
                            0};
    entry_.Append(digit);
    ShowEntry();
    return TRUE;
  }
  switch (id) {
    case res::kKeypadClear:
      if (code != BN_CLICKED) return FALSE;
      entry_.Empty();
      ShowEntry();
      return TRUE;
    case IDOK:
      Target().Assign(entry_.CStr());
      EndOk();
      return TRUE;
    case IDCANCEL:
      return TRUE;  // the keypad closes only through OK
    default:
      return FALSE;
  }
}

void PasswordKeypad::OnDestroy() { ReleaseFonts(); }

BOOL PasswordKeypad::OnOtherMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_CTLCOLORSTATIC || static_cast<HWND>(lparam) != GetItem(res::kKeypadPrompt)) return FALSE;
  // Blue text straight onto what the dialog fills its background with. The
  // read-only entry field asks the same message and keeps its own colours.
  const auto dc = static_cast<HDC>(wparam);
  const auto background = static_cast<HBRUSH>(Send(WM_CTLCOLORDLG, wparam, static_cast<LPARAM>(window_)));
  SetTextColor(dc, kPromptColour);
  SetBkMode(dc, TRANSPARENT);
  // The dialog manager hands this value back as the brush; brush ids have
  // the top bit clear, so they pass through BOOL unchanged.
  return static_cast<BOOL>(background);
}

void PasswordKeypad::ShowEntry() {
  // Length() is -1 for an empty string: count the characters instead.
  const std::u16string masked(std::u16string_view(entry_.CStr()).size(), u'X');
  SetItemText(res::kKeypadEntry, masked.c_str());
}

void PasswordKeypad::ReleaseFonts() {
  for (HFONT* font : {&key_font_, &prompt_font_}) {
    if (*font != 0) DeleteObject(*font);
    *font = 0;
  }
}
