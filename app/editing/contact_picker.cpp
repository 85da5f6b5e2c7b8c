/*
 * Runs the contacts picker. OnInitDialog creates an owner-data report list, opens a PIM session on
 * the contacts folder and sets the list's item count. The list then asks for rows through
 * LVN_GETDISPINFOW and LVN_ODCACHEHINT, and the ContactCache answers them; its fetch callback
 * reads one contact from the collection. Toggling a row adds or removes a DbAItem in the target's
 * reference list, matched against a reference built from the row, then repaints the row so its
 * check box is asked for again. OK writes the field from the references, closes the session and
 * ends with OK only when something was toggled.
 */
#include "app/editing/contact_picker.h"

#include "app/editing/pickers.h"
#include "app/editing/reference_fields.h"
#include "platform/base/message_box.h"
#include "platform/com/activation.h"
#include "platform/gui/core/cursor.h"
#include "ui/dialog_route.h"

namespace {

using namespace contact_picker;

constexpr int kFileAsWidth = 120;
constexpr int kCompanyWidth = 100;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Takes over a BSTR the PIM returned: it copies the text (null gives an empty string) and frees
// the BSTR, so the caller must not free it again.
std::u16string TakeText(BSTR text) {
  std::u16string out = text != nullptr ? std::u16string(text) : std::u16string();
  SysFreeString(text);
  return out;
}

}  // namespace

namespace contact_picker {

gui::ImageResource CheckBoxImages() {
  // Two images side by side: an empty box, a checked box.
  return gui::PixelArt(
      {
          "............................",
          ".############..############.",
          ".#..........#..#..........#.",
          ".#..........#..#.......x..#.",
          ".#..........#..#......xx..#.",
          ".#..........#..#.....xxx..#.",
          ".#..........#..#.x..xxx...#.",
          ".#..........#..#.xxxxx....#.",
          ".#..........#..#..xxx.....#.",
          ".#..........#..#...x......#.",
          ".#..........#..#..........#.",
          ".#..........#..#..........#.",
          ".############..############.",
          "............................",
      },
      {{'.', 0xFFFFFFFF}, {'#', 0xFF404040}, {'x', 0xFF000000}});
}

}  // namespace contact_picker

// The cache's fetch callback captures this, so the cache reads through this picker's items_. Rows
// fetched while no collection is open come back empty.
ContactPicker::ContactPicker(HINSTANCE module)
    : module_(module), cache_([this](int index) { return Fetch(index); }) {}

// Also runs when the dialog is dismissed without OK. CloseSession clears logged_on_, so a second
// call after OK sends no second Logoff.
ContactPicker::~ContactPicker() { CloseSession(); }

INT_PTR ContactPicker::Run(HINSTANCE module, HWND owner, const Target& target) {
  ContactPicker picker(module);
  // The copy lives on this frame for the whole modal run, and OnInitDialog copies it into target_.
  Target data = target;
  InitBlock init{&picker, &data};
  return DialogRoute<ContactPicker>::Run(module, kEmptyDialogTemplate, owner, &init);
}

BOOL ContactPicker::OnInitDialog(void* data) {
  target_ = *static_cast<const Target*>(data);
  MenuBar(1, module_, 0, 0, 0, SHCMBF_EMPTYBAR);
  SetText(target_.field->GetLabel());

  RECT client{};
  GetClientRect(&client);
  // An owner-data list stores no rows and asks for each row's text, param and state through
  // notifications.
  if (!list_.CreateList(LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER, client,
                        GetHwnd(), kContactList, LVS_EX_FULLROWSELECT)) {
    // Returning here leaves an empty dialog; OnSize checks Exists before moving the list.
    return TRUE;
  }
  if (check_boxes_.Load(module_, kCheckBoxBitmap, kCheckBoxWidth, kWhite))
    list_.SetImageList(check_boxes_.GetHandle(), LVSIL_STATE);
  // With the state-image bits as a callback mask, the list asks for each row's check box through
  // LVIF_STATE in AnswerDisplayInfo instead of storing it.
  list_.Send(LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK);

  // The wait cursor shows while the PIM is created and logged on to; the previous cursor is put
  // back whatever the outcome.
  HCURSOR previous = SetCursor(LoadCursorW(0, IDC_WAIT));
  const bool opened = OpenSession();
  SetCursor(previous);
  if (!opened) return TRUE;  // the dialog stays without contacts; OK closes it

  list_.InsertColumn(0, u"FileAs", kFileAsWidth);
  list_.InsertColumn(1, u"Company", kCompanyWidth);
  list_.Move(client.left, client.top, client.right - client.left, client.bottom - client.top);
  // Setting the count makes the list start asking for rows, so the collection must already be open
  // for ContactCount and Fetch.
  list_.SetItemCount(ContactCount());
  list_.Show();
  return TRUE;
}

