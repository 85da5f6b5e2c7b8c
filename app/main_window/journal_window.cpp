/*
 * Runs the journal's main window. Creation hands the object to Procedure through GWLP_USERDATA.
 * OnCreate builds the header bar and entry list and opens the journal, and OnMessage then routes
 * commands, notifications, timers and sync messages. The journal, filter, selection, settings and
 * wait cursor come from the context and are passed to each dialog the window runs, and the list is
 * refilled after the dialogs that may change entries. A single tap on an entry waits one
 * double-tap time before the detail view opens, and WM_JOURNAL_PIMITEM hand-overs can be held,
 * then released or dropped.
 */
#include "app/main_window/journal_window.h"

#include "app/detail/detail_view.h"
#include "app/editing/entry_editor.h"
#include "app/editing/options_dialog.h"
#include "app/entries/sort_order.h"
#include "app/export/export_dialog.h"
#include "app/filter/filter_dialog.h"
#include "app/filter/show_menu.h"
#include "app/find/find_dialog.h"
#include "app/find/found_dialog.h"
#include "app/main_window/about_box.h"
#include "app/main_window/context_menu.h"
#include "app/main_window/pim_handover.h"
#include "app/main_window/sort_menu.h"
#include "app/resources/resource_ids.h"
#include "app/start/startup_upgrade.h"
#include "devsync/journal_window.h"
#include "platform/base/message_box.h"
#include "platform/com/activation.h"
#include "platform/gui/core/cursor.h"
#include "platform/gui/core/input.h"
#include "platform/gui/display/image_resources.h"
#include "platform/gui/shell/menu.h"
#include "platform/gui/shell/shell.h"

namespace {

// WM_SETTINGCHANGE bits that tell of an input panel change.
constexpr WPARAM kInputPanelChange = 0xE0;
// Runs out when a tap on an entry was not the first of a double tap.
constexpr UINT kDetailTimer = 122;

}  // namespace

JournalWindow::JournalWindow(const JournalContext& context)
    : context_(context),
      header_(*context.journal),
      list_(*context.journal, *context.filter, *context.selection) {}

JournalWindow::~JournalWindow() {
  // The window goes while the header bar and the list it uses still exist.
  Destroy();
  // The brush and check bitmap are made in OnCreate for the window's own owner-drawn menus, so the
  // window object deletes them.
  if (context_look_.background != 0) DeleteObject(context_look_.background);
  if (context_look_.check != 0) DeleteObject(context_look_.check);
}

LRESULT JournalWindow::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_CREATE goes to the base, which leads to OnCreate, and OnCreate stores the pointer that
  // every later message reads.
  if (message == WM_CREATE) return WindowBase::HandleCreateMessage(hwnd, lparam);
  // The object is kept with the window from its creation until WM_DESTROY
  // (the object may already have let go of the handle by then).
  auto* window = reinterpret_cast<JournalWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  if (message == WM_DESTROY) {
    // The pointer is cleared first, so any message arriving during or after OnDestroy goes to
    // DefWindowProcW.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    window->OnDestroy();
    return 0;
  }
  return window->OnMessage(message, wparam, lparam);
}

