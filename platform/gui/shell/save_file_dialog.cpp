// The save-file dialog: one modal full-screen dialog whose controls are
// created at initialisation. The folder list walks the device's file
// system below the root's files/ folder; the chosen name is checked so that
// the returned path cannot leave that folder.
#include "platform/gui/shell/save_file_dialog.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/roots.h"
#include "platform/base/codepage.h"
#include "platform/gui/controls/controls.h"
#include "platform/gui/shell/dialog.h"
#include "platform/gui/core/input.h"
#include "platform/base/message_box.h"
#include "platform/gui/shell/shell.h"
#include "platform/gui/core/window.h"

namespace {

// Child control ids; Save and FillFolders find the controls through GetDlgItem with these.
constexpr int kNameId = 1152;
constexpr int kTypeId = 1136;
constexpr int kFolderTextId = 1088;
constexpr int kFolderListId = 1120;
// Lets OpenFolderRow tell the ".." row apart from folder rows without comparing text.
constexpr LPARAM kUpItem = 1;  // item data of the ".." row; folders carry 0

struct FileType {
  std::u16string name;
  std::u16string extension;  // ".csv", or empty for "*.*"
};

// Lives on GetSaveFileNameW's stack for the whole modal run, reached through DWLP_USER. subfolders
// lists the same names in the same order as the list's folder rows, which follow the ".." row when
// there is one.
struct SaveDialogState {
  OPENFILENAMEW* ofn = nullptr;
  std::vector<FileType> types;
  std::u16string folder;  // device path, "\" for the top
  std::vector<std::u16string> subfolders;
  std::u16string start_name;  // what lpstrFile held when the dialog opened
};

// The filter's pairs; the extension is that of the first pattern.
std::vector<FileType> ParseFilter(LPCWSTR filter) {
  // Example: "CSV\0*.csv;*.txt\0All\0*.*\0\0" gives {"CSV", ".csv"} and {"All", ""}. "*.*" has a
  // wildcard after its dot, so it gets no extension.
  std::vector<FileType> out;
  if (filter == nullptr) return out;
  const char16_t* p = filter;
  while (*p != u'\0') {
    std::u16string name(p);
    p += name.size() + 1;
    std::u16string patterns(p);
    p += patterns.size() + 1;
    std::u16string first = patterns.substr(0, patterns.find(u';'));
    std::u16string extension;
    const size_t dot = first.rfind(u'.');
    if (dot != std::u16string::npos && first.find_first_of(u"*?", dot) == std::u16string::npos)
      extension = first.substr(dot);
    out.push_back(FileType{std::move(name), std::move(extension)});
    // An empty pattern means the list ended right after a name, so reading stops at that name's
    // double terminator.
    if (patterns.empty()) break;
  }
  return out;
}

// At the top, "\" plus "a" gives "\a"; below it, "\a" plus "b" gives "\a\b".
std::u16string Join(const std::u16string& folder, const std::u16string& name) {
  return folder == u"\\" ? u"\\" + name : folder + u"\\" + name;
}

// An unresolvable path (empty host), an error or a symbolic link to a folder all count as not a
// folder.
bool IsFolder(const std::u16string& device_path) {
  const std::filesystem::path host = roots::ResolveDevicePath(roots::DeviceRoot(), device_path);
  std::error_code ec;
  return !host.empty() && std::filesystem::is_directory(std::filesystem::symlink_status(host, ec));
}

// A plain file name: what the user types may not name another folder.
bool IsPlainName(const std::u16string& name) {
  // Anything containing "..", a separator, a wildcard, a reserved character or a control character
  // is refused.
  if (name.empty() || name.find(u"..") != std::u16string::npos) return false;
  if (name.find_first_of(u"\\/:*?\"<>|") != std::u16string::npos) return false;
  for (char16_t c : name)
    if (c < 0x20) return false;
  // A name made only of dots and spaces, such as ". .", is refused.
  return name.find_first_not_of(u". ") != std::u16string::npos;
}

// Trims spaces only; tabs and other whitespace stay.
std::u16string Trim(const std::u16string& s) {
  const size_t b = s.find_first_not_of(u' ');
  if (b == std::u16string::npos) return u"";
  return s.substr(b, s.find_last_not_of(u' ') - b + 1);
}

std::u16string WindowTextOf(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  // Makes room for the terminator, then shrinks to the count GetWindowTextW actually copied.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return text;
}

SaveDialogState* State(HWND dlg) { return reinterpret_cast<SaveDialogState*>(GetWindowLongPtrW(dlg, DWLP_USER)); }

// Rebuilds the list for s.folder: ".." first unless at the top, then the subfolders sorted and
// shown in brackets. Symbolic links are skipped. A listing error stops silently and shows what was
// read so far.
void FillFolders(HWND dlg, SaveDialogState& s) {
  HWND list = GetDlgItem(dlg, kFolderListId);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  SetDlgItemTextW(dlg, kFolderTextId, s.folder.c_str());
  if (s.folder != u"\\") {
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u".."));
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), kUpItem);
  }
  s.subfolders.clear();
  const std::filesystem::path host = roots::ResolveDevicePath(roots::DeviceRoot(), s.folder);
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(host, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (!it->is_directory(ec) || it->is_symlink(ec)) continue;
    s.subfolders.push_back(Utf8ToWide(it->path().filename().string()));
  }
  std::sort(s.subfolders.begin(), s.subfolders.end());
  for (const auto& name : s.subfolders) {
    const std::u16string row = u"[" + name + u"]";
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  }
}

