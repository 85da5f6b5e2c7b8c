/*
 * Implements the contact, appointment and task objects over one template core that holds the
 * session, the kind's schema, the record identifier and the item's values. Getters and setters
 * touch only the in-memory values; the database sees them only through Save. Delete clears the
 * identifier on success, so the object counts as unsaved again. MakeItem picks the class by kind,
 * and CardText renders the text that Display hands to ShowItem.
 */
#include "platform/pim/items.h"

#include <new>

#include "platform/base/wide_text.h"
#include "platform/pim/com_object.h"
#include "platform/pim/pim_dates.h"
#include "platform/pim/pim_display.h"

namespace pim::internal {

void ShowItem(const DisplayedItem& item);  // display.cpp

namespace {

// Reads a BSTR argument up to its first NUL.
std::u16string TextOf(BSTR value) { return value == nullptr ? std::u16string() : std::u16string(value); }

// What every item does; Interface is the kind's own interface.
template <class Interface>
class ItemObject : public ComObject<Interface> {
 public:
  ItemObject(std::shared_ptr<Session> session, ItemKind kind, CEOID oid, ItemValues values)
      : session_(std::move(session)), schema_(SchemaOf(kind)), oid_(oid), values_(std::move(values)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    // Only IUnknown, IPimItem and the kind's own interface, taken from OwnIid, are answered; every
    // other iid goes to Refuse.
    if (iid == IID_IUnknown || iid == IID_IPimItem || iid == OwnIid()) return this->Answer(object);
    return this->Refuse(object);
  }

  HRESULT get_Oid(CEOID* oid) override {
    if (oid == nullptr) return E_INVALIDARG;
    *oid = oid_;
    return S_OK;
  }

  // oid_ is passed by address, so the session can record a new record's identifier on an item's
  // first save.
  HRESULT Save() override { return session_->Save(schema_.kind, &oid_, values_); }

  HRESULT Delete() override {
    // An unsaved or already deleted item has no record to delete.
    if (oid_ == 0) return E_FAIL;
    const HRESULT hr = session_->Delete(schema_.kind, oid_);
    // Reset only on success; afterwards get_Oid reports 0.
    if (SUCCEEDED(hr)) oid_ = 0;
    return hr;
  }

  HRESULT Display() override {
    ShowItem(DisplayedItem{schema_.kind, oid_, CardText(schema_, oid_, values_)});
    return S_OK;
  }

 protected:
  static const IID& OwnIid();