LRESULT JournalWindow::OnCreate(CREATESTRUCTW* /*create*/) {
  SetValue(GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
    MessageBoxW(0, u"Failed to Initialize Pocket Outlook", u"Journal Error", MB_OK);
    // Returning -1 from WM_CREATE makes the window's creation fail.
    return -1;
  }
  // Only a successful initialisation is undone in OnDestroy.
  com_initialised_ = true;
  MenuBar(1, context_.module, res::kMainMenuBar, res::kBitmapToolbar, res::kToolbarImages);

  if (HBITMAP pattern = LoadBitmapW(context_.module, MAKEINTRESOURCEW(res::kBitmapPattern))) {
    context_look_.background = CreatePatternBrush(pattern);
    DeleteObject(pattern);
  }
  context_look_.check = LoadBitmapW(context_.module, MAKEINTRESOURCEW(res::kBitmapCheck));

  RECT client{};
  GetClientRect(&client);
  if (!header_.CreateBar(context_.module, GetHwnd(), client.right)) return -1;
  // The filter is loaded before the Show label is set from it.
  context_.filter->Load();
  UpdateShowLabel();
  // The Sort label is replaced only when FieldLabel finds a label for the chosen field.
  if (LPCWSTR label = sort_menu::FieldLabel(header_, static_cast<WORD>(sort_menu::ChosenField(*context_.settings)))) {
    header_.SetSortLabel(label);
  }
  header_.Show();

  // The list fills the client area below the header bar's fixed height.
  const RECT list_rect{0, HeaderBar::kHeight, client.right, client.bottom};
  if (!list_.CreateEntryList(GetHwnd(), res::kEntryListId, list_rect)) return -1;
  // A journal that does not open also fails creation.
  if (context_.journal->Open(GetHwnd()) == 0) return -1;
  // The upgrade runs on the open journal before the list is first filled.
  StartupUpgrade(*context_.settings, *context_.journal);
  list_.Refill();
  list_.Show();
  list_.SetFocus();
  return 0;
}

LRESULT JournalWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
    case res::kMsgCloseRequest:
      Close();
      return 0;
    case WM_SETTINGCHANGE:
      SHHandleWMSettingChange(GetHwnd(), wparam, lparam, nullptr);
      if ((wparam & kInputPanelChange) != 0) OnInputPanelChange();
      return 0;
    case WM_MEASUREITEM:
      MeasureMenuItem(context_look_, GetHwnd(), reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_DRAWITEM:
      DrawMenuItem(context_look_, reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_NOTIFY:
      return OnNotify(reinterpret_cast<NMHDR*>(lparam));
    case WM_COMMAND:
      OnCommand(HIWORD(wparam), LOWORD(wparam));
      return 0;
    case WM_TIMER:
      if (wparam == kDetailTimer) OnDetailTimer();
      return 0;
    case journal_window::WM_JOURNAL_SYNCSTATE:
      // Sync state 1 shows the wait cursor. State 2 removes it and refills the list, since entries
      // may have changed.
      if (wparam == 1) SetCursor(LoadCursorW(0, IDC_WAIT));
      if (wparam == 2) {
        SetCursor(0);
        list_.Refill();
      }
      return 0;
    case journal_window::WM_JOURNAL_PIMITEM:
      // While holding, hand-overs queue in arrival order until ReleaseHandOvers replays them or
      // DropHandOvers discards them.
      if (holding_) {
        held_hand_overs_.emplace_back(wparam, lparam);
      } else {
        OnPimItem(wparam, lparam);
      }
      return 0;
    default:
      return DefWindowProcW(GetHwnd(), message, wparam, lparam);
  }
}

void JournalWindow::OnDestroy() {
  MenuBar(0);
  if (com_initialised_) CoUninitialize();
  com_initialised_ = false;
  ForgetDestroyedWindow();
  // This ends the message loop, so the application's run ends with this window.
  PostQuitMessage(0);
}

