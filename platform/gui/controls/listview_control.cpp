// The list view: rows of items in a report view (columns under an optional
// header) or a list view (one column of labels). The control owns the
// selection, the focus item, scrolling and painting.
//
// With LVS_OWNERDATA it holds no rows at all: it knows only the item count
// and the selection, and asks its parent for whatever it shows
// (LVN_GETDISPINFOW for texts, data and state images), after telling it the
// range it is about to draw (LVN_ODCACHEHINT). A range of owner-data items
// changing state at once is reported with LVN_ODSTATECHANGED.
//
// Check boxes (LVS_EX_CHECKBOXES) are state images 1 (empty) and 2
// (checked), drawn from the LVSIL_STATE image list when one is set. A tap
// on the check box of an ordinary item toggles it (LVN_ITEMCHANGED); owner
// data items keep their check state in the parent, which toggles it on
// NM_CLICK after hit testing.
//
// Geometry: a row is as high as the font, the state images or what the
// parent answers to WM_MEASUREITEM (LVS_OWNERDRAWFIXED). The list view
// (LVS_LIST) lays its items out in a single column the width of the
// control, scrolled vertically like the report view.
#include <algorithm>
#include <optional>
#include <string>

#include "platform/gui/controls/control_events.h"
#include "platform/gui/controls/listview_internal.h"
#include "platform/gui/core/input.h"
#include "platform/gui/display/paint.h"

