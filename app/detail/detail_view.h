// DetailView: the read-only page a single tap on an entry opens. The
// header at the top shows the entry's date, icons, subject, type,
// duration, company, contacts and categories; the note with its
// handwriting fills the rest. A tap on any part closes the view and tells
// which field it was, so that the editor can open on it; the title-bar OK
// just closes it. The view keeps its own handle on the journal with its
// window for change notifications: a change to the entry (a
// synchronization, another program) redraws it, and its deletion closes it.
#pragma once

#include <memory>

#include "app/detail/detail_header.h"
#include "app/editing/entry_fields.h"
#include "store/db_journal.h"
#include "ui/controls/note_control.h"
#include "ui/dialog_base.h"

// Opens the view modally over `owner` on the entry `oid`. Returns 1 when it
// was closed with OK or because the entry was deleted (or was gone already),
// otherwise the property number of the part the user tapped (0x66 for the
// subject, 0x65 for the date line...), -1 when the view could not be shown.
INT_PTR RunDetailView(HINSTANCE module, HWND owner, CEOID oid);

class DetailView : public DialogBase {
 public:
  // The result of a close by OK or by the entry's deletion.
  static constexpr INT_PTR kClosed = 1;

  DetailView(HINSTANCE module, CEOID oid) : module_(module), oid_(oid) {}
  ~DetailView() override;

  // The property number the view ends with for a tap on control `id`; 0
  // for a control that means no field.
  static WORD FieldOfControl(UINT id);

  BOOL OnInitDialog(void* data) override;
  BOOL OnSize(int width, int height) override;
  BOOL OnCommand(WORD code, WORD id, HWND control) override;
  void OnDestroy() override;
  // The journal's change notifications about the shown entry.
  BOOL OnOtherMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  // For tests: the header as it is shown.
  const DetailHeader& Header() const { return header_; }

 private:
  // Reads the entry and shows it; false when it could not be read.
  bool ShowEntry();
  void PlaceNote();
  // The entry is gone: say so and close as OK does.
  void CloseDeleted();
  void Close(INT_PTR result);

  HINSTANCE module_;
  CEOID oid_;
  DbJournal journal_;
  bool open_ = false;
  bool class_registered_ = false;
  // Set once the view shows: earlier focus changes are not the user's.
  bool showing_ = false;
  bool closing_ = false;
  std::unique_ptr<EntryFields> fields_;
  DetailHeader header_;
  NoteControl note_;
};