// A negative row (no selection) does nothing. Going up from "\a\b" cuts at index 2 and leaves
// "\a". From "\a" the cut is at 0, so the folder becomes "\".
void OpenFolderRow(HWND dlg, SaveDialogState& s, int row) {
  HWND list = GetDlgItem(dlg, kFolderListId);
  if (row < 0) return;
  if (SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0) == kUpItem) {
    const size_t cut = s.folder.rfind(u'\\');
    s.folder = cut == 0 || cut == std::u16string::npos ? u"\\" : s.folder.substr(0, cut);
  } else {
    // Folder rows sit one below their subfolders index when the ".." row is present.
    const int index = row - (s.folder != u"\\" ? 1 : 0);
    if (index < 0 || index >= static_cast<int>(s.subfolders.size())) return;
    s.folder = Join(s.folder, s.subfolders[static_cast<size_t>(index)]);
  }
  FillFolders(dlg, s);
}

// The dialog stays open and focus returns to the name so the user can correct it.
void Refuse(HWND dlg, const std::u16string& text) {
  MessageBoxW(dlg, text.c_str(), u"Save As", MB_OK | MB_ICONEXCLAMATION);
  SetFocus(GetDlgItem(dlg, kNameId));
}

// OK: checks the name, asks before replacing, fills the structure.
void Save(HWND dlg, SaveDialogState& s) {
  OPENFILENAMEW& ofn = *s.ofn;
  std::u16string name = Trim(WindowTextOf(GetDlgItem(dlg, kNameId)));
  // An empty or all-space name leaves the dialog open without a message.
  if (name.empty()) return;
  if (!IsPlainName(name)) {
    Refuse(dlg, name + u"\nThe file name is not valid.");
    return;
  }
  const int type = static_cast<int>(SendDlgItemMessageW(dlg, kTypeId, CB_GETCURSEL, 0, 0));
  // An extension is added only to a name without a dot. The selected type's extension comes first,
  // otherwise lpstrDefExt with a dot: "report" becomes "report.csv", or "report.txt" for
  // lpstrDefExt "txt".
  if (name.find(u'.') == std::u16string::npos) {
    if (type >= 0 && type < static_cast<int>(s.types.size()) && !s.types[static_cast<size_t>(type)].extension.empty()) {
      name += s.types[static_cast<size_t>(type)].extension;
    } else if (ofn.lpstrDefExt != nullptr && *ofn.lpstrDefExt != u'\0') {
      name += u"." + std::u16string(ofn.lpstrDefExt);
    }
  }
  const std::u16string path = Join(s.folder, name);
  // nMaxFile counts the terminator, so the path needs size plus 1 characters.
  if (path.size() + 1 > ofn.nMaxFile) {
    Refuse(dlg, name + u"\nThe file name is too long.");
    return;
  }
  // An empty host means the path could not be resolved to a place below the device root.
  const std::filesystem::path host = roots::ResolveDevicePath(roots::DeviceRoot(), path);
  if (host.empty()) {
    Refuse(dlg, name + u"\nThe file name is not valid.");
    return;
  }
  std::error_code ec;
  if (std::filesystem::is_directory(host, ec)) {
    Refuse(dlg, name + u"\nA folder with this name already exists.");
    return;
  }
  // symlink_status makes a link count as existing even when its target is missing.
  if ((ofn.Flags & OFN_OVERWRITEPROMPT) != 0 && std::filesystem::exists(std::filesystem::symlink_status(host, ec))) {
    const std::u16string question = name + u" already exists.\nDo you want to replace it?";
    if (MessageBoxW(dlg, question.c_str(), u"Save As", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
      SetFocus(GetDlgItem(dlg, kNameId));
      return;
    }
  }
  // The check against nMaxFile above guarantees that the path and its terminator fit.
  path.copy(ofn.lpstrFile, path.size());
  ofn.lpstrFile[path.size()] = u'\0';
  // nFilterIndex is 1-based. With no type selected it keeps the caller's value.
  ofn.nFilterIndex = type >= 0 ? static_cast<DWORD>(type + 1) : ofn.nFilterIndex;
  // For "\a\report.csv" (13 characters) with name "report.csv" (10), nFileOffset is 3. The dot
  // sits at 6 in the name, so nFileExtension is 3+6+1 = 10.
  ofn.nFileOffset = static_cast<WORD>(path.size() - name.size());
  const size_t dot = name.rfind(u'.');
  ofn.nFileExtension = dot == std::u16string::npos ? 0 : static_cast<WORD>(ofn.nFileOffset + dot + 1);
  // The title is written only when the name and its terminator fit; otherwise the caller's buffer
  // is left as it was.
  if (ofn.lpstrFileTitle != nullptr && ofn.nMaxFileTitle > name.size()) {
    name.copy(ofn.lpstrFileTitle, name.size());
    ofn.lpstrFileTitle[name.size()] = u'\0';
  }
  EndDialog(dlg, TRUE);
}

// Every control is a visible child whose id travels in the HMENU argument.
HWND Make(HWND dlg, const char16_t* cls, const char16_t* text, DWORD style, int id, int x, int y, int w, int h) {
  return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dlg, static_cast<HMENU>(id), 0,
                         nullptr);
}

