/*
 * Runs the modal options dialog over a SyncOptions and an OptionsPim; Procedure routes the
 * window's messages to the SyncOptionsDialog that lives in Run's frame. OnInit copies the options
 * into working fields (mode_, period_index_, categories_, contacts_). It then fills the owner-data
 * contacts list, whose rows come from cache_ and whose checks come from contacts_, and the
 * categories list from the journal's categories. Every change sets dirty_ and refreshes the
 * controls through UpdateControls. Apply, or OK with unsaved changes, copies the fields back into
 * the caller's options; Cancel leaves them as last applied.
 */
#include "hostsync/options/sync_options_dialog.h"

#include <algorithm>
#include <iterator>

#include "hostsync/options/category_names.h"
#include "hostsync/options/options_resources.h"
#include "platform/base/codepage.h"
#include "platform/base/message_box.h"
#include "platform/gui/controls/commctrl.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/core/input.h"
#include "platform/gui/core/invalidate.h"
#include "platform/gui/core/window.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/shell/resources.h"
#include "platform/sync/repl_results.h"

namespace hostsync {
namespace {

constexpr COLORREF kImageMask = RGB(255, 255, 255);
constexpr int kFileAsColumnWidth = 145;
constexpr int kCompanyColumnWidth = 143;
// The combo box's height with its drop-down, in pixels: enough to show the
// whole list of periods.
constexpr int kPeriodComboHeight = 80;
// The list asks for overlay and state images; the dialog keeps both.
constexpr UINT kContactsCallbackMask = 0xFF00;
// A category text longer than this is cut when read back from the list.
constexpr int kCategoryTextChars = 99;

constexpr const char16_t* kPeriodNames[] = {u"1 Week", u"2 Weeks", u"1 Month", u"2 Months",
                                            u"3 Months", u"6 Months", u"1 Year"};

struct ModeRadio {
  DWORD mode;
  int id;
};
constexpr ModeRadio kModeRadios[] = {
    {kSyncAll, kSyncAllRadio},
    {kSyncLastPeriod, kSyncLastPeriodRadio},
    {kSyncByCategories, kSyncByCategoriesRadio},
    {kSyncByContacts, kSyncByContactsRadio},
};

// Copies `text` into the list's buffer, cut to fit.
void CopyDisplayText(const std::string& text, LPWSTR buffer, int capacity) {
  // Example: "Smith" with capacity 4 copies "Smi" and a terminator; capacity 1 writes only the
  // terminator.
  if (buffer == nullptr || capacity <= 0) return;
  const std::u16string wide = AnsiToWide(text);
  const size_t n = std::min(wide.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(wide.begin(), n, buffer);
  buffer[n] = 0;
}

LRESULT Send(HWND control, UINT msg, WPARAM wparam = 0, LPARAM lparam = 0) {
  return SendMessageW(control, msg, wparam, lparam);
}

// The row a tap pressed, and the part of it (LVHT_*) the tap was on; -1
// for a tap beside the rows. The row is the one the list reports: pressing
// a row that shows only in part scrolls it into view, so the point where
// the tap ended may lie on another row by then. The part is found across
// the row as it lies now.
int TappedRow(HWND list, const NMITEMACTIVATE& tap, UINT* part) {
  *part = 0;
  if (tap.iItem < 0) return -1;
  RECT bounds{};
  // LVM_GETITEMRECT reads which rectangle to return from left, so LVIR_BOUNDS goes there before
  // the call.
  bounds.left = LVIR_BOUNDS;
  if (Send(list, LVM_GETITEMRECT, static_cast<WPARAM>(tap.iItem), reinterpret_cast<LPARAM>(&bounds)) == 0) return -1;
  LVHITTESTINFO hit;
  // Uses the tap's x but the row's vertical middle, so the hit test finds the part under the tap
  // on the row as it lies after scrolling. A result naming any other row rejects the tap.
  hit.pt = POINT{tap.ptAction.x, (bounds.top + bounds.bottom) / 2};
  if (Send(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) != tap.iItem) return -1;
  *part = hit.flags;
  return tap.iItem;
}

}  // namespace

HRESULT SyncOptionsDialog::Run(HWND owner, SyncOptions& options, OptionsPim& pim) {
  RegisterProviderResources();
  SyncOptionsDialog dialog(options, pim);
  // The dialog object stays in this frame for the whole modal loop; its address reaches
  // WM_INITDIALOG as lparam.
  const INT_PTR ended = DialogBoxParamW(kProviderModule, MAKEINTRESOURCEW(kOptionsDialog), owner, Procedure,
                                        reinterpret_cast<LPARAM>(&dialog));
  // DialogBoxParamW returns -1 when the dialog could not be created; otherwise result_ holds what
  // OK, Cancel or Apply last set.
  return ended < 0 ? E_FAIL : dialog.result_;
}

SyncOptionsDialog::~SyncOptionsDialog() {
  if (title_font_ != 0) DeleteObject(title_font_);
  if (icon_ != 0) DestroyIcon(icon_);
  for (HIMAGELIST list : {contact_images_, contact_states_, category_states_}) {
    if (list != 0) ImageList_Destroy(list);
  }
}

INT_PTR SyncOptionsDialog::Procedure(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_INITDIALOG) {
    auto* self = reinterpret_cast<SyncOptionsDialog*>(lparam);
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    self->dialog_ = dialog;
    self->OnInit();
    return TRUE;
  }
  auto* self = reinterpret_cast<SyncOptionsDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG find no pointer stored yet and get default handling.
  if (self == nullptr) return FALSE;
  switch (msg) {
    case WM_COMMAND:
      self->OnCommand(LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_NOTIFY:
      self->OnNotify(reinterpret_cast<NMHDR*>(lparam));
      return TRUE;
    default:
      return FALSE;
  }
}

HWND SyncOptionsDialog::Item(int id) const { return GetDlgItem(dialog_, id); }

void SyncOptionsDialog::OnInit() {
  LOGFONTW bold;
  bold.lfHeight = -11;
  bold.lfWeight = FW_BOLD;
  std::char_traits<char16_t>::copy(bold.lfFaceName, u"MS Sans Serif", 14);
  title_font_ = CreateFontIndirectW(&bold);
  Send(Item(kTitleText), WM_SETFONT, static_cast<WPARAM>(title_font_), TRUE);
  icon_ = LoadIconW(kProviderModule, MAKEINTRESOURCEW(kProviderIcon));
  // The icon static has id -1, so it can't be fetched by id. It is found as the window just before
  // the title text, following the template's order.
  if (HWND icon = GetWindow(Item(kTitleText), GW_HWNDPREV)) Send(icon, STM_SETICON, static_cast<WPARAM>(icon_));

  // A stored mode above kSyncByContacts falls back to kSyncAll.
  mode_ = options_.mode <= kSyncByContacts ? options_.mode : kSyncAll;
  period_index_ = options_.period_index;

  HWND combo = Item(kPeriodCombo);
  for (const char16_t* name : kPeriodNames) Send(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  Send(combo, CB_SETCURSEL, period_index_);
  RECT place;
  GetWindowRect(combo, &place);
  // The template makes the combo 30 units tall. It is resized in place to kPeriodComboHeight
  // pixels so the drop-down shows all seven periods.
  SetWindowPos(combo, 0, 0, 0, place.right - place.left, kPeriodComboHeight, SWP_NOMOVE | SWP_NOZORDER);

  categories_ = options_.categories;
  SetUpContactsList();
  SetUpCategoriesList();
  UpdateControls();
}

void SyncOptionsDialog::SetUpContactsList() {
  HWND list = Item(kContactsList);
  contact_images_ = ImageList_LoadBitmapW(kProviderModule, MAKEINTRESOURCEW(kContactImageBitmap), kListImageWidth, 0,
                                          kImageMask);
  contact_states_ = ImageList_LoadBitmapW(kProviderModule, MAKEINTRESOURCEW(kStateImagesBitmap), kListImageWidth, 0,
                                          kImageMask);
  Send(list, LVM_SETIMAGELIST, LVSIL_SMALL, static_cast<LPARAM>(contact_images_));
  Send(list, LVM_SETIMAGELIST, LVSIL_STATE, static_cast<LPARAM>(contact_states_));
  Send(list, LVM_SETCALLBACKMASK, kContactsCallbackMask);
  Send(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  const struct {
    const char16_t* title;
    int width;
  } columns[] = {{u"File As", kFileAsColumnWidth}, {u"Company", kCompanyColumnWidth}};
  for (int i = 0; i < 2; ++i) {
    std::u16string title = columns[i].title;
    LVCOLUMNW column;
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = columns[i].width;
    column.pszText = title.data();
    column.iSubItem = i;
    Send(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }

  DWORD count = 0;
  const HRESULT hr = pim_.ContactCount(&count);
  if (FAILED(hr)) ReportSourceFailure(hr, pim_);
  // The cache gets the row count first, since the list asks it for rows once it has a count.
  cache_.SetRowCount(static_cast<int>(count));
  Send(list, LVM_SETITEMCOUNT, count);
  // On the last column, LVSCW_AUTOSIZE_USEHEADER stretches it over the width left after File As.
  Send(list, LVM_SETCOLUMNWIDTH, 1, static_cast<LPARAM>(LVSCW_AUTOSIZE_USEHEADER));

  // The stored selection, with today's texts; a contact no longer in the
  // PIM stays selected under an empty name, so OK does not drop it.
  contacts_.clear();
  for (const ContactRef& stored : options_.contacts) {
    ContactRef found{stored.entry_id, {}, {}};
    // Each stored contact is looked up by EntryID by scanning every PIM position. So 3 stored
    // contacts over 500 contacts can take 1500 ContactAt calls. A read failure ends only that
    // contact's scan.
    for (DWORD position = 1; position <= count; ++position) {
      ContactRef candidate;
      const HRESULT read = pim_.ContactAt(position, &candidate);
      if (FAILED(read)) {
        ReportSourceFailure(read, pim_);
        break;
      }
      if (candidate.entry_id == stored.entry_id) {
        found = std::move(candidate);
        break;
      }
    }
    contacts_.push_back(std::move(found));
  }
}

void SyncOptionsDialog::SetUpCategoriesList() {
  HWND list = Item(kCategoriesList);
  Send(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  category_states_ = ImageList_LoadBitmapW(kProviderModule, MAKEINTRESOURCEW(kStateImagesBitmap), kListImageWidth, 0,
                                           kImageMask);
  Send(list, LVM_SETIMAGELIST, LVSIL_STATE, static_cast<LPARAM>(category_states_));
  // filling_ keeps OnCategoryChanged from treating the check states set during the fill as user
  // changes.
  filling_ = true;
  FillCategories();
  filling_ = false;
}

void SyncOptionsDialog::FillCategories() {
  HWND list = Item(kCategoriesList);
  std::vector<std::string> texts;
  const HRESULT hr = pim_.JournalCategoryTexts(&texts);
  if (FAILED(hr)) ReportSourceFailure(hr, pim_);
  for (const std::string& name : CategoryNamesInUse(texts)) {
    std::u16string wide = AnsiToWide(name);
    LVITEMW item;
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(Send(list, LVM_GETITEMCOUNT));
    item.pszText = wide.data();
    // The list sorts rows as they go in, so the returned index, not iItem, is where the row landed
    // and is the row that gets its check state.
    const int at = static_cast<int>(Send(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (at < 0) continue;
    const bool checked = std::find(categories_.begin(), categories_.end(), name) != categories_.end();
    LVITEMW state;
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = INDEXTOSTATEIMAGEMASK(checked ? kStateImageChecked : kStateImageUnchecked);
    Send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&state));
  }
}

void SyncOptionsDialog::OnCommand(int id, int code) {
  switch (id) {
    case IDOK:
      // OK writes only unsaved changes and still returns S_OK; an earlier Apply has already
      // written the options.
      if (dirty_) Apply();
      result_ = S_OK;
      EndDialog(dialog_, IDOK);
      return;
    case IDCANCEL:
      // Cancel returns RERR_CANCEL. options_ stays as the last Apply left it, since only Apply
      // writes it.
      result_ = RERR_CANCEL;
      contacts_.clear();
      EndDialog(dialog_, IDCANCEL);
      return;
    case kApplyButton:
      if (code == BN_CLICKED) Apply();
      return;
    case kPeriodCombo:
      if (code == CBN_SELCHANGE) {
        const LRESULT chosen = Send(Item(kPeriodCombo), CB_GETCURSEL);
        // CB_GETCURSEL is negative when nothing is selected. period_index_ then keeps its value,
        // but the dialog is still marked dirty.
        if (chosen >= 0) period_index_ = static_cast<WORD>(chosen);
        dirty_ = true;
        UpdateControls();
      }
      return;
    default:
      break;
  }
  // The remaining ids are the mode radios. Only a click changes the mode, and an id matching no
  // radio does nothing.
  if (code != BN_CLICKED) return;
  for (const ModeRadio& radio : kModeRadios) {
    if (radio.id == id) ChooseMode(radio.mode);
  }
}

void SyncOptionsDialog::ChooseMode(DWORD mode) {
  mode_ = mode;
  dirty_ = true;
  UpdateControls();
}

void SyncOptionsDialog::Apply() {
  options_.mode = mode_;
  options_.period_index = period_index_;
  options_.categories = categories_;
  options_.contacts = contacts_;
  result_ = S_OK;
  dirty_ = false;
  UpdateControls();
}

void SyncOptionsDialog::UpdateControls() {
  // Checks are set from mode_ rather than left to the auto radios, so they match the working mode,
  // also right after OnInit. Only the control for the chosen mode is enabled, and Apply only while
  // there are unsaved changes.
  for (const ModeRadio& radio : kModeRadios) CheckDlgButton(dialog_, radio.id, radio.mode == mode_ ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(Item(kPeriodCombo), mode_ == kSyncLastPeriod);
  EnableWindow(Item(kCategoriesList), mode_ == kSyncByCategories);
  EnableWindow(Item(kContactsList), mode_ == kSyncByContacts);
  EnableWindow(Item(kApplyButton), dirty_);
}

void SyncOptionsDialog::OnNotify(NMHDR* header) {
  if (header == nullptr) return;
  if (header->idFrom == static_cast<UINT_PTR>(kContactsList)) {
    switch (header->code) {
      case LVN_GETDISPINFOW:
        // The owner-data list keeps no rows, so each row's text, image and check state is supplied
        // here on request.
        AnswerDisplayInfo(*reinterpret_cast<NMLVDISPINFOW*>(header));
        return;
      case LVN_ODCACHEHINT: {
        const auto* hint = reinterpret_cast<const NMLVCACHEHINT*>(header);
        cache_.Hint(hint->iFrom, hint->iTo);
        return;
      }
      case LVN_DELETEALLITEMS:
        cache_.Clear();
        return;
      case NM_CLICK:
        OnContactTap(*reinterpret_cast<const NMITEMACTIVATE*>(header));
        return;
      case LVN_KEYDOWN:
        if (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_SPACE) {
          // Space toggles the row at the selection mark. With no mark the index is -1, which
          // ToggleContact ignores.
          ToggleContact(static_cast<int>(Send(Item(kContactsList), LVM_GETSELECTIONMARK)));
        }
        return;
      default:
        return;
    }
  }
  if (header->idFrom == static_cast<UINT_PTR>(kCategoriesList)) {
    if (header->code == NM_CLICK) OnCategoryTap(*reinterpret_cast<const NMITEMACTIVATE*>(header));
    if (header->code == LVN_ITEMCHANGED) OnCategoryChanged(*reinterpret_cast<const NMLISTVIEW*>(header));
  }
}

int SyncOptionsDialog::SelectedContact(const std::string& entry_id) const {
  for (size_t i = 0; i < contacts_.size(); ++i) {
    if (contacts_[i].entry_id == entry_id) return static_cast<int>(i);
  }
  return -1;
}

void SyncOptionsDialog::AnswerDisplayInfo(NMLVDISPINFOW& info) {
  LVITEMW& item = info.item;
  // The row's check comes from whether its EntryID is in contacts_, not from any state kept in the
  // list.
  const ContactRef contact = cache_.Row(item.iItem);
  if ((item.mask & LVIF_STATE) != 0) {
    const bool checked = SelectedContact(contact.entry_id) >= 0;
    item.state = (item.state & ~LVIS_STATEIMAGEMASK) |
                 INDEXTOSTATEIMAGEMASK(checked ? kStateImageChecked : kStateImageUnchecked);
    item.stateMask |= LVIS_STATEIMAGEMASK;
  }
  // Every row shows image 0, the only contact image.
  if ((item.mask & LVIF_IMAGE) != 0) item.iImage = 0;
  if ((item.mask & LVIF_TEXT) != 0) {
    CopyDisplayText(item.iSubItem == 0 ? contact.file_as : contact.company, item.pszText, item.cchTextMax);
  }
}

void SyncOptionsDialog::OnContactTap(const NMITEMACTIVATE& tap) {
  UINT part = 0;
  const int row = TappedRow(Item(kContactsList), tap, &part);
  if (row >= 0 && (part & LVHT_ONITEM) != 0) ToggleContact(row);
}

void SyncOptionsDialog::ToggleContact(int row) {
  // Rows outside the list's current count are ignored. This also covers -1 from a missed tap or a
  // missing selection mark.
  if (row < 0 || row >= static_cast<int>(Send(Item(kContactsList), LVM_GETITEMCOUNT))) return;
  const ContactRef contact = cache_.Row(row);
  const int at = SelectedContact(contact.entry_id);
  if (at >= 0) {
    // A contact already selected is removed; otherwise it is appended, so this path keeps each
    // EntryID in contacts_ at most once.
    contacts_.erase(contacts_.begin() + at);
  } else {
    contacts_.push_back(contact);
  }
  dirty_ = true;
  // Redrawing the row makes the list call AnswerDisplayInfo again, which draws the new check.
  Send(Item(kContactsList), LVM_REDRAWITEMS, static_cast<WPARAM>(row), row);
  UpdateControls();
}

void SyncOptionsDialog::OnCategoryTap(const NMITEMACTIVATE& tap) {
  HWND list = Item(kCategoriesList);
  UINT part = 0;
  const int row = TappedRow(list, tap, &part);
  // A tap on the check box toggles it in the list itself; one on the name
  // toggles it here.
  if (row < 0 || (part & LVHT_ONITEMLABEL) == 0) return;
  const UINT image = STATEIMAGEMASKTOINDEX(static_cast<UINT>(Send(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK)));
  LVITEMW state;
  state.stateMask = LVIS_STATEIMAGEMASK;
  state.state = INDEXTOSTATEIMAGEMASK(image == kStateImageChecked ? kStateImageUnchecked : kStateImageChecked);
  // Setting the state raises LVN_ITEMCHANGED, and OnCategoryChanged records it in categories_. A
  // tap on the check box takes the same path.
  Send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
}

void SyncOptionsDialog::OnCategoryChanged(const NMLISTVIEW& change) {
  if (filling_ || change.iItem < 0) return;
  // Only changes to the state image, that is to the check, count; selection and focus changes are
  // ignored.
  if ((change.uChanged & LVIF_STATE) == 0 || ((change.uOldState ^ change.uNewState) & LVIS_STATEIMAGEMASK) == 0) return;
  char16_t buffer[kCategoryTextChars + 1] = {};
  LVITEMW item;
  item.iSubItem = 0;
  item.pszText = buffer;
  item.cchTextMax = kCategoryTextChars + 1;
  // The name is read back from the row, cut to kCategoryTextChars. Example: a 120-character name
  // comes back as its first 99 characters, and that text is what gets added or looked for below.
  Send(Item(kCategoriesList), LVM_GETITEMTEXTW, static_cast<WPARAM>(change.iItem), reinterpret_cast<LPARAM>(&item));
  const std::string name = WideToAnsi(buffer);
  if (STATEIMAGEMASKTOINDEX(change.uNewState) == kStateImageChecked) {
    categories_.push_back(name);
  } else {
    auto it = std::find(categories_.begin(), categories_.end(), name);
    if (it != categories_.end()) categories_.erase(it);
  }
  dirty_ = true;
  UpdateControls();
}

}  // namespace hostsync
