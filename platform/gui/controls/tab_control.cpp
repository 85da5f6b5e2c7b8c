// The tab strip: one row of tabs along the top of the control, or along
// its bottom with TCS_BOTTOM. A tap on another tab asks the parent first
// (TCN_SELCHANGING; TRUE keeps the current tab), then selects it and
// reports TCN_SELCHANGE. TCM_SETCURSEL selects without asking or telling;
// TCM_SETCURFOCUS selects as a tap does.
//
// Tabs are as wide as their text plus padding (TCS_FIXEDWIDTH: all as wide
// as TCM_SETITEMSIZE says) and as high as the font plus padding. With
// TCS_OWNERDRAWFIXED the parent draws each tab's face (WM_DRAWITEM,
// ODT_TAB, ODS_SELECTED for the current tab) inside the frame the control
// draws. The strip takes the focus on a tap only with
// TCS_FOCUSONBUTTONDOWN, never with TCS_FOCUSNEVER.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/controls/commctrl.h"
#include "platform/gui/controls/common_controls_internal.h"
#include "platform/gui/controls/control_events.h"
#include "platform/gui/controls/controls_internal.h"
#include "platform/gui/core/input.h"
#include "platform/gui/display/paint.h"

namespace gui_internal {
namespace {

constexpr int kPadX = 6;
constexpr int kPadY = 3;
// The current tab is this much taller than the others, on the side facing the display area.
constexpr int kSelectedRaise = 2;

struct Tab {
  std::u16string text;
  LPARAM data = 0;
  // Stored and returned through TCITEMW, but not used for drawing here.
  int image = -1;
};

struct TabState {
  HFONT font = 0;
  std::vector<Tab> tabs;
  // -1 means no tab is selected. A tab list with no tabs always has -1, and a non-empty one can
  // reach it through TCM_DELETEITEM.
  int current = -1;
  int fixed_width = 0;
  // 0 means not set: the width then comes from the text and the height from the font.
  int fixed_height = 0;
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
bool Bottom(HWND hwnd) { return (StyleOf(hwnd) & TCS_BOTTOM) != 0; }
int Count(const TabState& s) { return static_cast<int>(s.tabs.size()); }
bool Valid(const TabState& s, int i) { return i >= 0 && i < Count(s); }

SIZE TextSize(const TabState& s, const std::u16string& text) {
  // Measures with a memory DC and the control's font, so no window DC is needed. The height is the
  // font's line height, not the height of the measured text.
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  size.cy = tm.tmHeight;
  SelectObject(dc, old);
  DeleteDC(dc);
  return size;
}

int TabHeight(const TabState& s) {
  if (s.fixed_height > 0) return s.fixed_height;
  // A font 13 pixels high gives 13 + 6 + 2 = 21.
  return static_cast<int>(TextSize(s, u"Ag").cy) + 2 * kPadY + kSelectedRaise;
}

int TabWidth(HWND hwnd, const TabState& s, int index) {
  // TCM_SETITEMSIZE alone does not make the tabs equal. TCS_FIXEDWIDTH is also needed.
  if ((StyleOf(hwnd) & TCS_FIXEDWIDTH) != 0 && s.fixed_width > 0) return s.fixed_width;
  return static_cast<int>(TextSize(s, s.tabs[static_cast<size_t>(index)].text).cx) + 2 * kPadX;
}

// The rectangle of tab `index` (unselected; the current tab is drawn
// kSelectedRaise pixels taller towards the display area).
RECT TabRect(HWND hwnd, const TabState& s, int index) {
  // Tabs are packed from x = 0 with no gaps. Each call measures the text of every earlier tab
  // again. With a 21-pixel strip along the top, a plain tab spans y 0..19 and the current one
  // 0..21.
  RECT client;
  GetClientRect(hwnd, &client);
  int x = 0;
  for (int i = 0; i < index; ++i) x += TabWidth(hwnd, s, i);
  const int h = TabHeight(s);
  const int top = Bottom(hwnd) ? std::max(0, static_cast<int>(client.bottom) - h) : 0;
  RECT r{x, top, x + TabWidth(hwnd, s, index), top + h};
  if (Bottom(hwnd)) r.top += kSelectedRaise;
  else r.bottom -= kSelectedRaise;
  return r;
}

int TabAt(HWND hwnd, const TabState& s, POINT p) {
  for (int i = 0; i < Count(s); ++i) {
    RECT r = TabRect(hwnd, s, i);
    // The taller current tab is hit-tested at its drawn size, so its extra pixels belong to it.
    if (i == s.current) {
      if (Bottom(hwnd)) r.top -= kSelectedRaise;
      else r.bottom += kSelectedRaise;
    }
    if (PtInRect(&r, p)) return i;
  }
  return -1;
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// Selects `index` as a person would: asks, changes, tells.
void SelectWithNotify(HWND hwnd, TabState& s, int index) {
  // Reselecting the current tab does nothing and sends nothing.
  if (!Valid(s, index) || index == s.current) return;
  NMHDR asking;
  // A nonzero answer to TCN_SELCHANGING keeps the current tab, and TCN_SELCHANGE is not sent.
  if (NotifyParent(hwnd, TCN_SELCHANGING, &asking) != 0) return;
  // The parent may destroy the control while it handles the notification. The state is then not
  // touched.
  if (!IsWindow(hwnd)) return;
  s.current = index;
  Redraw(hwnd);
  NMHDR changed;
  NotifyParent(hwnd, TCN_SELCHANGE, &changed);
}

void Paint(HWND hwnd, TabState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH background = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &client, background);
  HGDIOBJ old = SelectObject(dc, ControlFont(s.font));
  SetBkMode(dc, TRANSPARENT);
  // The line between the tabs and the display area.
  const int h = TabHeight(s);
  // With tabs on top the line is the last row of the strip. With TCS_BOTTOM it is the first row of
  // the strip.
  const int line_y = Bottom(hwnd) ? std::max(0, static_cast<int>(client.bottom) - h) : h - 1;
  RECT line{0, line_y, client.right, line_y + 1};
  FillRect(dc, &line, GetSysColorBrush(COLOR_WINDOWFRAME));
  for (int i = 0; i < Count(s); ++i) {
    RECT r = TabRect(hwnd, s, i);
    const bool selected = i == s.current;
    if (selected) {
      if (Bottom(hwnd)) r.top -= kSelectedRaise;
      else r.bottom += kSelectedRaise;
    }
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_WINDOW : COLOR_BTNFACE));
    RECT frame = r;
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
    if (selected) {
      // The current tab opens into the display area.
      RECT gap = Bottom(hwnd) ? RECT{r.left + 1, r.top, r.right - 1, r.top + 1}
                              : RECT{r.left + 1, r.bottom - 1, r.right - 1, r.bottom};
      // This paints over the frame edge next to the display area, so the current tab joins it.
      FillRect(dc, &gap, GetSysColorBrush(COLOR_WINDOW));
    }
    RECT face = r;
    InflateRect(&face, -1, -1);
    if ((StyleOf(hwnd) & TCS_OWNERDRAWFIXED) != 0) {
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_TAB;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
      dis.itemID = static_cast<UINT>(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = selected ? ODS_SELECTED : 0;
      dis.hwndItem = hwnd;
      dis.hDC = dc;
      dis.rcItem = face;
      dis.itemData = static_cast<ULONG_PTR>(s.tabs[static_cast<size_t>(i)].data);
      // The parent may change the DC while drawing. Restoring it keeps the font and mode for the
      // tabs after it.
      const int saved = SaveDC(dc);
      SendMessageW(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      RestoreDC(dc, saved);
      // When the parent draws, the control draws no text, so the face is entirely the parent's.
      continue;
    }
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const std::u16string& t = s.tabs[static_cast<size_t>(i)].text;
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &face, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

int InsertTab(HWND hwnd, TabState& s, int index, const TCITEMW* item) {
  if (item == nullptr || index < 0) return -1;
  // An index past the end appends the tab. A negative index fails with -1.
  index = std::min(index, Count(s));
  Tab tab;
  if ((item->mask & TCIF_TEXT) != 0 && item->pszText != nullptr) tab.text = item->pszText;
  if ((item->mask & TCIF_PARAM) != 0) tab.data = item->lParam;
  if ((item->mask & TCIF_IMAGE) != 0) tab.image = item->iImage;
  s.tabs.insert(s.tabs.begin() + index, std::move(tab));
  // A tab inserted at or before the current one shifts it right, so the same tab stays selected.
  if (s.current >= index) ++s.current;
  // With nothing selected, tab 0 becomes current, which is not always the inserted tab.
  if (s.current < 0) s.current = 0;  // the first tab starts selected
  Redraw(hwnd);
  return index;
}

BOOL GetTab(const TabState& s, int index, TCITEMW* item) {
  if (item == nullptr || !Valid(s, index)) return FALSE;
  const Tab& tab = s.tabs[static_cast<size_t>(index)];
  if ((item->mask & TCIF_TEXT) != 0 && item->pszText != nullptr && item->cchTextMax > 0) {
    // At most cchTextMax - 1 characters and always a terminator: with 4, "Hello" comes back as
    // "Hel".
    const int n = std::min(static_cast<int>(tab.text.size()), item->cchTextMax - 1);
    std::copy_n(tab.text.begin(), n, item->pszText);
    item->pszText[n] = 0;
  }
  if ((item->mask & TCIF_PARAM) != 0) item->lParam = tab.data;
  if ((item->mask & TCIF_IMAGE) != 0) item->iImage = tab.image;
  return TRUE;
}

// The tab strip's messages, typed.
class TabEvents final : public ControlEvents {
 public:
  TabEvents(HWND hwnd, TabState& s) : ControlEvents(hwnd), s_(s) {}

 private:
  void OnPaint() override { Paint(Handle(), s_); }
  void OnEraseBackground() override { SetResult(1); }
  // A bottom strip's position depends on the client height, so any resize repaints.
  void OnSize(SIZE) override { Redraw(Handle()); }
  void OnSetFont(HFONT font, bool redraw) override {
    s_.font = font;
    if (redraw) Redraw(Handle());
  }
  LRESULT OnGetFont() override { return static_cast<LRESULT>(s_.font); }
  void OnTapDown(POINT p) override {
    const DWORD st = Style();
    // Taking the focus needs TCS_FOCUSONBUTTONDOWN, and TCS_FOCUSNEVER overrides it.
    if ((st & TCS_FOCUSONBUTTONDOWN) != 0 && (st & TCS_FOCUSNEVER) == 0 && GetFocus() != Handle()) SetFocus(Handle());
    const int index = TabAt(Handle(), s_, p);
    if (index >= 0) SelectWithNotify(Handle(), s_, index);
  }
  void OnTapUp(POINT) override {
    NMHDR hdr;
    // NM_CLICK goes out on every release, whether or not it is over a tab.
    NotifyParent(Handle(), NM_CLICK, &hdr);
  }
  LRESULT OnMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
    // Each group returns nullopt for messages it does not know, so the next group gets them and
    // the base class gets the rest.
    if (auto r = TabListMessage(msg, wparam, lparam)) return *r;
    if (auto r = GeometryMessage(msg, wparam, lparam)) return *r;
    return ControlEvents::OnMessage(msg, wparam, lparam);
  }

  // The tabs and the selection. Nothing for other messages.
  std::optional<LRESULT> TabListMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
      case TCM_INSERTITEMW:
        return InsertTab(Handle(), s_, static_cast<int>(wparam), reinterpret_cast<const TCITEMW*>(lparam));
      case TCM_SETITEMW: {
        const auto* item = reinterpret_cast<const TCITEMW*>(lparam);
        const int index = static_cast<int>(wparam);
        if (item == nullptr || !Valid(s_, index)) return FALSE;
        Tab& tab = s_.tabs[static_cast<size_t>(index)];
        // TCIF_TEXT with a null pointer clears the text.
        if ((item->mask & TCIF_TEXT) != 0) tab.text = item->pszText != nullptr ? item->pszText : u"";
        if ((item->mask & TCIF_PARAM) != 0) tab.data = item->lParam;
        if ((item->mask & TCIF_IMAGE) != 0) tab.image = item->iImage;
        Redraw(Handle());
        return TRUE;
      }
      case TCM_GETITEMW:
        return GetTab(s_, static_cast<int>(wparam), reinterpret_cast<TCITEMW*>(lparam));
      case TCM_GETITEMCOUNT:
        return Count(s_);
      case TCM_DELETEITEM: {
        const int index = static_cast<int>(wparam);
        if (!Valid(s_, index)) return FALSE;
        s_.tabs.erase(s_.tabs.begin() + index);
        // Deleting the current tab leaves no selection, and nothing is reported. Removing a tab
        // before it shifts it left.
        if (s_.current == index) s_.current = -1;
        else if (s_.current > index) --s_.current;
        Redraw(Handle());
        return TRUE;
      }
      case TCM_DELETEALLITEMS:
        s_.tabs.clear();
        s_.current = -1;
        Redraw(Handle());
        return TRUE;
      case TCM_GETCURSEL:
      case TCM_GETCURFOCUS:
        return s_.current;
      case TCM_SETCURSEL: {
        // Going through intptr_t makes wParam -1 come out as -1, which fails the index check. The
        // call returns -1 and the selection stays.
        const int index = static_cast<int>(static_cast<std::intptr_t>(wparam));
        if (!Valid(s_, index)) return -1;
        const int previous = s_.current;
        s_.current = index;
        Redraw(Handle());
        return previous;
      }
      case TCM_SETCURFOCUS:
        // Unlike TCM_SETCURSEL, this asks and tells the parent. It returns 0 whether or not the
        // tab changed.
        SelectWithNotify(Handle(), s_, static_cast<int>(static_cast<std::intptr_t>(wparam)));
        return 0;
      default:
        return std::nullopt;
    }
  }