// SHInitDialog must run before GetClientRect: it makes the dialog full screen, and every control
// below is placed from that client size. Cancel gets its own button; OK arrives through the Done
// button that SHIDIF_DONEBUTTON adds.
void Init(HWND dlg, SaveDialogState& s) {
  SHINITDLGINFO info;
  info.hDlg = dlg;
  info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN;
  SHInitDialog(&info);
  RECT client;
  GetClientRect(dlg, &client);
  const int width = client.right;
  Make(dlg, WC_STATIC, u"Name:", SS_LEFT, -1, 4, 6, 44, 18);
  HWND name = Make(dlg, WC_EDIT, u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kNameId, 50, 4, width - 54, 20);
  Make(dlg, WC_STATIC, u"Type:", SS_LEFT, -1, 4, 32, 44, 18);
  HWND type = Make(dlg, WC_COMBOBOX, u"", CBS_DROPDOWNLIST | WS_TABSTOP, kTypeId, 50, 30, width - 54, 100);
  Make(dlg, WC_STATIC, u"Folder:", SS_LEFT, -1, 4, 58, 44, 18);
  Make(dlg, WC_STATIC, u"", SS_LEFTNOWORDWRAP, kFolderTextId, 50, 58, width - 54, 18);
  Make(dlg, WC_LISTBOX, u"", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, kFolderListId, 4, 80, width - 8,
       client.bottom - 80 - 30);
  Make(dlg, WC_BUTTON, u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, width - 74, client.bottom - 26, 70, 22);

  const OPENFILENAMEW& ofn = *s.ofn;
  if (ofn.lpstrTitle != nullptr) SetWindowTextW(dlg, ofn.lpstrTitle);
  // Leaves room for the terminator, with a limit of at least 1.
  SendMessageW(name, EM_LIMITTEXT, ofn.nMaxFile > 1 ? ofn.nMaxFile - 1 : 1, 0);
  // A starting name: its last component only.
  std::u16string start = s.start_name;
  const size_t cut = start.find_last_of(u"\\/");
  if (cut != std::u16string::npos) start = start.substr(cut + 1);
  SetWindowTextW(name, start.c_str());
  for (const auto& t : s.types) SendMessageW(type, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.name.c_str()));
  if (!s.types.empty()) {
    // A filter index of 0 means the first type; an index past the list also falls back to the
    // first.
    const DWORD index = ofn.nFilterIndex == 0 ? 1 : ofn.nFilterIndex;
    SendMessageW(type, CB_SETCURSEL, index <= s.types.size() ? index - 1 : 0, 0);
  }
  // Example: "/docs/" loses its trailing separator and becomes "\docs". It is used only if it
  // starts with "\" and is an existing folder; otherwise the list starts at the top.
  s.folder = u"\\";
  if (ofn.lpstrInitialDir != nullptr) {
    std::u16string initial(ofn.lpstrInitialDir);
    while (initial.size() > 1 && (initial.back() == u'\\' || initial.back() == u'/')) initial.pop_back();
    for (auto& c : initial)
      if (c == u'/') c = u'\\';
    if (!initial.empty() && initial[0] == u'\\' && IsFolder(initial)) s.folder = initial;
  }
  FillFolders(dlg, s);
  SetFocus(name);
}

