// ContactPicker: the modal picker of the PIM contacts an entry refers to.
//
// An owner-data list of every contact (file-as name and company), read
// through a ContactCache while the list asks for rows, each row with a
// check box that shows whether the entry refers to the contact. A tap on a
// row's label or check box adds or removes the reference; a double tap
// shows the contact's card. OK writes the field's blob and text.
#pragma once

#include "app/editing/contact_cache.h"
#include "app/start/com_held.h"
#include "platform/gui/display/image_resources.h"
#include "platform/pim/pim_object_model.h"
#include "store/db_aitem.h"
#include "store/db_jitem.h"
#include "store/ts_list.h"
#include "ui/controls/list_view.h"
#include "ui/dialog_base.h"
#include "ui/image_list.h"

namespace contact_picker {
inline constexpr UINT kContactList = 1111;
// The check boxes: bitmap 116, images 14 pixels wide (an empty box, a
// checked box) on white, which is transparent.
inline constexpr UINT kCheckBoxBitmap = 116;
inline constexpr int kCheckBoxWidth = 14;
gui::ImageResource CheckBoxImages();
}  // namespace contact_picker

class ContactPicker : public DialogBase {
 public:
  struct Target {
    DbJItem* field = nullptr;
    TSList<DbAItem>* references = nullptr;
  };

  explicit ContactPicker(HINSTANCE module);
  ~ContactPicker() override;

  // Runs the picker modally; returns 1 when the user toggled a contact,
  // else 0 (-1 when the dialog could not be created). REQUIRES: both
  // pointers of `target` set.
  static INT_PTR Run(HINSTANCE module, HWND owner, const Target& target);

  // data: the Target.
  BOOL OnInitDialog(void* data) override;
  BOOL OnSize(int width, int height) override;
  BOOL OnNotify(NMHDR* header, LRESULT* result) override;
  BOOL OnCommand(WORD code, WORD id, HWND control) override;
  void OnDestroy() override;

 private:
  // Creates, logs on, opens the contacts folder and its items; false when
  // any step fails.
  bool OpenSession();
  void CloseSession();
  int ContactCount() const;
  ContactRow Fetch(int index) const;
  DbAItem* FindReference(const ContactRow& contact) const;
  void Toggle(int row);
  void OnTap(const NMITEMACTIVATE& tap);
  void ShowContact();
  void AnswerDisplayInfo(NMLVDISPINFOW* info);

  HINSTANCE module_;
  Target target_;
  bool changed_ = false;
  ListView list_;
  ImageList check_boxes_;
  Held<IPOutlookApp> app_;
  Held<IFolder> folder_;
  Held<IPOutlookItemCollection> items_;
  bool logged_on_ = false;
  ContactCache cache_;
};
