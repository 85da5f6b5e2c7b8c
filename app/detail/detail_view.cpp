#include "app/detail/detail_view.h"

#include <algorithm>

#include "app/editing/editor_resources.h"
#include "app/resources/resource_ids.h"
#include "platform/base/message_box.h"
#include "platform/objectstore/change_notifier.h"
#include "store/journal_schema.h"
#include "ui/dialog_route.h"

namespace {

using namespace detail_ids;

// The header starts this high, until the entry's lines are known.
constexpr int kInitialHeaderHeight = 106;
// Posted to itself when the entry is gone by the time the view opens: the
// message is shown once the view's loop runs.
constexpr UINT kMsgEntryGone = WM_APP + 43;

WString LoadText(HINSTANCE module, UINT id) {
  WString text;
  if (text.LoadResource(module, id) <= 0) text.Assign(u"");
  return text;
}

// What a tap on each part of the view stands for: the field's property,
// whose number (high word) the view ends with.
struct TappedPart {
  UINT control;
  CEPROPID property;
};
constexpr TappedPart kTappedParts[] = {
    {kSubject, journal::kPropSubject},         {kDateLine, journal::kPropDate},
    {kDuration, journal::kPropDuration},       {kCategories, journal::kPropCategories},
    {kContacts, journal::kPropContacts},       {kType, journal::kPropType},
    {kPriorityIcon, journal::kPropPriority},   {kSensitivityIcon, journal::kPropSensitivity},
    {kCompany, journal::kPropCompany},         {kNote, journal::kPropBody},
};

}  // namespace

INT_PTR RunDetailView(HINSTANCE module, HWND owner, CEOID oid) {
  DetailView view(module, oid);
  InitBlock init{&view, nullptr};
  return DialogRoute<DetailView>::Run(module, kEmptyDialogTemplate, owner, &init);
}

DetailView::~DetailView() {
  // The window goes while the header and the note it routes to still exist.
  Destroy();
}

WORD DetailView::FieldOfControl(UINT id) {
  for (const TappedPart& part : kTappedParts) {
    if (part.control == id) return HIWORD(part.property);
  }
  return 0;
}

BOOL DetailView::OnInitDialog(void* /*data*/) {
  MenuBar(1, module_, 0, 0, 0, SHCMBF_EMPTYBAR);
  open_ = journal_.Open(GetHwnd()) != 0;
  SetText(LoadText(module_, editor_res::kStrTitle).CStr());

  class_registered_ = DetailHeader::RegisterWindowClass(module_);
  RECT client{};
  GetClientRect(&client);
  // One pixel beyond the client area at the left, top and right, so that
  // only the header's bottom border shows.
  const RECT header{client.left - 1, client.top - 1, client.right + 1, client.top - 1 + kInitialHeaderHeight};
  if (!class_registered_ || !header_.CreateHeader(module_, GetHwnd(), header)) return FALSE;
  RECT below = client;
  below.top = header.bottom + 1;
  if (!note_.Create(GetHwnd(), kNote, below, WS_VSCROLL | ES_READONLY)) return FALSE;
  if (!ShowEntry() && open_) PostMessageW(GetHwnd(), kMsgEntryGone, 0, 0);
  // Nothing takes the focus: the note getting it is a tap on the note.
  SetFocus();
  showing_ = true;
  return FALSE;
}

bool DetailView::ShowEntry() {
  auto fields = std::make_unique<EntryFields>();
  if (!open_ || fields->Read(journal_, oid_) == 0) return false;
  // Without its header the view shows nothing (OK still closes it).
  if (!header_.Exists() || !note_.Exists()) return true;
  fields_ = std::move(fields);
  const detail_content::HeaderContent content = detail_content::Of(*fields_);
  header_.Show(content);
  note_.StreamIn(SF_RTF, content.note.empty() ? nullptr : content.note.data(), static_cast<DWORD>(content.note.size()));
  header_.WindowBase::Show();
  PlaceNote();
  note_.WindowBase::Show();
  return true;
}

void DetailView::PlaceNote() {
  if (!header_.Exists() || !note_.Exists()) return;
  RECT client{};
  GetClientRect(&client);
  RECT header{};
  header_.GetWindowRect(&header);
  ScreenToClient(&header);
  const int top = header.bottom + 1;
  note_.Move(client.left, top, client.right - client.left, std::max(0, static_cast<int>(client.bottom) - top));
}

BOOL DetailView::OnSize(int /*width*/, int /*height*/) {
  PlaceNote();
  return TRUE;
}

BOOL DetailView::OnCommand(WORD code, WORD id, HWND /*control*/) {
  if (closing_) return TRUE;
  // OK, and the cancel key, which would otherwise end with 0.
  if (id == IDOK || id == IDCANCEL) {
    Close(kClosed);
    return TRUE;
  }
  if (!showing_) return TRUE;
  if (id == kNote) {
    if (code == EN_SETFOCUS) Close(FieldOfControl(kNote));
    return TRUE;
  }
  if (code == STN_CLICKED && FieldOfControl(id) != 0) Close(FieldOfControl(id));
  return TRUE;
}

BOOL DetailView::OnOtherMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kMsgEntryGone) {
    if (!closing_) CloseDeleted();
    return TRUE;
  }
  if (message != DB_CEOID_CHANGED && message != DB_CEOID_RECORD_DELETED) return FALSE;
  if (closing_ || !open_ || static_cast<CEOID>(lparam) != journal_.GetOid() || static_cast<CEOID>(wparam) != oid_) {
    return TRUE;
  }
  if (message == DB_CEOID_RECORD_DELETED) {
    CloseDeleted();
  } else {
    ShowEntry();
  }
  return TRUE;
}

void DetailView::CloseDeleted() {
  closing_ = true;
  ShowMessage(LoadText(module_, res::kStrEntryDeleted).CStr(), u"Orvan Journal", MB_OK | MB_ICONINFORMATION);
  Close(kClosed);
}

void DetailView::Close(INT_PTR result) {
  closing_ = true;
  // The editor opens next; nothing stays selected in the note.
  if (note_.Exists()) note_.Select(-1, 0);
  EndDialog(GetHwnd(), result);
}

void DetailView::OnDestroy() {
  // The controls go with the window; their objects let go of them here,
  // and only then can the header's class go.
  note_.Destroy();
  header_.Destroy();
  if (class_registered_) DetailHeader::UnregisterWindowClass(module_);
  class_registered_ = false;
  if (open_) journal_.CloseDb();
  open_ = false;
}