bool ContactPicker::OpenSession() {
  // A call that succeeds but yields a null pointer is treated as a failure too.
  if (FAILED(CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp, app_.Out())) ||
      app_.get() == nullptr) {
    return false;
  }
  // logged_on_ is set only after Logon succeeds, so CloseSession sends Logoff only for a session
  // that was opened.
  if (FAILED(app_->Logon(GetHwnd()))) return false;
  logged_on_ = true;
  // Each step needs the previous step's object. A failure leaves the later Held members empty, and
  // ContactCount and Fetch check for that.
  return SUCCEEDED(app_->GetDefaultFolder(olFolderContacts, folder_.Typed())) && folder_.get() != nullptr &&
         SUCCEEDED(folder_->get_Items(items_.Typed())) && items_.get() != nullptr;
}

void ContactPicker::CloseSession() {
  items_.Reset();
  folder_.Reset();
  if (logged_on_) app_->Logoff();
  logged_on_ = false;
  app_.Reset();
}

int ContactPicker::ContactCount() const {
  int count = 0;
  // No collection, or a failed count, gives 0, so the list shows no rows.
  if (items_.get() == nullptr || FAILED(items_->get_Count(&count))) return 0;
  return count;
}

ContactRow ContactPicker::Fetch(int index) const {
  ContactRow row;
  if (items_.get() == nullptr) return row;
  Held<IUnknown> item;
  // The collection is 1-based and list rows are 0-based, so row 0 is item 1. Any failure returns
  // the row empty: oid 0 and no texts.
  if (FAILED(items_->Item(index + 1, item.Typed())) || item.get() == nullptr) return row;
  Held<IContact> contact;
  if (FAILED(item->QueryInterface(IID_IContact, contact.Out())) || contact.get() == nullptr) return row;
  BSTR text = nullptr;
  if (SUCCEEDED(contact->get_FileAs(&text))) row.file_as = TakeText(text);
  text = nullptr;
  if (SUCCEEDED(contact->get_CompanyName(&text))) row.company = TakeText(text);
  CEOID oid = 0;
  if (SUCCEEDED(contact->get_Oid(&oid))) row.oid = static_cast<LONG>(oid);
  return row;
}

DbAItem* ContactPicker::FindReference(const ContactRow& contact) const {
  // Builds a reference from the row and compares it with each element through DbAItem's
  // operator==. The first element that compares equal is returned; none gives null.
  DbAItem wanted;
  wanted.SetContactOid(contact.oid);
  wanted.SetFileAs(contact.file_as.c_str());
  wanted.SetCompany(contact.company.c_str());
  for (TSNode<DbAItem>* node = target_.references->first; node != nullptr; node = node->next) {
    if (node->element != nullptr && *node->element == wanted) return node->element;
  }
  return nullptr;
}

void ContactPicker::Toggle(int row) {
  const ContactRow contact = cache_.Get(row);
  if (DbAItem* found = FindReference(contact)) {
    // The element is taken out of the list first and deleted afterwards.
    target_.references->RemoveItem(found);
    delete found;
  } else {
    auto* reference = new DbAItem();
    reference->SetContactOid(contact.oid);
    reference->SetFileAs(contact.file_as.c_str());
    reference->SetCompany(contact.company.c_str());
    target_.references->AddItem(reference);
  }
  // Repainting the row makes the list ask for its state again, so the check box follows the
  // reference list.
  list_.UpdateItem(row);
  // changed_ stays true even when a second toggle undoes the first, so Run then still ends with
  // OK.
  changed_ = true;
}

BOOL ContactPicker::OnSize(int width, int height) {
  // The list is moved only once it exists, because WM_SIZE can arrive before CreateList or after
  // it has failed.
  if (list_.Exists()) list_.Move(0, 0, width, height);
  return TRUE;
}

