/*
 * Runs the modal export dialog and then the export itself. OnInitDialog needs at least one record,
 * then runs the save-file dialog (which sets file_name_ and format_) and fills the field list from
 * the first record. Each list selection change copies the item's selection into the export flag of
 * the matching field in fields_. EntryWriter later reads those flags. OK runs Export, which writes
 * through JournalExport, EntryWriter and AnsiTextWriter while a progress bar stands in the header
 * check box's place, then reports the result and ends the dialog.
 */
#include "app/export/export_dialog.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

#include "app/export/ansi_text_writer.h"
#include "app/resources/export_template.h"
#include "app/resources/resource_ids.h"
#include "platform/base/last_error.h"
#include "platform/base/message_box.h"
#include "platform/base/wide_text.h"
#include "platform/gui/display/screen.h"
#include "platform/gui/shell/save_file_dialog.h"
#include "store/journal_schema.h"
#include "ui/dialog_route.h"

namespace {

using namespace res;

constexpr const WCHAR* kCaption = u"Journal Export";
// OPENFILENAME filter pairs: a description and a pattern, each ending in NUL. The literal's own
// terminator supplies the final double NUL.
constexpr WCHAR kFileTypes[] = u"Comma Separated Values\0*.CSV\0Text Files\0*.TXT\0";
// nFilterIndex is 1-based, so 2 is the second pair, the text files.
constexpr DWORD kTextFileType = 2;

// Layout in pixels (the handheld's 240-pixel-wide screen).
constexpr int kMargin = 4;
constexpr int kFormatHeight = 28;
constexpr int kRowHeight = 18;
constexpr int kLabelHeight = 14;
constexpr int kRowGap = 2;

// A function-local static, so one observer serves every dialog; it is empty unless a test sets
// one.
std::function<void(int)>& ProgressObserver() {
  static std::function<void(int)> observer;
  return observer;
}

}  // namespace

namespace export_testing {
void SetProgressObserverForTesting(std::function<void(int exported)> observer) {
  // Moving in an empty function clears the observer.
  ProgressObserver() = std::move(observer);
}
}  // namespace export_testing

ExportDialog::ExportDialog(HINSTANCE module, const ExportRequest& request) : module_(module), request_(request) {}

ExportDialog::~ExportDialog() { fields_.RemoveAll(); }

INT_PTR ExportDialog::Run(HINSTANCE module, HWND owner, const ExportRequest& request) {
  ExportDialog dialog(module, request);
  // The dialog object lives on this stack frame for the whole modal run; the init block hands its
  // address to the routing code.
  InitBlock init{&dialog, nullptr};
  return DialogRoute<ExportDialog>::Run(module, kExportTemplate, owner, &init);
}

BOOL ExportDialog::OnInitDialog(void* /*data*/) {
  MenuBar(1, 0, 0, 0, 0, 1);  // an empty menu bar
  SetText(u"Export...");
  format_text_.Attach(GetItem(kExportFormat));
  all_.Attach(GetItem(kExportAll));
  selected_.Attach(GetItem(kExportSelected));
  filtered_.Attach(GetItem(kExportFiltered));
  field_list_.Attach(GetItem(kExportFields));
  header_.Attach(GetItem(kExportHeader));
  progress_.Attach(GetItem(kExportProgress));

  // A missing journal or an empty one gives 0, and the dialog ends before the save dialog is
  // shown.
  const CEOID first = request_.journal != nullptr ? request_.journal->SeekFirst() : 0;
  if (first == 0) {
    MessageBoxW(GetHwnd(), u"No records to export!", kCaption, MB_OK | MB_ICONEXCLAMATION);
    EndCancel();
    return TRUE;
  }
  if (!ChooseFile()) {
    EndCancel();
    return TRUE;
  }
  // In text format every field stays chosen, since FillFields has flagged them all and the list is
  // disabled. The header check box then means "write labels" and is passed to EntryWriter as
  // `labels`.
  if (format_ == ExportFormat::kText) {
    EnableItem(kExportFields, FALSE);
    format_text_.SetText(u"Format\nSimple Text");
    header_.SetText(u"Write Labels to File");
  } else {
    format_text_.SetText(u"Format\nComma Separated Value");
  }

  header_.SetCheck(BST_CHECKED);
  const bool filter_on = request_.filter != nullptr && request_.filter->active;
  const bool any_selected = request_.selection != nullptr && !request_.selection->selected.empty();
  EnableItem(kExportFiltered, filter_on);
  EnableItem(kExportSelected, any_selected);
  // The requested scope is used only when its radio button is enabled; otherwise All is checked.
  // Exactly one radio button ends up checked.
  Button* chosen = &all_;
  if (request_.first_scope == ExportScope::kSelected && any_selected) chosen = &selected_;
  if (request_.first_scope == ExportScope::kFiltered && filter_on) chosen = &filtered_;
  for (Button* radio : {&all_, &selected_, &filtered_}) radio->SetCheck(radio == chosen ? BST_CHECKED : BST_UNCHECKED);
  // The progress bar takes the check box's place (see OnSize), so it stays hidden until Export
  // swaps them.
  progress_.Show(SW_HIDE);

  FillFields(first);
  return TRUE;
}