void JournalWindow::OnCommand(WORD code, WORD id) {
  // Whatever the user does next, a tap that waits to become the detail view
  // is forgotten (a second tap on the entry arrives as the edit command).
  if (id != res::kCmdDetail) CancelDetail();
  // Sort commands carry the field or the direction in the id. The busy cursor's scope closes
  // before the refill.
  if (code == res::JCN_SORTKEY || code == res::JCN_SORTORDER) {
    {
      BusyScope busy(*context_.wait_cursor);
      if (code == res::JCN_SORTKEY) {
        sort_order::SortByField(*context_.journal, id);
      } else {
        sort_order::SetDescending(*context_.journal, id != 0);
      }
    }
    list_.Refill();
    return;
  }
  // A refresh refills the list and still goes on to the id switch.
  if (code == res::JCN_REFRESH) list_.Refill();
  switch (id) {
    case res::kCmdAbout:
      AboutBox::Show(context_.module, GetHwnd());
      break;
    case res::kCmdCopy: {
      BusyScope busy(*context_.wait_cursor);
      list_.CopySelected();
      break;
    }
    case res::kCmdDelete:
      list_.DeleteSelected(*context_.settings);
      break;
    case res::kCmdFilterReset:
      ResetFilter();
      break;
    case res::kCmdFilterDialog:
      RunFilterDialog();
      break;
    case res::kCmdFind:
      RunFind();
      break;
    case res::kCmdFilterSave:
      context_.filter->Save();
      break;
    case res::kCmdNew:
    case res::kCmdNewMenuItem:
      // The current entry is cleared so the editor runs with no entry selected.
      context_.selection->current = 0;
      RunEditor(nullptr);
      break;
    case res::kCmdEdit:
      // Edit needs a current entry.
      if (context_.selection->current != 0) RunEditor(nullptr);
      break;
    case res::kCmdDetail:
      // The first tap of a double tap arrives here too: the view opens only
      // when no second tap followed within the double-tap time.
      if (context_.selection->current != 0) {
        // The tapped entry is remembered so the timer can check that it is still current.
        pending_detail_ = context_.selection->current;
        StartTimer(kDetailTimer, GetDoubleClickTime());
      }
      break;
    case res::kCmdExport:
      RunExport(ExportScope::kAll);
      break;
    case res::kCmdExportSelected:
      RunExport(ExportScope::kSelected);
      break;
    case res::kCmdOptions:
      RunOptionsDialog(context_.module, GetHwnd(), *context_.settings);
      // Refilled after the dialog, since the settings it changes may affect the list.
      list_.Refill();
      break;
    default:
      break;
  }
}

LRESULT JournalWindow::OnNotify(NMHDR* header) {
  if (header == nullptr) return 0;
  if (header->code == NMN_GETAPPREGKEY) {
    const auto* new_menu = reinterpret_cast<const NMNEWMENU*>(header);
    // The shell's New menu asks for items here; the one added carries a command handled like
    // kCmdNew.
    if (new_menu->hMenu != 0) AppendMenuW(new_menu->hMenu, MF_STRING, res::kCmdNewMenuItem, u"Orvan Journal");
    return 0;
  }
  if (header->code == GN_CONTEXTMENU) {
    // Tap-and-hold cancels any pending detail view before the context menu runs.
    CancelDetail();
    const auto* gesture = reinterpret_cast<const NMRGINFO*>(header);
    context_menu::Run(GetHwnd(), gesture->ptAction, &context_look_);
    return 0;
  }
  if (header->idFrom == res::kHeaderBarId) {
    // Custom draw must return the bar's result for the drawing stages to work as asked.
    if (header->code == NM_CUSTOMDRAW) return header_.OnCustomDraw(reinterpret_cast<NMCUSTOMDRAW*>(header));
    if (header->code == TBN_DROPDOWN) OnHeaderDropDown(reinterpret_cast<const NMTOOLBARW*>(header)->iItem);
    return 0;
  }
  if (header->idFrom == res::kEntryListId) {
    LRESULT result = 0;
    // The list writes its own result for its notifications.
    list_.HandleNotify(header, &result, GetHwnd());
    return result;
  }
  return 0;
}

void JournalWindow::OnInputPanelChange() {
  // No layout happens before the list exists and is shown.
  if (!list_.Exists() || !list_.IsVisible()) return;
  RECT client{};
  GetClientRect(&client);
  header_.Resize(client.right - client.left);
  const int top = HeaderBar::kHeight;
  // The list starts below the header and takes the remaining height.
  list_.Move(client.left, top, client.right, client.bottom - top, FALSE);
  list_.StretchLastColumn();
  const int focused = list_.GetNextItem(-1, LVNI_FOCUSED);
  // The focused entry is scrolled back into view after the resize.
  if (focused >= 0) list_.EnsureVisible(focused);
}

void JournalWindow::OnPimItem(WPARAM wparam, LPARAM lparam) {
  PimData prefill;
  // A hand-over that cannot be read is ignored. Otherwise its data prefills a new editor run.
  if (!pim_handover::Read(GetHwnd(), LOWORD(wparam), static_cast<CEOID>(lparam), &prefill)) return;
  RunEditor(&prefill);
}

void JournalWindow::RunEditor(const PimData* prefill) {
  RunEntryEditor(context_.module, GetHwnd(), *context_.settings, *context_.journal, *context_.selection, prefill);
  list_.Refill();
}

