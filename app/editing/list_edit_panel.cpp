/*
 * Builds the name-list panel and routes its children's notifications. CreatePanel makes a STATIC
 * window, claims the file-wide g_panel pointer and swaps in Procedure. Procedure forwards
 * WM_COMMAND from the children to OnCommand and passes every other message to the previous
 * procedure. OnCommand turns text changes into button states and button clicks into the derived
 * storage's OnAdd or OnDelete. FinishAdd and FinishDelete are the shared tails of those
 * operations: they refill the list and reset the controls.
 */
#include "app/editing/list_edit_panel.h"

#include <algorithm>

#include "platform/gui/controls/controls.h"

namespace {

using namespace list_edit;

// The panel that exists, if any: its procedure reaches it through this.
ListEditPanel* g_panel = nullptr;

}  // namespace

ListEditPanel::~ListEditPanel() {
  // The slot is cleared only if this panel holds it, so another panel's claim stays.
  if (g_panel == this) g_panel = nullptr;
}

BOOL ListEditPanel::CreatePanel(HWND parent, UINT id, const RECT& rect) {
  // A second live panel is refused, since Procedure can reach only one.
  if (g_panel != nullptr && g_panel != this) return FALSE;
  if (!Create(WC_STATIC, u"", WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  // g_panel is set before subclassing, so the first message through Procedure already finds this
  // panel.
  g_panel = this;
  Subclass(&ListEditPanel::Procedure);
  // The children start zero-sized; Layout below gives them their places.
  const RECT none{0, 0, 0, 0};
  const HWND self = GetHwnd();
  if (!text_.Create(self, kTextBox, none, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL) ||
      !add_.Create(self, kAddButton, none, WS_VISIBLE | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON, u"Add") ||
      !delete_.Create(self, kDeleteButton, none, WS_VISIBLE | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON, u"Delete") ||
      !list_.Create(self, kList, none, WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_SORT |
                                           LBS_NOTIFY)) {
    return FALSE;
  }
  Layout(rect);
  return TRUE;
}

void ListEditPanel::Layout(const RECT& rect) {
  const int width = std::max(0, static_cast<int>(rect.right - rect.left));
  const int height = std::max(0, static_cast<int>(rect.bottom - rect.top));
  // The panel itself is moved too, which is why `rect` is in the parent's coordinates.
  Move(rect.left, rect.top, width, height);
  const int line_width = std::max(0, width - 2 * kLineInset);
  const int text_width = line_width / 2;
  // For a 240-wide panel: the line is 236 wide, the text box 118 wide at x 2, each button 57 wide,
  // Add at x 122 and Delete at x 181.
  const int button_width = std::max(0, text_width / 2 - kLineInset);
  const int add_left = kLineInset + text_width + kLineInset;
  text_.Move(kLineInset, kLineInset, text_width, kLineHeight);
  add_.Move(add_left, kLineInset, button_width, kLineHeight);
  delete_.Move(add_left + button_width + kLineInset, kLineInset, button_width, kLineHeight);
  const int list_top = kLineInset + kLineHeight + kListGap;
  // The list spans the full width from y 28 (2 + 22 + 4) down to the bottom.
  list_.Move(0, list_top, width, std::max(0, height - list_top));
}

void ListEditPanel::Layout() {
  RECT rect{};
  // The client rectangle is mapped into the parent's coordinates because Layout(rect) moves the
  // panel there; if either call fails, nothing moves.
  if (!GetClientRect(&rect) || !MapRectTo(GetParentWindow(), &rect)) return;
  Layout(rect);
}

void ListEditPanel::FinishAdd() {
  OnRefill();
  text_.SetText(u"");
  text_.SetFocus();
}

void ListEditPanel::FinishDelete() {
  text_.SetText(u"");
  OnRefill();
  delete_.Enable(FALSE);
  list_.SetFocus();
}

LRESULT ListEditPanel::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  ListEditPanel* panel = g_panel;
  // Messages for another window, or any message when no panel is registered, get default handling.
  if (panel == nullptr || panel->GetHwnd() != hwnd) return DefWindowProcW(hwnd, message, wparam, lparam);
  if (message == WM_COMMAND) {
    // HIWORD carries the notification code and LOWORD the child's id.
    panel->OnCommand(HIWORD(wparam), LOWORD(wparam));
    return 0;
  }
  return panel->CallPreviousProcedure(message, wparam, lparam);
}

void ListEditPanel::OnCommand(WORD code, WORD id) {
  switch (id) {
    case kTextBox:
      if (code == EN_SETFOCUS) text_.SetInputPanelPreference(0);
      else if (code == EN_KILLFOCUS) text_.SetInputPanelPreference(1);
      else if (code == EN_CHANGE) OnTextChanged();
      break;
    case kAddButton:
      if (code == BN_CLICKED) OnAdd();
      break;
    case kDeleteButton:
      if (code == BN_CLICKED) OnDelete();
      break;
    case kList:
      // Any list notification sets Delete from whether an item is selected.
      delete_.Enable(list_.GetCurrentSelection() != LB_ERR);
      break;
    default:
      break;
  }
}

void ListEditPanel::OnTextChanged() {
  // Delete starts disabled and is enabled again only on a prefix match.
  delete_.Enable(FALSE);
  WString text;
  text_.GetText(&text);
  if (text.IsEmpty()) {
    add_.Enable(FALSE);
    // Empty text clears the list selection, so Delete has nothing to act on.
    list_.SetCurrentSelection(-1);
    return;
  }
  const bool found = list_.SelectByPrefix(text.CStr()) != LB_ERR;
  add_.Enable(TRUE);
  if (found) {
    delete_.Enable(TRUE);
  } else {
    // Without a match, no item stays selected from earlier typing.
    list_.SetCurrentSelection(-1);
  }
}