bool ExportDialog::ChooseFile() {
  OPENFILENAMEW ofn;
  ofn.hwndOwner = GetHwnd();
  ofn.hInstance = module_;
  ofn.lpstrFilter = kFileTypes;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file_name_;
  // The chosen path is written into file_name_, which Export opens later.
  ofn.nMaxFile = OutputFile::kMaxPathChars;
  ofn.lpstrInitialDir = u"\\My Documents";
  ofn.Flags = OFN_OVERWRITEPROMPT;
  if (!GetSaveFileNameW(&ofn)) return false;
  // On return nFilterIndex holds the file type the user picked; anything other than the text type
  // means CSV.
  format_ = ofn.nFilterIndex == kTextFileType ? ExportFormat::kText : ExportFormat::kCsv;
  return true;
}

// The first record's fields become the field definitions. They are listed in the same order as
// fields_, so list index n is node n, which OnFieldsChanged relies on.
void ExportDialog::FillFields(CEOID first_record) {
  request_.journal->Read(first_record, &fields_);
  for (TSNode<DbJItem>* node = fields_.first; node != nullptr; node = node->next) {
    node->element->SetFlag(journal::kItemExportChosen);
    field_list_.AddString(node->element->GetLabel());
  }
  // Every item starts selected, matching the flag each field was just given.
  if (field_list_.GetCount() > 0) field_list_.SelectRange(0, field_list_.GetCount() - 1, TRUE);
}

// Stacks the controls from the top and gives the list whatever height is left above the bottom
// row. Example: width 240 and height 320 give inner 232, the format text at y 4, the radio buttons
// at 36, 56 and 76, the label at 100, and the list at 114 with height 298-4-114 = 180. The bottom
// row is at y 298.
BOOL ExportDialog::OnSize(int width, int height) {
  const int inner = std::max(0, width - 2 * kMargin);
  auto place = [this](int id, int x, int y, int w, int h) {
    if (HWND item = GetItem(id)) MoveWindow(item, x, y, std::max(0, w), std::max(0, h), TRUE);
  };
  int y = kMargin;
  place(kExportFormat, kMargin, y, inner, kFormatHeight);
  y += kFormatHeight + kMargin;
  for (int id : {kExportAll, kExportSelected, kExportFiltered}) {
    place(id, kMargin, y, inner, kRowHeight);
    y += kRowHeight + kRowGap;
  }
  y += kMargin;
  place(kExportFieldsLabel, kMargin, y, inner, kLabelHeight);
  y += kLabelHeight;
  // The header check box and the progress bar share this row; the bar sits 2 pixels lower and is 4
  // pixels shorter.
  const int bottom_row = height - kMargin - kRowHeight;
  place(kExportFields, kMargin, y, inner, bottom_row - kMargin - y);
  if (HWND list = GetItem(kExportFields))
    SendMessageW(list, LB_SETCOLUMNWIDTH, static_cast<WPARAM>((inner - 4) / 2), 0);
  place(kExportHeader, kMargin, bottom_row, inner, kRowHeight);
  place(kExportProgress, kMargin, bottom_row + 2, inner, kRowHeight - 4);
  return TRUE;
}

BOOL ExportDialog::OnCommand(WORD code, WORD id, HWND control) {
  // Every notification from the list is consumed here; only a selection change updates the flags.
  if (id == kExportFields) {
    if (code == LBN_SELCHANGE) OnFieldsChanged();
    return TRUE;
  }
  if (id == IDOK) {
    Export();
    return TRUE;
  }
  return DialogBase::OnCommand(code, id, control);
}