void JournalWindow::CancelDetail() {
  pending_detail_ = 0;
  StopTimer(kDetailTimer);
}

void JournalWindow::OnDetailTimer() {
  // The pending entry is copied before CancelDetail zeroes it.
  const CEOID tapped = pending_detail_;
  CancelDetail();
  // The entry tapped is still the current one and no dialog runs over the window.
  if (tapped != 0 && tapped == context_.selection->current && IsEnabled()) RunDetail();
}

void JournalWindow::RunDetail() {
  const INT_PTR tapped = RunDetailView(context_.module, GetHwnd(), context_.selection->current);
  // Any result from 1 to 0xFFFF other than kClosed is taken as the field the editor opens at.
  // Every other result only refills the list.
  if (tapped == DetailView::kClosed || tapped <= 0 || tapped > 0xFFFF) {
    // Closed, or the entry changed or went while it was shown.
    list_.Refill();
    return;
  }
  context_.selection->first_field = static_cast<WORD>(tapped);
  RunEntryEditor(context_.module, GetHwnd(), *context_.settings, *context_.journal, *context_.selection, nullptr);
  // Reset so that a later editor run does not start at this field.
  context_.selection->first_field = 0;
  list_.Refill();
}

void JournalWindow::RunExport(ExportScope first_scope) {
  ExportRequest request;
  request.journal = context_.journal;
  request.filter = context_.filter;
  request.selection = context_.selection;
  request.wait_cursor = context_.wait_cursor;
  request.first_scope = first_scope;
  ExportDialog::Run(context_.module, GetHwnd(), request);
}

void JournalWindow::ReleaseHandOvers() {
  holding_ = false;
  // The queue is moved out before replaying, so the vector being walked cannot change while an
  // editor runs. With holding_ already false, new hand-overs go straight to OnPimItem. Clearing
  // makes the moved-from vector's state definite.
  const auto held = std::move(held_hand_overs_);
  held_hand_overs_.clear();
  for (const auto& [wparam, lparam] : held) OnPimItem(wparam, lparam);
}

void JournalWindow::DropHandOvers() {
  holding_ = false;
  held_hand_overs_.clear();
}

void JournalWindow::OnHeaderDropDown(int button) {
  if (button == res::kSortButton) {
    sort_menu::Run(header_, *context_.settings, *context_.journal, GetHwnd());
    return;
  }
  if (button != res::kShowButton) return;
  // Below the left half of the header bar, left-aligned.
  RECT bar{};
  header_.GetWindowRect(&bar);
  // The Show menu opens at the header bar's bottom-left corner in screen coordinates.
  RunShowMenu(*context_.filter, context_.module, header_.GetHwnd(), POINT{bar.left, bar.bottom}, GetHwnd(), [this] {
    header_.MenuClosed();
    UpdateShowLabel();
  });
  // The open mark and the label are set again after RunShowMenu returns, whether or not the
  // callback ran.
  header_.MenuClosed();
  UpdateShowLabel();
}

void JournalWindow::RunFilterDialog() {
  FilterDialog::Run(*context_.filter, context_.module, GetHwnd());
  list_.Refill();
  UpdateShowLabel();
}

void JournalWindow::RunFind() {
  FindDialog::Run(find_, *context_.settings, context_.module, GetHwnd());
  // The found dialog runs after the find dialog with the same find state, starting from the
  // current entry.
  FoundDialog::Run(find_, *context_.settings, *context_.journal, context_.selection->current, context_.module,
                   GetHwnd());
  list_.Refill();
}

void JournalWindow::ResetFilter() {
  context_.filter->Reset();
  list_.Refill();
  UpdateShowLabel();
}

// Called after each filter change so the Show label names the current filter.
void JournalWindow::UpdateShowLabel() { header_.SetShowLabel(context_.filter->Label(context_.module).CStr()); }

void JournalWindow::Close() {
  // The database is closed and the selection cleared before the window is destroyed, which leads
  // to WM_DESTROY and the quit message.
  context_.journal->CloseDb();
  context_.selection->Clear();
  Destroy();
}
