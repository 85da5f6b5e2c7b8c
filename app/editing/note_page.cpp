/*
 * Moves a note between an entry's Body item and the note control, and carries out the Note tab's
 * commands. Load streams the stored RTF blob in. StoreInto streams the control's RTF out and
 * writes it back with the plain text, and clears both when the ink document is empty. View mode
 * and zoom are read from and written to the settings under iView and iZoom. The free functions
 * format the current time and date for InsertStamp.
 */
#include "app/editing/note_page.h"

#include <vector>

#include "app/editing/editor_resources.h"
#include "platform/ink/note_document.h"
#include "store/date_time.h"

namespace {

constexpr const WCHAR* kViewSetting = u"iView";
constexpr const WCHAR* kZoomSetting = u"iZoom";
// Buffer length for the time stamp; the buffer gets one more WCHAR for the terminator.
constexpr int kTimeStampChars = 19;

}  // namespace

BOOL NotePage::Create(HWND parent, UINT id, const RECT& rect) {
  return note_.Create(parent, id, rect, WS_VSCROLL);
}

void NotePage::Load(DbJItem& body) {
  const CEBLOB* blob = body.GetBlob();
  // An absent or zero-length blob is streamed in as no data, which gives an empty note.
  if (blob != nullptr && blob->dwCount != 0 && blob->lpb != nullptr) {
    note_.StreamIn(SF_RTF, blob->lpb, blob->dwCount);
  } else {
    note_.StreamIn(SF_RTF, nullptr, 0);
  }
}

WString NotePage::PlainText() const {
  WString text(u"");
  note_.GetPlainText(&text);
  return text;
}

void NotePage::StoreInto(DbJItem& body) const {
  const ink::NoteDocument* document = ink_control::DocumentOf(note_.GetHwnd());
  std::vector<BYTE> stream;
  // Nothing is stored when there is no document, the document is empty, or streaming out fails or
  // yields no bytes; Body's text and blob are then cleared together.
  if (document == nullptr || document->IsEmpty() || !note_.StreamOut(SF_RTF, &stream) || stream.empty()) {
    body.SetStrValue(u"");
    body.SetBlob(nullptr);
    return;
  }
  const CEBLOB blob{static_cast<DWORD>(stream.size()), stream.data()};
  body.SetBlob(&blob);
  body.SetStrValue(PlainText().CStr());
}

DWORD NotePage::ApplyView(AppSettings& settings) {
  VIEWATTRIBUTES view;
  view.mask = VA_VIEWMODE | VA_ZOOM | VA_PAGESTYLE;
  // Missing settings fall back to kDefaultView and kDefaultZoom.
  view.viewMode = settings.Number(kViewSetting, kDefaultView);
  const DWORD zoom = settings.Number(kZoomSetting, kDefaultZoom);
  view.zoomPercent = zoom;
  view.pageStyle = PAGESTYLE_WRAPTOWINDOW;
  note_.SetViewAttributes(view);
  note_.SetInputMode(INPUTMODE_PEN);
  return zoom;
}

void NotePage::SetZoom(AppSettings& settings, DWORD percent) {
  // The zoom is written to the settings before it is applied, so the next ApplyView opens with it.
  settings.PutNumber(kZoomSetting, percent);
  note_.SetZoomPercent(percent);
}

BOOL NotePage::RunEditCommand(UINT command) {
  switch (command) {
    case editor_res::kCmdUndo:
      // Undo, Redo and Paste run only when available. Every listed command returns TRUE even when
      // it did nothing, so the caller treats it as handled.
      if (note_.CanUndo()) note_.Undo();
      return TRUE;
    case editor_res::kCmdRedo:
      if (note_.CanRedo()) note_.Redo();
      return TRUE;
    case editor_res::kCmdCut:
      note_.Cut();
      return TRUE;
    case editor_res::kCmdCopy:
      note_.Copy();
      return TRUE;
    case editor_res::kCmdPaste:
      if (note_.CanPaste()) note_.Paste();
      return TRUE;
    case editor_res::kCmdSelectAll:
      note_.SelectAll();
      return TRUE;
    default:
      return FALSE;
  }
}

void NotePage::InsertStamp(LPCWSTR stamp) {
  int start = 0;
  int end = 0;
  note_.GetSelection(&start, &end);
  WString text(u"");
  // A selection at 0..0 counts as the start of the note: the stamp goes in without a leading line
  // break.
  if (start == 0 && end == 0) {
    text.Assign(stamp);
  } else {
    // Past the end is clamped to the end: the caret goes after the last position.
    note_.Select(0x7FFFFFFF, 0x7FFFFFFF);
    text.Assign(u"\r\n");
    text.Append(stamp);
  }
  text.Append(u" - ");
  note_.ReplaceSelection(text.CStr());
  note_.ScrollCaretIntoView();
  note_.SetFocus();
}

WString TimeStampNow() {
  DateTime now;
  now.SetNow();
  WCHAR text[kTimeStampChars + 1] = {};
  // TimeText writes at most 19 characters plus the terminator into the 20-slot buffer.
  now.TimeText(text, kTimeStampChars + 1);
  return WString(text);
}

WString DateStampNow() {
  DateTime now;
  now.SetNow();
  WCHAR text[DateTime::kShortTextChars] = {};
  now.ShortDateText(text);
  return WString(text);
}
