/*
 * Builds journal field items. The constructor sets the identifier, tab, label and default text,
 * then gives numeric types an all-ones start value by value type. EmptyValueText supplies the
 * placeholder for a control type whenever no default text is given.
 */
#include "store/db_jitem.h"

#include "platform/base/wide_text.h"
#include "store/journal_schema.h"

const WCHAR* journal::EmptyValueText(int control_type) {
  switch (control_type) {
    case kCtrlNone: return u"<None>";
    case kCtrlCompany: return u"<Empty>";
    case kCtrlList: return u"<None>";
    case kCtrlDate: return u"<No Date>";
    case kCtrlTime: return u"<No Time>";
    case kCtrlText: return u"<Blank>";
    case kCtrlChoice: return u"<Select>";
    case kCtrlImage: return u"<No Image>";
    case kCtrlPassword: return u"<No Password>";
    // Control types without their own case share the same text as kCtrlCompany.
    default: return u"<Empty>";
  }
}

DbJItem::DbJItem(int tab, CEPROPID id, LPCWSTR label, int control_type, WORD flags, ULONG option_list,
                 LPCWSTR default_text)
    : DItemObject(1, control_type), option_list_(option_list), flags_(flags) {
  SetPropID(id);
  SetTab(tab);
  label_.Assign(label);
  // Runs after the base constructor has set the control type, so a null default_text picks that
  // control's placeholder.
  SetDefault(default_text);
  switch (TypeFromPropID(id)) {
    case CEVT_I2: SetShort(-1); break;
    case CEVT_I4: SetLong(-1); break;
    case CEVT_R8: SetDouble(-1.0); break;
    case CEVT_UI2: SetUShort(0xFFFF); break;
    case CEVT_UI4: SetULong(0xFFFFFFFFu); break;
    // Strings and other types keep the empty value.
    default: break;
  }
}

DbJItem::DbJItem(const DbJItem& other)
    : DItemObject(other),
      label_(other.label_),
      default_(other.default_),
      option_list_(other.option_list_),
      flags_(other.flags_) {}

DbJItem& DbJItem::operator=(const DbJItem& other) {
  if (this != &other) {
    DItemObject::operator=(other);
    label_ = other.label_;
    default_ = other.default_;
    option_list_ = other.option_list_;
    flags_ = other.flags_;
  }
  return *this;
}

DbJItem::~DbJItem() = default;

LPCWSTR DbJItem::SetLabel(LPCWSTR label) {
  label_.Assign(label);
  return label_.GetBuffer();
}

void DbJItem::SetDefault(LPCWSTR text) {
  if (text == nullptr || text[0] == 0) text = journal::EmptyValueText(GetCtrlType());
  default_.Assign(text);
}

bool DbJItem::operator==(const DbJItem& other) const {
  // Label, default text, flags and values are ignored, so the Date and Time items differ only in
  // control type.
  return GetPropID() == other.GetPropID() && GetCtrlType() == other.GetCtrlType();
}