// WM_INITDIALOG stores the state before Init so that later messages find it. It returns FALSE
// because Init has already set the focus.
INT_PTR SaveDialogProc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dlg, DWLP_USER, lparam);
      Init(dlg, *reinterpret_cast<SaveDialogState*>(lparam));
      return FALSE;  // the focus is set
    }
    case WM_SETTINGCHANGE:
      SHHandleWMSettingChange(dlg, wparam, lparam, nullptr);
      return TRUE;
    case WM_COMMAND: {
      SaveDialogState* s = State(dlg);
      // Commands that arrive before the state is stored are left unhandled.
      if (s == nullptr) return FALSE;
      const int id = LOWORD(wparam);
      if (id == IDOK) {
        Save(dlg, *s);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, FALSE);
        return TRUE;
      }
      // Only a double-click opens a folder row; a single click just selects it.
      if (id == kFolderListId && HIWORD(wparam) == LBN_DBLCLK) {
        OpenFolderRow(dlg, *s, static_cast<int>(SendDlgItemMessageW(dlg, kFolderListId, LB_GETCURSEL, 0, 0)));
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

// A null structure or buffer, or a zero-sized buffer, returns FALSE without showing anything.
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) {
  if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) return FALSE;
  SaveDialogState state;
  state.ofn = ofn;
  state.types = ParseFilter(ofn->lpstrFilter);
  // The starting name is read only within the buffer's size.
  size_t length = 0;
  while (length + 1 < ofn->nMaxFile && ofn->lpstrFile[length] != u'\0') ++length;
  // At most nMaxFile-1 characters are taken, so an unterminated buffer is never read past its end.
  state.start_name.assign(ofn->lpstrFile, length);
  // The 100x100 size is a placeholder that SHInitDialog replaces with the full screen during
  // WM_INITDIALOG.
  DialogTemplate tmpl;
  tmpl.style = WS_POPUP | WS_CAPTION;
  tmpl.cx = 100;
  tmpl.cy = 100;
  tmpl.title = u"Save As";
  const INT_PTR result =
      DialogBoxIndirectParamW(0, &tmpl, ofn->hwndOwner, SaveDialogProc, reinterpret_cast<LPARAM>(&state));
  // Only Save ends the dialog with TRUE. Cancel and a failure to create the dialog both give
  // FALSE, and lpstrFile is then left as it was.
  return result == TRUE ? TRUE : FALSE;
}
