// The input panel: an on-screen keyboard 80 pixels high above the menu
// bar. A tapped key types into the focus window exactly as a typed key
// would (it never takes the focus itself).
#include <string>
#include <vector>

#include "platform/gui/core/input.h"
#include "platform/gui/display/paint.h"
#include "platform/gui/display/screen.h"
#include "platform/gui/shell/shell.h"
#include "platform/gui/core/window.h"

namespace {

// Class name shared by the registration in CreateInputPanelWindow and the window it creates there,
// so both must use this same string.
constexpr const char16_t* kInputPanelClass = u"SipWindow";
// Height of each of the five key rows in pixels; five rows of 16 give the panel its 80 pixels.
constexpr int kRowHeight = 16;

// A key with kNone types its own character; each other value stands for an action that TypeKey
// performs instead of typing a character.
enum class Special { kNone, kBack, kTab, kEnter, kShift, kCaps, kSpace, kLeft, kRight };

// Width is in pixels (16 unless set otherwise) and rect is filled in by AddRow. The label is drawn
// only for special keys, since a character key shows its normal or shifted character.
struct Key {
  std::u16string label;
  char16_t normal = 0;
  char16_t shifted = 0;
  Special special = Special::kNone;
  int width = 16;
  RECT rect;
};

// State shared by every panel window. Shift is cleared by the next character typed, while caps
// stays set until its key is tapped again. Pressed is the index of the key held down, or -1 for
// none.
struct Panel {
  std::vector<Key> keys;
  bool shift = false;
  bool caps = false;
  int pressed = -1;
};

// Each row starts at x = 0 in its own 16-pixel band, and each key starts where the one before it
// ends. In row 1, for example, Tab spans 0..24 and q spans 24..40. A key with an empty label gets
// its normal character as its label.
void AddRow(Panel& p, int row, std::vector<Key> keys) {
  int x = 0;
  for (auto& k : keys) {
    k.rect = RECT{x, row * kRowHeight, x + k.width, (row + 1) * kRowHeight};
    x += k.width;
    if (k.label.empty()) k.label = std::u16string(1, k.normal);
    p.keys.push_back(std::move(k));
  }
}

// Pairs normal[i] with shifted[i] into one 16-pixel key per character, so the caller gives two
// strings of the same length.
std::vector<Key> Letters(std::u16string_view normal, std::u16string_view shifted) {
  std::vector<Key> keys;
  for (size_t i = 0; i < normal.size(); ++i) {
    Key k;
    k.normal = normal[i];
    k.shifted = shifted[i];
    keys.push_back(k);
  }
  return keys;
}

Key SpecialKey(const char16_t* label, Special s, int width) {
  Key k;
  k.label = label;
  k.special = s;
  k.width = width;
  return k;
}

// Built on first use and kept for the life of the process. Every row adds up to 240 pixels: row 0
// is twelve 16-pixel keys (192) plus a 48-pixel back key, and row 4 is 24 + 24 + 144 + 24 + 24.
Panel& ThePanel() {
  static Panel* panel = [] {
    auto* p = new Panel();
    auto r0 = Letters(u"1234567890-=", u"!@#$%^&*()_+");
    r0.push_back(SpecialKey(u"\u2190", Special::kBack, 48));
    AddRow(*p, 0, r0);
    std::vector<Key> r1{SpecialKey(u"Tab", Special::kTab, 24)};
    for (auto& k : Letters(u"qwertyuiop[]", u"QWERTYUIOP{}")) r1.push_back(k);
    Key backslash;
    backslash.normal = u'\\';
    backslash.shifted = u'|';
    backslash.width = 24;
    r1.push_back(backslash);
    AddRow(*p, 1, r1);
    std::vector<Key> r2{SpecialKey(u"CAP", Special::kCaps, 28)};
    for (auto& k : Letters(u"asdfghjkl;'", u"ASDFGHJKL:\"")) r2.push_back(k);
    r2.push_back(SpecialKey(u"\u21b5", Special::kEnter, 36));
    AddRow(*p, 2, r2);
    std::vector<Key> r3{SpecialKey(u"Shift", Special::kShift, 36)};
    for (auto& k : Letters(u"zxcvbnm,./", u"ZXCVBNM<>?")) r3.push_back(k);
    r3.push_back(SpecialKey(u"Shift", Special::kShift, 44));
    AddRow(*p, 3, r3);
    std::vector<Key> r4;
    // These two bottom-row character keys are widened to 24 pixels so that the row still totals
    // 240 pixels next to the 144-pixel space key.
    for (auto& k : Letters(u"`@", u"~@")) {
      k.width = 24;
      r4.push_back(k);
    }
    r4.push_back(SpecialKey(u"", Special::kSpace, 144));
    r4.push_back(SpecialKey(u"\u2039", Special::kLeft, 24));
    r4.push_back(SpecialKey(u"\u203a", Special::kRight, 24));
    AddRow(*p, 4, r4);
    return p;
  }();
  return *panel;
}

// Created on the first paint and kept from then on. Paint selects it and puts the old font back
// but never deletes it. A height of -10 asks for characters 10 pixels high.
HFONT KeyFont() {
  static HFONT font = CreateFontW(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, u"Tahoma");
  return font;
}

// Shift and caps cancel each other out. With caps on, a tap on Shift gives a lowercase q, while
// either one alone gives Q.
bool Upper(const Panel& p) { return p.shift != p.caps; }

// Redraws the whole panel whatever the invalid area is, creating and deleting a brush for each
// key.
void Paint(HWND hwnd) {
  Panel& p = ThePanel();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT all{0, 0, gui::kScreenWidth, gui::kInputPanelHeight};
  HBRUSH back = CreateSolidBrush(RGB(198, 204, 216));
  FillRect(dc, &all, back);
  DeleteObject(back);
  HGDIOBJ old_font = SelectObject(dc, KeyFont());
  SetBkMode(dc, TRANSPARENT);
  HPEN border = CreatePen(PS_SOLID, 1, RGB(120, 128, 144));
  HGDIOBJ old_pen = SelectObject(dc, border);
  for (size_t i = 0; i < p.keys.size(); ++i) {
    const Key& k = p.keys[i];
    // A key is drawn lit while it is held down. Both Shift keys also light while shift is set,
    // because both carry kShift.
    const bool lit = static_cast<int>(i) == p.pressed || (k.special == Special::kShift && p.shift) ||
                     (k.special == Special::kCaps && p.caps);
    HBRUSH face = CreateSolidBrush(lit ? RGB(40, 70, 150) : RGB(250, 250, 252));
    HGDIOBJ old_brush = SelectObject(dc, face);
    RoundRect(dc, k.rect.left + 1, k.rect.top + 1, k.rect.right - 1, k.rect.bottom - 1, 4, 4);
    SelectObject(dc, old_brush);
    DeleteObject(face);
    std::u16string label = k.label;
    // For character keys the stored label is replaced here, so the face always matches what a tap
    // would type.
    if (k.special == Special::kNone) label = std::u16string(1, Upper(p) ? k.shifted : k.normal);
    SetTextColor(dc, lit ? RGB(255, 255, 255) : RGB(0, 0, 0));
    RECT r = k.rect;
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc, old_pen);
  DeleteObject(border);
  SelectObject(dc, old_font);
  EndPaint(hwnd, &ps);
}

// Returns the first key whose rectangle holds pt. The rectangles never overlap, and a point
// outside every key (for example right of the 240 pixels the rows span) gives -1.
int KeyAt(const Panel& p, POINT pt) {
  for (size_t i = 0; i < p.keys.size(); ++i)
    if (PtInRect(&p.keys[i].rect, pt)) return static_cast<int>(i);
  return -1;
}

// Characters go to the focus window as kChar input, while Back, Tab, Enter and the arrows go as a
// key-down followed by a key-up of their virtual key. Shift and Caps change only the panel's own
// state and force a redraw.
void TypeKey(HWND hwnd, Panel& p, const Key& k) {
  using gui::InjectInput;
  using gui::InputKind;
  auto key = [](UINT vk) {
    InjectInput(InputKind::kKeyDown, POINT{}, vk);
    InjectInput(InputKind::kKeyUp, POINT{}, vk);
  };
  switch (k.special) {
    case Special::kNone:
      InjectInput(InputKind::kChar, POINT{}, Upper(p) ? k.shifted : k.normal);
      // Shift covers exactly one character: it is dropped after the first character typed, and the
      // panel is redrawn so that the keys show lowercase again. Space does not clear it.
      if (p.shift) {
        p.shift = false;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      break;
    case Special::kSpace: InjectInput(InputKind::kChar, POINT{}, u' '); break;
    case Special::kBack: key(VK_BACK); break;
    case Special::kTab: key(VK_TAB); break;
    case Special::kEnter: key(VK_RETURN); break;
    case Special::kLeft: key(VK_LEFT); break;
    case Special::kRight: key(VK_RIGHT); break;
    case Special::kShift:
      p.shift = !p.shift;
      InvalidateRect(hwnd, nullptr, FALSE);
      break;
    case Special::kCaps:
      p.caps = !p.caps;
      InvalidateRect(hwnd, nullptr, FALSE);
      break;
  }
}

LRESULT InputPanelProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  Panel& p = ThePanel();
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    // The class has CS_DBLCLKS, so a second quick tap arrives as WM_LBUTTONDBLCLK. Treating that
    // message as a press makes each tap type.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int key = KeyAt(p, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      if (key >= 0) {
        p.pressed = key;
        InvalidateRect(hwnd, &p.keys[static_cast<size_t>(key)].rect, FALSE);
        // Capture makes the button-up come back to the panel even when the stylus is lifted
        // outside it, so that pressed is always reset.
        SetCapture(hwnd);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      const int pressed = p.pressed;
      p.pressed = -1;
      if (GetCapture() == hwnd) ReleaseCapture();
      if (pressed < 0) return 0;
      InvalidateRect(hwnd, &p.keys[static_cast<size_t>(pressed)].rect, FALSE);
      const int key = KeyAt(p, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      // A key types only when the stylus is lifted over the same key it went down on. Sliding off
      // the key cancels the tap.
      if (key == pressed) TypeKey(hwnd, p, p.keys[static_cast<size_t>(key)]);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace

namespace gui_internal {

// The class is registered once, through the static initializer. The window spans the full screen
// width and sits directly above the menu bar: its top is the screen height minus the menu bar
// height minus the panel height.
HWND CreateInputPanelWindow() {
  static bool registered = [] {
    WNDCLASSW wc;
    wc.lpszClassName = kInputPanelClass;
    wc.lpfnWndProc = InputPanelProc;
    wc.style = CS_DBLCLKS;
    RegisterClassW(&wc);
    return true;
  }();
  (void)registered;
  const int top = gui::kScreenHeight - gui::kMenuBarHeight - gui::kInputPanelHeight;
  return CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kInputPanelClass, u"", WS_POPUP, 0, top,
                         gui::kScreenWidth, gui::kInputPanelHeight, 0, 0, 0, nullptr);
}

}  // namespace gui_internal