  // Where the tabs and the display area are. Nothing for other messages.
  std::optional<LRESULT> GeometryMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
      case TCM_GETITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(lparam);
        if (out == nullptr || !Valid(s_, static_cast<int>(wparam))) return FALSE;
        *out = TabRect(Handle(), s_, static_cast<int>(wparam));
        return TRUE;
      }
      case TCM_GETROWCOUNT:
        return 1;  // tabs never wrap
      case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lparam);
        if (info == nullptr) return -1;
        const int index = TabAt(Handle(), s_, info->pt);
        info->flags = index >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
        return index;
      }
      case TCM_SETITEMSIZE: {
        // The old width is 0 if it was never set. The old height is the one in effect, even when
        // derived from the font.
        const LRESULT old = MAKELPARAM(s_.fixed_width, TabHeight(s_));
        s_.fixed_width = LOWORD(static_cast<std::uintptr_t>(lparam));
        // A zero height goes back to the height derived from the font.
        s_.fixed_height = HIWORD(static_cast<std::uintptr_t>(lparam));
        Redraw(Handle());
        return old;
      }
      case TCM_ADJUSTRECT: {
        // wParam FALSE: window rectangle to display area; TRUE: the reverse.
        auto* r = reinterpret_cast<RECT*>(lparam);
        // The strip height is taken off, or added back, on the side the tabs are on. With a
        // 21-pixel strip on top, a rectangle with top 0 becomes one with top 21.
        if (r == nullptr) return 0;
        const int h = TabHeight(s_);
        const bool larger = wparam != 0;
        if (Bottom(Handle())) r->bottom += larger ? h : -h;
        else r->top += larger ? -h : h;
        return 0;
      }
      default:
        return std::nullopt;
    }
  }

  TabState& s_;
};

}  // namespace

LRESULT TabControlProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return RunControl<TabState, TabEvents>(hwnd, msg, wparam, lparam);
}

}  // namespace gui_internal