namespace gui_internal {

namespace {

using namespace listview;

// Sends LVN_KEYDOWN first, then moves the focus for navigation keys, toggles the check box of the
// focus item on Space and reports Enter as NM_RETURN. Any other key does nothing more. The target
// row is computed from the focus item and clamped before it is selected.
void OnKey(HWND hwnd, ListViewState& s, UINT vk) {
  NMLVKEYDOWN key;
  key.wVKey = static_cast<WORD>(vk);
  Notify(hwnd, LVN_KEYDOWN, &key.hdr);
  // The parent's answer to LVN_KEYDOWN may destroy the control, so nothing of it is touched after
  // that.
  if (!IsWindow(hwnd)) return;
  const int n = Count(hwnd, s);
  if (n == 0) return;
  // With no focus item this is -1, so VK_DOWN lands on item 0 and VK_UP gives -2, which the clamp
  // below also turns into 0.
  const int focus = FocusedItem(hwnd, s);
  const int page = PerPage(hwnd, s);
  int target = focus;
  switch (vk) {
    case VK_UP: target = focus - 1; break;
    case VK_DOWN: target = focus + 1; break;
    case VK_PRIOR: target = focus - page; break;
    case VK_NEXT: target = focus + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_SPACE:
      if (CheckBoxes(s) && focus >= 0) ToggleCheck(hwnd, s, focus);
      return;
    case VK_RETURN: {
      NMHDR hdr;
      Notify(hwnd, NM_RETURN, &hdr);
      return;
    }
    default: return;
  }
  // Clamping keeps paging inside the list: with focus 3 and 10 rows per page, VK_PRIOR gives -7
  // and selects item 0. Holding Shift extends the selection from the anchor.
  UserSelect(hwnd, s, std::clamp(target, 0, n - 1), (GetKeyState(VK_SHIFT) & 0x8000) != 0);
}

// Packs the item, sub-item and point of a tap into NMITEMACTIVATE and sends it through
// NotifyParent.
void SendTap(HWND hwnd, UINT code, int item, int sub, POINT p) {
  NMITEMACTIVATE nm;
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.ptAction = p;
  NotifyParent(hwnd, code, &nm.hdr);
}

// Focuses the control and then handles a press. A press in the header area clicks columns.
// Otherwise the press hit-tests an item, toggles its check box if the state image was hit, and
// selects it. A double tap reports NM_DBLCLK at once; any other press starts tracking so that the
// release can report NM_CLICK.
void OnButtonDown(HWND hwnd, ListViewState& s, bool double_tap, POINT p) {
  // Taking the focus runs FocusChanged, whose notification may destroy the control; hence the
  // IsWindow check that follows.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;
  if (HasHeader(hwnd) && p.y < HeaderHeight(hwnd, s)) {
    for (int col = 0; col < static_cast<int>(s.columns.size()); ++col) {
      // A column spans from its own left edge to the next column's left edge. The column under the
      // point gets LVN_COLUMNCLICK unless LVS_NOSORTHEADER is set.
      if (p.x >= ColumnLeft(s, col) && p.x < ColumnLeft(s, col + 1) && (StyleOf(hwnd) & LVS_NOSORTHEADER) == 0) {
        NMLISTVIEW nm;
        nm.iItem = -1;
        nm.iSubItem = col;
        Notify(hwnd, LVN_COLUMNCLICK, &nm.hdr);
      }
    }
    // A header press never starts tracking, so it gives no NM_CLICK.
    return;
  }
  LVHITTESTINFO hit;
  hit.pt = p;
  HitTest(hwnd, s, &hit, true);
  if (hit.iItem < 0) {
    // A tap on empty space clears the selection, except under LVS_SINGLESEL, where the selection
    // is kept.
    if (!SingleSel(hwnd)) {
      for (int i : SelectedItems(hwnd, s)) SetState(hwnd, s, i, 0, LVIS_SELECTED);
    }
  } else {
    if (hit.flags == LVHT_ONITEMSTATEICON && CheckBoxes(s) && !OwnerData(hwnd)) ToggleCheck(hwnd, s, hit.iItem);
    UserSelect(hwnd, s, hit.iItem, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
  }
  // The notifications sent while selecting may have destroyed the control.
  if (!IsWindow(hwnd)) return;
  if (double_tap) {
    SendTap(hwnd, NM_DBLCLK, hit.iItem, hit.iSubItem, p);
    return;
  }
  // The press is recorded here. OnTapUp later reports it with these item and sub-item values and
  // the point of the release.
  s.tracking = true;
  s.pressed_item = hit.iItem;
  s.pressed_sub = hit.iSubItem;
  // Capture makes the release arrive here even if it happens outside the control.
  SetCapture(hwnd);
}

// The list view's messages, typed.
class ListViewEvents final : public ControlEvents {
 public:
  // Keeps a reference to the state, so the state must outlive this object.
  ListViewEvents(HWND hwnd, ListViewState& s) : ControlEvents(hwnd), s_(s) {}

 private:
  void OnCreate(const CREATESTRUCTW&) override {
    MeasureRows(Handle(), s_);
    UpdateScrollBar(Handle(), s_);
  }
  void OnSize(SIZE) override {
    // Sets the current top row again under the new size, because how many rows fit depends on the
    // client height.
    SetTop(Handle(), s_, s_.rows.Top());
    UpdateScrollBar(Handle(), s_);
    Redraw(Handle(), s_);
  }
  void OnPaint() override { Paint(Handle(), s_); }
  // Reports the background as erased, which leaves all drawing to Paint.
  void OnEraseBackground() override { SetResult(1); }
  // While redraw is off, only the flag is recorded. Turning it back on refreshes the scroll bar
  // and invalidates the whole client area.
  void OnSetRedraw(bool redraw) override {
    s_.redraw = redraw;
    if (!redraw) return;
    UpdateScrollBar(Handle(), s_);
    InvalidateRect(Handle(), nullptr, TRUE);
  }
  // The row height depends on the font, so the rows are measured again and the scroll range is
  // updated.
  void OnSetFont(HFONT font, bool redraw) override {
    s_.font = font;
    MeasureRows(Handle(), s_);
    UpdateScrollBar(Handle(), s_);
    if (redraw) Redraw(Handle(), s_);
  }
  LRESULT OnGetFont() override { return static_cast<LRESULT>(s_.font); }
  // Asks a dialog to pass arrow keys and characters to the control instead of using them itself.
  LRESULT OnDialogCode(const MSG*) override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  void OnFocusIn() override { FocusChanged(true); }
  void OnFocusOut() override { FocusChanged(false); }
  void OnTapDown(POINT p) override { OnButtonDown(Handle(), s_, false, p); }
  void OnDoubleTap(POINT p) override { OnButtonDown(Handle(), s_, true, p); }
  // Only a press that started tracking completes. A double tap or a header press leaves tracking
  // off and so sends no NM_CLICK.
  void OnTapUp(POINT p) override {
    if (!s_.tracking) return;
    s_.tracking = false;
    ReleaseCapture();
    SendTap(Handle(), NM_CLICK, s_.pressed_item, s_.pressed_sub, p);
  }
  // Losing the capture cancels the press silently, without NM_CLICK.
  void OnCaptureLost(HWND) override { s_.tracking = false; }
  void OnKeyDown(UINT vk) override { OnKey(Handle(), s_, vk); }
  void OnChar(char16_t c) override {
    // Type-ahead: the typed letters find the next item they start.
    if (c < 0x20) return;
    // The text is kept in the state so that psz points to storage that stays alive through the
    // FindItem call.
    s_.typed = std::u16string(1, c);
    LVFINDINFOW find;
    // LVFI_PARTIAL matches labels that start with the text, and LVFI_WRAP lets the search wrap
    // around to the top of the list.
    find.flags = LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP;
    find.psz = s_.typed.c_str();
    const int found = FindItem(Handle(), s_, FocusedItem(Handle(), s_), &find);
    if (found >= 0) UserSelect(Handle(), s_, found, false);
  }
  // Only the vertical bar scrolls rows; other bars go to default handling. Scroll reports whether
  // the top row moved, and Scrolled uses that.
  void OnScroll(int bar, int request, int thumb) override {
    if (bar != SB_VERT) {
      PassOn();
      return;
    }
    Scrolled(Handle(), s_, s_.rows.Scroll(Geometry(Handle(), s_), request, thumb));
  }
  // Each helper returns nullopt for a message it does not own, so the message tries the next
  // helper and finally the base class.
  LRESULT OnMessage(UINT msg, WPARAM wparam, LPARAM lparam) override {
    if (auto r = ViewMessage(msg, wparam, lparam)) return *r;
    if (auto r = ItemMessage(msg, wparam, lparam)) return *r;
    if (auto r = GeometryMessage(msg, wparam, lparam)) return *r;
    return ControlEvents::OnMessage(msg, wparam, lparam);
  }

  // Repaints with the new focus state before sending NM_SETFOCUS or NM_KILLFOCUS.
  void FocusChanged(bool focused) {
    s_.focused = focused;
    Redraw(Handle(), s_);
    NMHDR hdr;
    Notify(Handle(), focused ? NM_SETFOCUS : NM_KILLFOCUS, &hdr);
  }

  // The extended style, image lists, callback mask and columns. Nothing
  // for other messages.
  std::optional<LRESULT> ViewMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
      // A zero wparam masks every bit. For example, old 0110, mask 0011 and lparam 0001 give 0100
      // | 0001 = 0101. The old style is returned.
      case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = s_.ex_style;
        const DWORD mask = wparam != 0 ? static_cast<DWORD>(wparam) : 0xFFFFFFFFu;
        s_.ex_style = (old & ~mask) | (static_cast<DWORD>(lparam) & mask);
        // Only the change from off to on gives unchecked images, and only to ordinary items that
        // have no state image yet. Owner-data items are not in items.
        if ((s_.ex_style & LVS_EX_CHECKBOXES) != 0 && (old & LVS_EX_CHECKBOXES) == 0) {
          for (Item& it : s_.items)
            if (STATEIMAGEMASKTOINDEX(it.state) == 0) it.state |= INDEXTOSTATEIMAGEMASK(kStateImageUnchecked);
        }
        MeasureRows(Handle(), s_);
        UpdateScrollBar(Handle(), s_);
        Redraw(Handle(), s_);
        return static_cast<LRESULT>(old);
      }
      case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(s_.ex_style);
      // Only state and small image lists are kept. Any other kind returns 0 but still causes the
      // rows to be measured again, because image sizes can change the row height.
      case LVM_SETIMAGELIST: {
        HIMAGELIST list = static_cast<HIMAGELIST>(lparam);
        HIMAGELIST old = 0;
        if (static_cast<int>(wparam) == LVSIL_STATE) {
          old = s_.state_images;
          s_.state_images = list;
        } else if (static_cast<int>(wparam) == LVSIL_SMALL) {
          old = s_.small_images;
          s_.small_images = list;
        }
        MeasureRows(Handle(), s_);
        UpdateScrollBar(Handle(), s_);
        Redraw(Handle(), s_);
        return static_cast<LRESULT>(old);
      }
      case LVM_GETIMAGELIST:
        // Unknown image list kinds return 0.
        return static_cast<LRESULT>(static_cast<int>(wparam) == LVSIL_STATE   ? s_.state_images
                                    : static_cast<int>(wparam) == LVSIL_SMALL ? s_.small_images
                                                                              : 0);
      case LVM_SETCALLBACKMASK:
        s_.callback_mask = static_cast<UINT>(wparam);
        return TRUE;
      case LVM_GETCALLBACKMASK:
        return s_.callback_mask;
      case LVM_INSERTCOLUMNW:
        return InsertColumn(Handle(), s_, static_cast<int>(wparam), reinterpret_cast<const LVCOLUMNW*>(lparam));
      // Removes the column, then removes the sub-item's text and callback flag from each item that
      // has one. The two vectors are erased together so they stay parallel.
      case LVM_DELETECOLUMN: {
        const int col = static_cast<int>(wparam);
        if (col < 0 || col >= static_cast<int>(s_.columns.size())) return FALSE;
        s_.columns.erase(s_.columns.begin() + col);
        for (Item& it : s_.items) {
          if (static_cast<size_t>(col) < it.texts.size() && col > 0) {
            it.texts.erase(it.texts.begin() + col);
            it.callback_text.erase(it.callback_text.begin() + col);
          }
        }
        Redraw(Handle(), s_);
        return TRUE;
      }
      case LVM_SETCOLUMNWIDTH:
        // The low word is read as a signed short, so a negative width such as -1 arrives as 0xFFFF
        // and becomes -1 again.
        return SetColumnWidth(Handle(), s_, static_cast<int>(wparam), static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lparam)))));
      case LVM_GETCOLUMNWIDTH:
        return ColumnWidth(Handle(), s_, static_cast<int>(wparam));
      default:
        return std::nullopt;
    }
  }

  // Items, their texts and states. Nothing for other messages.
  std::optional<LRESULT> ItemMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
      case LVM_INSERTITEMW:
        return InsertItem(Handle(), s_, reinterpret_cast<const LVITEMW*>(lparam));
      case LVM_SETITEMW:
        return SetItem(Handle(), s_, reinterpret_cast<const LVITEMW*>(lparam), false);
      // The index comes from wparam and is written into a copy, so the caller's struct is left
      // unchanged.
      case LVM_SETITEMTEXTW: {
        auto* item = reinterpret_cast<LVITEMW*>(lparam);
        if (item == nullptr) return FALSE;
        LVITEMW copy = *item;
        copy.iItem = static_cast<int>(wparam);
        return SetItem(Handle(), s_, &copy, true);
      }
      case LVM_GETITEMW:
        return GetItem(Handle(), s_, reinterpret_cast<LVITEMW*>(lparam));
      case LVM_GETITEMTEXTW: {
        auto* item = reinterpret_cast<LVITEMW*>(lparam);
        const int index = static_cast<int>(wparam);
        // A null struct or an invalid index copies nothing and returns 0.
        if (item == nullptr || !Valid(Handle(), s_, index)) return 0;
        return CopyText(TextOf(Handle(), s_, index, item->iSubItem), item->pszText, item->cchTextMax);
      }
      case LVM_SETITEMSTATE: {
        auto* item = reinterpret_cast<const LVITEMW*>(lparam);
        if (item == nullptr) return FALSE;
        // The intptr_t cast makes a wparam of -1 read as -1. Index -1 sets the state of every
        // item.
        const int index = static_cast<int>(static_cast<std::intptr_t>(wparam));
        if (index == -1) {
          SetAllStates(Handle(), s_, item->state, item->stateMask);
          return TRUE;
        }
        if (!Valid(Handle(), s_, index)) return FALSE;
        SetState(Handle(), s_, index, item->state, item->stateMask);
        return TRUE;
      }
      // Asks GetItem for the state bits named by the lparam mask and returns the state it fills
      // in.
      case LVM_GETITEMSTATE: {
        const int index = static_cast<int>(wparam);
        if (!Valid(Handle(), s_, index)) return 0;
        LVITEMW item;
        item.iItem = index;
        item.mask = LVIF_STATE;
        item.stateMask = static_cast<UINT>(lparam);
        GetItem(Handle(), s_, &item);
        return static_cast<LRESULT>(item.state);
      }
      case LVM_GETSELECTEDCOUNT:
        return static_cast<LRESULT>(SelectedItems(Handle(), s_).size());
      case LVM_GETNEXTITEM:
        return NextItem(Handle(), s_, static_cast<int>(static_cast<std::intptr_t>(wparam)), static_cast<UINT>(lparam));
      case LVM_GETITEMCOUNT:
        return Count(Handle(), s_);
      case LVM_SETITEMCOUNT:
        SetItemCount(Handle(), s_, static_cast<int>(wparam));
        return TRUE;
      case LVM_DELETEITEM:
        return DeleteItem(Handle(), s_, static_cast<int>(wparam));
      case LVM_DELETEALLITEMS:
        DeleteAll(Handle(), s_);
        return TRUE;
      // Start is signed, like the index in LVM_SETITEMSTATE.
      case LVM_FINDITEMW:
        return FindItem(Handle(), s_, static_cast<int>(static_cast<std::intptr_t>(wparam)), reinterpret_cast<const LVFINDINFOW*>(lparam));
      default:
        return std::nullopt;
    }
  }

  // Where items are, hit testing, scrolling and redrawing. Nothing for
  // other messages.
  std::optional<LRESULT> GeometryMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
      case LVM_GETITEMRECT:
        return ItemRect(Handle(), s_, static_cast<int>(wparam), reinterpret_cast<RECT*>(lparam));
      case LVM_HITTEST:
      // Both messages share one hit test, which fills sub-items only for LVM_SUBITEMHITTEST. A
      // null info returns -1.
      case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lparam);
        if (info == nullptr) return -1;
        HitTest(Handle(), s_, info, msg == LVM_SUBITEMHITTEST);
        return info->iItem;
      }
      case LVM_GETSELECTIONMARK:
        // The mark is checked against the current count, since deleting items can leave it out of
        // range.
        return Valid(Handle(), s_, s_.selection_mark) ? s_.selection_mark : -1;
      case LVM_GETTOPINDEX:
        return s_.rows.Top();
      case LVM_GETCOUNTPERPAGE:
        return PerPage(Handle(), s_);
      case LVM_ENSUREVISIBLE: {
        const int index = static_cast<int>(wparam);
        if (!Valid(Handle(), s_, index)) return FALSE;
        EnsureVisible(Handle(), s_, index);
        return TRUE;
      }
      case LVM_UPDATE:
        if (!Valid(Handle(), s_, static_cast<int>(wparam))) return FALSE;
        RedrawItem(Handle(), s_, static_cast<int>(wparam));
        return TRUE;
      // The range is clamped to the items that exist. For example, wparam -5 and lparam 100 with
      // 10 items redraw items 0 to 9. A range with first above last redraws nothing.
      case LVM_REDRAWITEMS: {
        const int first = std::max(0, static_cast<int>(wparam));
        const int last = std::min(Count(Handle(), s_) - 1, static_cast<int>(lparam));
        for (int i = first; i <= last; ++i) RedrawItem(Handle(), s_, i);
        return TRUE;
      }
      default:
        return std::nullopt;
    }
  }

  ListViewState& s_;
};

}  // namespace

// The window procedure of the list view. It runs each message through ListViewEvents with a
// ListViewState.
LRESULT ListViewProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return RunControl<ListViewState, ListViewEvents>(hwnd, msg, wparam, lparam);
}

}  // namespace gui_internal