void ContactPicker::AnswerDisplayInfo(NMLVDISPINFOW* info) {
  LVITEMW& item = info->item;
  const ContactRow contact = cache_.Get(item.iItem);
  if ((item.mask & LVIF_TEXT) != 0)
    CopyDisplayText(item.iSubItem == 0 ? contact.file_as : contact.company, item.pszText, item.cchTextMax);
  if ((item.mask & LVIF_PARAM) != 0) item.lParam = static_cast<LPARAM>(contact.oid);
  if ((item.mask & LVIF_STATE) != 0) {
    const bool checked = FindReference(contact) != nullptr;
    // Only the state-image bits are replaced; the other state bits the list passed in stay as they
    // were.
    item.state = (item.state & ~LVIS_STATEIMAGEMASK) |
                 INDEXTOSTATEIMAGEMASK(checked ? kStateImageChecked : kStateImageUnchecked);
    item.stateMask |= LVIS_STATEIMAGEMASK;
  }
}

BOOL ContactPicker::OnNotify(NMHDR* header, LRESULT* result) {
  *result = 0;
  // Notifications from other controls return FALSE with result 0.
  if (header->idFrom != kContactList) return FALSE;
  switch (header->code) {
    case LVN_GETDISPINFOW:
      AnswerDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(header));
      return TRUE;
    case LVN_ODCACHEHINT: {
      const auto* hint = reinterpret_cast<const NMLVCACHEHINT*>(header);
      // The current count lets the cache tell whether the range ends the list.
      cache_.Hint(hint->iFrom, hint->iTo, ContactCount());
      return TRUE;
    }
    case LVN_ODFINDITEMW:
      *result = -1;
      return TRUE;
    case LVN_DELETEALLITEMS:
      cache_.Clear();
      return TRUE;
    case LVN_ODSTATECHANGED: {
      const auto* change = reinterpret_cast<const NMLVODSTATECHANGE*>(header);
      // Only check box changes: a selection spread over a range is no toggle.
      if (((change->uOldState ^ change->uNewState) & LVIS_STATEIMAGEMASK) == 0) return TRUE;
      // Each row of the range is toggled on its own, flipping that row's reference.
      for (int row = change->iFrom; row <= change->iTo; ++row) Toggle(row);
      return TRUE;
    }
    case NM_CLICK:
      OnTap(*reinterpret_cast<const NMITEMACTIVATE*>(header));
      return TRUE;
    case NM_DBLCLK:
      ShowContact();
      return TRUE;
    default:
      return FALSE;
  }
}

void ContactPicker::OnTap(const NMITEMACTIVATE& tap) {
  UINT part = 0;
  const int row = list_.HitTest(tap.ptAction, &part);
  // A tap outside any row, or on a part other than the check box or label, does nothing.
  if (row < 0 || (part & (LVHT_ONITEMSTATEICON | LVHT_ONITEMLABEL)) == 0) return;
  Toggle(row);
  // A tap on the check box also selects the row and focuses the list; ShowContact relies on the
  // selected row.
  if ((part & LVHT_ONITEMSTATEICON) != 0) {
    list_.SelectItem(row);
    list_.SetFocus();
  }
}

void ContactPicker::ShowContact() {
  const int row = list_.GetSelectedItem();
  // The selected row is read again from the collection (1-based) rather than from the cache,
  // because Display needs the PIM item itself.
  if (row < 0 || items_.get() == nullptr) return;
  Held<IUnknown> item;
  if (FAILED(items_->Item(row + 1, item.Typed())) || item.get() == nullptr) return;
  Held<IPimItem> pim_item;
  if (SUCCEEDED(item->QueryInterface(IID_IPimItem, pim_item.Out())) && pim_item.get() != nullptr) pim_item->Display();
}

BOOL ContactPicker::OnCommand(WORD code, WORD id, HWND control) {
  // Every command other than OK goes to the base.
  if (id != IDOK) return DialogBase::OnCommand(code, id, control);
  // The field is written from the target's reference list, which Toggle changed in place, before
  // the session closes.
  WriteContactsField(*target_.field, *target_.references);
  CloseSession();
  // EndOk only after a toggle; PickContacts turns a positive result into 1.
  if (changed_) EndOk();
  else EndCancel();
  return TRUE;
}

void ContactPicker::OnDestroy() { list_.Detach(); }

// Null pointers never open the dialog and give 0. A dialog that fails to open (-1) also gives 0.
int PickContacts(HINSTANCE module, HWND owner, DbJItem* field, TSList<DbAItem>* references) {
  if (field == nullptr || references == nullptr) return 0;
  return ContactPicker::Run(module, owner, ContactPicker::Target{field, references}) > 0 ? 1 : 0;
}
