// NotePage: the editor's Note tab: the note control holding the entry's
// Body (rich text and handwriting), its view settings ("iView" and "iZoom"
// under "Options") and the Note menu bar's commands.
#pragma once

#include "app/start/app_settings.h"
#include "store/db_jitem.h"
#include "store/wstring.h"
#include "ui/controls/note_control.h"

class NotePage {
 public:
  // Zoom and view mode a note opens with when no setting says otherwise.
  static constexpr DWORD kDefaultZoom = 100;
  static constexpr DWORD kDefaultView = 0;

  // Creates the note control hidden, with a vertical scroll bar. FALSE when
  // it could not be created.
  BOOL Create(HWND parent, UINT id, const RECT& rect);
  NoteControl& Control() { return note_; }

  // Streams the Body blob in as the note (an empty blob: an empty note).
  void Load(DbJItem& body);
  // The note's plain text (CR LF line ends; handwriting gives nothing).
  WString PlainText() const;
  // Stores the note into Body: its rich stream as the blob and its plain
  // text as the field's text; a note without content clears both.
  void StoreInto(DbJItem& body) const;

  // Applies the stored view ("iView", "iZoom") with the wrapping page
  // style, and the pen input mode. Returns the zoom applied.
  DWORD ApplyView(AppSettings& settings);
  // Stores the zoom as "iZoom" and applies it.
  void SetZoom(AppSettings& settings, DWORD percent);

  // Runs a Note bar edit command (undo, redo, cut, copy, paste, select
  // all). FALSE for another command.
  BOOL RunEditCommand(UINT command);
  // Puts a stamp into the note: at the caret as "stamp - " when the
  // selection starts and ends at 0, else at the end after a line break as
  // "\r\nstamp - "; then scrolls to the caret and focuses the note.
  void InsertStamp(LPCWSTR stamp);

 private:
  NoteControl note_;
};

// The stamps the Note bar inserts: the local time without seconds (at most
// 19 characters) and the local date in the short date format.
WString TimeStampNow();
WString DateStampNow();
