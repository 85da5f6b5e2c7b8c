/*
 * Keeps the quick subjects in the settings as a count plus one numbered text per subject, and
 * backs the list editing panel with them. Refill lists every stored text. Add writes at the slot
 * named by the count. Delete shifts the later texts down over the removed one. Every change is
 * written to the settings at once.
 */
#include "app/editing/subject_list_storage.h"

#include <string>

#include "platform/base/message_box.h"

namespace {

constexpr char16_t kCount[] = u"scount";
constexpr char16_t kConfirmDelete[] = u"ConfirmDelete";

}  // namespace

namespace quick_subjects {

// Widens each ASCII digit of std::to_string one by one; index 12 gives "subj12".
std::u16string ValueName(int index) {
  std::u16string name = u"subj";
  for (char c : std::to_string(index)) name.push_back(static_cast<char16_t>(c));
  return name;
}

std::vector<std::u16string> Read(AppSettings& settings) {
  std::vector<std::u16string> subjects;
  const DWORD count = settings.Number(kCount, 0);
  // A missing value reads as an empty text, so the vector always holds exactly count entries.
  for (DWORD i = 0; i < count; ++i) {
    const WString text = settings.Text(ValueName(static_cast<int>(i)).c_str(), u"");
    subjects.emplace_back(text.IsEmpty() ? u"" : text.CStr());
  }
  return subjects;
}

}  // namespace quick_subjects

BOOL SubjectListStorage::CreateSubjectPanel(HWND parent, UINT id, const RECT& rect) {
  if (!CreatePanel(parent, id, rect)) return FALSE;
  TextBox().SetTextLimit(quick_subjects::kQuickSubjectChars - 1);
  return TRUE;
}

DWORD SubjectListStorage::Count() { return settings_.Number(kCount, 0); }

void SubjectListStorage::OnRefill() {
  List().Reset();
  for (const std::u16string& subject : quick_subjects::Read(settings_)) List().AddString(subject.c_str());
}

void SubjectListStorage::OnAdd() {
  WString text;
  TextBox().GetText(&text);
  const DWORD count = Count();
  // The new subject takes the slot named by the current count: with 3 stored it goes to "subj3",
  // and the count becomes 4.
  settings_.PutText(quick_subjects::ValueName(static_cast<int>(count)).c_str(), text.IsEmpty() ? u"" : text.CStr());
  settings_.PutNumber(kCount, count + 1);
  FinishAdd();
}

void SubjectListStorage::OnDelete() {
  if (settings_.Number(kConfirmDelete, 1) != 0 &&
      ShowMessage(u"Delete?", u"Confirm", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
    return;
  }
  const int item = List().GetCurrentSelection();
  WString selected;
  if (item != LB_ERR) List().GetItemText(item, &selected);
  const std::u16string text = selected.IsEmpty() ? u"" : selected.CStr();
  const std::vector<std::u16string> stored = quick_subjects::Read(settings_);
  const int count = static_cast<int>(stored.size());
  // With no selection nothing moves and the count stays. Only the first stored match is removed;
  // for example, stored [A, B, C] and deleting B writes C to subj1, an empty text to subj2, and a
  // count of 2.
  for (int i = 0; item != LB_ERR && i < count; ++i) {
    if (stored[static_cast<size_t>(i)] != text) continue;
    // The later subjects move down one place, whole; the last place keeps an
    // empty text.
    for (int k = i; k < count; ++k) {
      const std::u16string next = k + 1 < count ? stored[static_cast<size_t>(k + 1)] : u"";
      settings_.PutText(quick_subjects::ValueName(k).c_str(), next.c_str());
    }
    settings_.PutNumber(kCount, static_cast<DWORD>(count - 1));
    break;
  }
  FinishDelete();
}