void ExportDialog::OnDestroy() {
  // The controls go with the dialog's window; the objects only let go.
  for (WindowBase* control : std::initializer_list<WindowBase*>{&format_text_, &all_, &selected_, &filtered_,
                                                                &field_list_, &header_, &progress_})
    control->Detach();
}

void ExportDialog::OnFieldsChanged() {
  int index = 0;
  for (TSNode<DbJItem>* node = fields_.first; node != nullptr; node = node->next, ++index) {
    // A state above 0 means the item is selected; anything else, including an error result, clears
    // the flag.
    if (field_list_.GetSelectionState(index) > 0) {
      node->element->SetFlag(journal::kItemExportChosen);
    } else {
      node->element->DelFlag(journal::kItemExportChosen);
    }
  }
}

ExportScope ExportDialog::ChosenScope() const {
  // Selected is checked before Filtered; when neither is checked the scope is All.
  if (selected_.GetCheck() == BST_CHECKED) return ExportScope::kSelected;
  if (filtered_.GetCheck() == BST_CHECKED) return ExportScope::kFiltered;
  return ExportScope::kAll;
}

void ExportDialog::ShowProgress(int exported) {
  progress_.SetPosition(exported);
  // The export holds the message loop, so the screen is painted here each
  // time the bar has grown by another hundredth. Everything pending is
  // painted in order: the windows under the dialog that hiding the check
  // box left dirty first, then the dialog and the bar over them.
  int low = 0;
  int high = 0;
  progress_.GetRange(&low, &high);
  // Works in 64 bits so that 100 times a large count cannot overflow int. Example: range 0..250
  // with 5 exported gives 2. An empty range counts as 100%.
  const int percent = high > low ? static_cast<int>(100LL * (exported - low) / (high - low)) : 100;
  // Painting only when the percentage changes limits the export to about 101 repaints, however
  // many records it has.
  if (percent != painted_percent_) {
    painted_percent_ = percent;
    gui::PaintPending();
  }
  if (ProgressObserver()) ProgressObserver()(exported);
}

void ExportDialog::Export() {
  OutputFile file;
  // kOpenAlways reuses an existing file without truncating it; the end is cut later by
  // SetEndOfFile. If the file cannot be opened, the dialog ends with OK and no message.
  if (!file.Open(file_name_, OutputFile::Disposition::kOpenAlways)) {
    EndOk();
    return;
  }
  int exported = 0;
  DWORD failure = 0;
  {
    // The wait cursor, the writers and the file all belong to this block, so they are released
    // before any message box appears.
    std::optional<BusyScope> busy;
    if (request_.wait_cursor != nullptr) busy.emplace(*request_.wait_cursor);
    // The check is read before the check box is hidden, and it decides both whether the CSV header
    // is written and the text labels.
    const bool header = header_.GetCheck() == BST_CHECKED;
    header_.Show(SW_HIDE);
    progress_.Show(SW_SHOW);

    AnsiTextWriter out(file);
    EntryWriter writer(fields_, format_, header);
    if (header) writer.WriteHeader(out);
    JournalExport walk(*request_.journal, *request_.selection, *request_.filter);
    const ExportScope scope = ChosenScope();
    // Clamped to the largest int because the progress range takes int.
    progress_.SetRange(0, static_cast<int>(std::min<DWORD>(walk.Total(scope), 0x7FFFFFFF)));
    // Reset so the ShowProgress(0) that follows is sure to paint.
    painted_percent_ = -1;
    ShowProgress(0);
    exported = walk.Run(scope, writer, out, [this](int n) { ShowProgress(n); });

    // What an earlier, longer file held after the new end goes.
    if (!out.Flush()) failure = out.error();
    // Truncation and the final flush run only when every buffered write succeeded; their failure
    // is taken from GetLastError.
    if (failure == 0 && (!file.SetEndOfFile() || !file.Flush())) failure = GetLastError();
    file.Close();
  }
  if (failure != 0) {
    // Counting entries that never reached the file would be a lie.
    const std::u16string text = u"The export file could not be written.\n" + SystemErrorText(failure);
    MessageBoxW(GetHwnd(), text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
  } else {
    // Example: "Exported 1 record", "Exported 3 records".
    const std::u16string text = FormatWide(u"Exported %d record%s", exported, exported == 1 ? u"" : u"s");
    MessageBoxW(GetHwnd(), text.c_str(), kCaption, MB_OK);
  }
  // The dialog ends with OK whether or not the file was written.
  EndOk();
}
