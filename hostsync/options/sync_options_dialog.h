// SyncOptionsDialog: the modal dialog in which the user chooses which
// desktop journal entries take part in synchronization: all of them,
// those of a recent period, those linked to chosen contacts or those in
// chosen categories.
//
// The dialog edits a working copy; Apply and OK write it into the options
// (OK only when something changed), Cancel leaves the options as the last
// Apply left them. It reads the contacts and the categories in use from
// the PIM while it runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hostsync/options/contacts_cache.h"
#include "hostsync/options/options_pim.h"
#include "hostsync/sync_options.h"
#include "platform/gui/core/gui_types.h"
#include "platform/gui/gfx/gdi.h"
#include "platform/gui/gfx/image_list.h"

struct NMHDR;
struct NMITEMACTIVATE;
struct NMLISTVIEW;
struct NMLVDISPINFOW;

namespace hostsync {

class SyncOptionsDialog {
 public:
  // Runs the dialog over `options`, owned by `owner` (may be 0). Returns
  // S_OK when it was closed with OK or after an Apply, RERR_CANCEL when
  // cancelled, E_FAIL when it could not be shown. `pim` is only used while
  // the dialog runs.
  static HRESULT Run(HWND owner, SyncOptions& options, OptionsPim& pim);

  SyncOptionsDialog(const SyncOptionsDialog&) = delete;
  SyncOptionsDialog& operator=(const SyncOptionsDialog&) = delete;

 private:
  SyncOptionsDialog(SyncOptions& options, OptionsPim& pim) : options_(options), pim_(pim), cache_(pim) {}
  ~SyncOptionsDialog();

  static INT_PTR Procedure(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam);

  void OnInit();
  void SetUpContactsList();
  void SetUpCategoriesList();
  void FillCategories();
  void OnCommand(int id, int code);
  void OnNotify(NMHDR* header);
  void AnswerDisplayInfo(NMLVDISPINFOW& info);
  void OnContactTap(const NMITEMACTIVATE& tap);
  void OnCategoryTap(const NMITEMACTIVATE& tap);
  void OnCategoryChanged(const NMLISTVIEW& change);
  void ToggleContact(int row);
  void ChooseMode(DWORD mode);
  void Apply();
  void UpdateControls();
  HWND Item(int id) const;
  int SelectedContact(const std::string& entry_id) const;

  SyncOptions& options_;
  OptionsPim& pim_;
  ContactsCache cache_;
  HWND dialog_ = 0;
  HRESULT result_ = E_FAIL;
  // The working copy the controls edit.
  DWORD mode_ = kSyncAll;
  WORD period_index_ = kDefaultPeriodIndex;
  std::vector<std::string> categories_;
  std::vector<ContactRef> contacts_;
  bool dirty_ = false;
  bool filling_ = false;  // set while the categories list is filled
  HFONT title_font_ = 0;
  HICON icon_ = 0;
  HIMAGELIST contact_images_ = 0;
  HIMAGELIST contact_states_ = 0;
  HIMAGELIST category_states_ = 0;
};

}  // namespace hostsync