  // field must be a valid index into values_.fields; the property classes pass their schema
  // constants.
  HRESULT GetText(int field, BSTR* value) {
    if (value == nullptr) return E_INVALIDARG;
    const std::u16string& text = values_.fields[field].text;
    *value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *value != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT PutText(int field, BSTR value) {
    values_.fields[field].text = TextOf(value);
    return S_OK;
  }
  HRESULT GetDate(int field, DATE* value) {
    if (value == nullptr) return E_INVALIDARG;
    const auto& ticks = values_.fields[field].ticks;
    // An absent date and ticks that TicksToDate cannot convert are both reported as kPimNoDate,
    // still with S_OK.
    if (!ticks.has_value() || !TicksToDate(*ticks, value)) *value = kPimNoDate;
    return S_OK;
  }
  HRESULT PutDate(int field, DATE value) {
    // Checked before conversion, so storing kPimNoDate removes the date instead of storing 1
    // January 4501 as ticks.
    if (value == kPimNoDate) {
      values_.fields[field].ticks.reset();
      return S_OK;
    }
    ULONGLONG ticks = 0;
    // A date outside 1601 to 9999 fails conversion and leaves the stored value unchanged.
    if (!DateToTicks(value, &ticks)) return E_INVALIDARG;
    values_.fields[field].ticks = ticks;
    return S_OK;
  }
  HRESULT GetFlag(int field, BOOL* value) {
    if (value == nullptr) return E_INVALIDARG;
    *value = values_.fields[field].flag ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT PutFlag(int field, BOOL value) {
    // Any nonzero BOOL counts as true.
    values_.fields[field].flag = value != FALSE;
    return S_OK;
  }

 private:
  std::shared_ptr<Session> session_;
  const KindSchema& schema_;
  CEOID oid_ = 0;
  ItemValues values_;
};

template <>
const IID& ItemObject<IContact>::OwnIid() { return IID_IContact; }
template <>
const IID& ItemObject<IAppointment>::OwnIid() { return IID_IAppointment; }
template <>
const IID& ItemObject<ITask>::OwnIid() { return IID_ITask; }

// Each macro expands to an overriding getter/setter pair that forwards to the typed helpers with
// the field's index.
#define PIM_TEXT_PROPERTY(Name, field)                                      \
  HRESULT get_##Name(BSTR* value) override { return GetText(field, value); } \
  HRESULT put_##Name(BSTR value) override { return PutText(field, value); }
#define PIM_DATE_PROPERTY(Name, field)                                      \
  HRESULT get_##Name(DATE* value) override { return GetDate(field, value); } \
  HRESULT put_##Name(DATE value) override { return PutDate(field, value); }

class ContactItem final : public ItemObject<IContact> {
 public:
  using ItemObject::ItemObject;
  PIM_TEXT_PROPERTY(FileAs, contact::kFileAs)
  PIM_TEXT_PROPERTY(FirstName, contact::kFirstName)
  PIM_TEXT_PROPERTY(LastName, contact::kLastName)
  PIM_TEXT_PROPERTY(CompanyName, contact::kCompanyName)
  PIM_TEXT_PROPERTY(JobTitle, contact::kJobTitle)
  PIM_TEXT_PROPERTY(Email1Address, contact::kEmail1Address)
  PIM_TEXT_PROPERTY(BusinessTelephoneNumber, contact::kBusinessTelephoneNumber)
  PIM_TEXT_PROPERTY(MobileTelephoneNumber, contact::kMobileTelephoneNumber)
  PIM_TEXT_PROPERTY(HomeTelephoneNumber, contact::kHomeTelephoneNumber)
};

class AppointmentItem final : public ItemObject<IAppointment> {
 public:
  using ItemObject::ItemObject;
  PIM_TEXT_PROPERTY(Subject, appointment::kSubject)
  PIM_DATE_PROPERTY(Start, appointment::kStart)
  PIM_DATE_PROPERTY(End, appointment::kEnd)
  PIM_TEXT_PROPERTY(Location, appointment::kLocation)
};

class TaskItem final : public ItemObject<ITask> {
 public:
  using ItemObject::ItemObject;
  PIM_TEXT_PROPERTY(Subject, task::kSubject)
  PIM_DATE_PROPERTY(StartDate, task::kStartDate)
  PIM_DATE_PROPERTY(DueDate, task::kDueDate)
  HRESULT get_Complete(BOOL* value) override { return GetFlag(task::kComplete, value); }
  HRESULT put_Complete(BOOL value) override { return PutFlag(task::kComplete, value); }
};

#undef PIM_TEXT_PROPERTY
#undef PIM_DATE_PROPERTY

}  // namespace

// new(std::nothrow) yields null when allocation fails, and that null becomes E_OUTOFMEMORY.
HRESULT MakeItem(std::shared_ptr<Session> session, ItemKind kind, CEOID oid, ItemValues values, IUnknown** out) {
  *out = nullptr;
  switch (kind) {
    case ItemKind::kContact:
      *out = new (std::nothrow) ContactItem(std::move(session), kind, oid, std::move(values));
      break;
    case ItemKind::kAppointment:
      *out = new (std::nothrow) AppointmentItem(std::move(session), kind, oid, std::move(values));
      break;
    case ItemKind::kTask:
      *out = new (std::nothrow) TaskItem(std::move(session), kind, oid, std::move(values));
      break;
  }
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

std::u16string CardText(const KindSchema& schema, CEOID oid, const ItemValues& values) {
  std::u16string text(schema.title);
  // The identifier appears only for a saved item: the title followed by " 42" for oid 42.
  if (oid != 0) text += FormatWide(u" %u", oid);
  text += u"\n";
  for (std::size_t f = 0; f < schema.fields.size(); ++f) {
    const FieldSpec& field = schema.fields[f];
    const FieldValue& value = values.fields[f];
    std::u16string shown;
    switch (field.kind) {
      case ValueKind::kText: shown = value.text; break;
      case ValueKind::kDate:
        if (value.ticks.has_value()) {
          SYSTEMTIME time;
          const FILETIME ft = TicksToFileTime(*value.ticks);
          // Ticks that cannot become a SYSTEMTIME leave shown empty, so no line is written for the
          // field.
          if (FileTimeToSystemTime(&ft, &time)) shown = FormatDateTimeText(time);
        }
        break;
      case ValueKind::kFlag: shown = value.flag ? u"Yes" : u"No"; break;
    }
    // Empty texts and absent dates produce no line, while flags always show Yes or No.
    if (shown.empty()) continue;
    text.append(field.label).append(u": ").append(shown).append(u"\n");
  }
  return text;
}

}  // namespace pim::internal
