// NoteControl: the "RichInk" note control holding a note of formatted text
// and handwriting. Positions count as the note counts them (an ink object
// or a paragraph mark is one position); an end of -1 means the end.
//
// Notes move in and out as bytes: SF_RTF (2) is the note stream kept in the
// journal, SF_UTEXT (17) the plain text as UTF-16 little-endian without a
// terminator (see platform/ink/control/STREAMS.md).
#pragma once

#include <vector>

#include "platform/ink/control/rich_ink.h"
#include "ui/window_base.h"

class NoteControl : public WindowBase {
 public:
  using WindowBase::Create;
  // Registers the note control's class when needed and creates the control
  // as a child of `parent` (WS_CHILD is added to `style`). TRUE when the
  // window exists afterwards.
  BOOL Create(HWND parent, UINT id, const RECT& rect, DWORD style);

  // Reads `size` bytes in `format` (SF_RTF, SF_UTEXT, SF_TEXT; with
  // SFF_SELECTION they replace the selection, else the whole note and its
  // undo history). TRUE when the bytes were read; on FALSE the note is as
  // it was. `data` may be null when `size` is 0.
  BOOL StreamIn(WPARAM format, const BYTE* data, DWORD size);
  // Writes the note (with SFF_SELECTION: the selection) in `format`,
  // replacing the contents of *out. FALSE when the control refused.
  BOOL StreamOut(WPARAM format, std::vector<BYTE>* out) const;
  // The note's plain text (CR LF line ends, handwriting gives nothing).
  BOOL GetPlainText(WString* out) const;

  // The zoom in percent, clamped to kMinZoomPercent..kMaxZoomPercent;
  // returns the previous percentage.
  UINT SetZoomPercent(UINT percent);
  UINT GetZoomPercent() const;
  // The members named by `attributes.mask` (VA_*) are set / filled.
  BOOL SetViewAttributes(const VIEWATTRIBUTES& attributes);
  BOOL GetViewAttributes(VIEWATTRIBUTES* attributes) const;
  // INPUTMODE_SELECT or INPUTMODE_PEN; FALSE (nothing changed) for another.
  BOOL SetInputMode(UINT mode);
  UINT GetInputMode() const;

  // Each returns TRUE when an edit was undone / redone.
  BOOL Undo();
  BOOL Redo();
  BOOL CanUndo() const;
  BOOL CanRedo() const;
  void Cut();
  void Copy() const;
  void Paste();
  // TRUE when Paste would insert something.
  BOOL CanPaste() const;

  // Selects start..end (start -1: removes the selection, keeping the caret).
  void Select(int start, int end);
  void SelectAll() { Select(0, -1); }
  void GetSelection(int* start, int* end) const;
  // Replaces the selection as one undoable edit (cut at the text limit).
  void ReplaceSelection(LPCWSTR text);
  void ScrollCaretIntoView();
  BOOL IsModified() const;
  void SetModified(BOOL modified);
};
