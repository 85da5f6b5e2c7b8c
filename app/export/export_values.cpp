/*
 * Produces the export text of one entry field, chosen by its property id. Dates, times and
 * durations go through DateTime text functions, pick-list fields through the pick list's names,
 * and Categories and Contacts through a decode-and-join of their blob. Body is converted from its
 * stored rich text to plain text. Every other property uses the stored string. The output is
 * cleared first, so any case that produces nothing leaves it empty.
 */
#include "app/export/export_values.h"

#include <string_view>

#include "app/editing/field_text.h"
#include "platform/ink/rtf_reader.h"
#include "store/date_time.h"
#include "store/journal_schema.h"

namespace export_values {
namespace {

void AssignText(LPCWSTR text, std::u16string* out) {
  // A null text leaves *out as it is, which is empty after ValueText's clear.
  if (text != nullptr) out->assign(text);
}

void DateText(const DbJItem& field, std::u16string* out) {
  const DateTime when(field.GetFileTime());
  // Zero ticks means no date was stored, so nothing is written and both Date and Time export as
  // empty.
  if (when.Ticks() == 0) return;
  WCHAR text[DateTime::kShortTextChars] = {};
  // Date and Time fields share one property; the control type decides which text is made.
  const int length = field.GetCtrlType() == journal::kCtrlTime ? when.TimeText(text) : when.ShortDateText(text);
  if (length > 0) out->assign(text, static_cast<size_t>(length));
}

void DurationText(const DbJItem& field, std::u16string* out) {
  WCHAR text[DateTime::kShortTextChars] = {};
  const int length = DateTime(field.GetFileTime()).DurationText(text);
  if (length > 0) out->assign(text, static_cast<size_t>(length));
}

// Decodes the blob into a temporary list of Item, joins their names and copies the result. The
// list is then emptied, so nothing from it outlives the call.
template <class Item, class Decode, class Join>
void ReferenceNames(DbJItem& field, Decode decode, Join join, std::u16string* out) {
  TSList<Item> references;
  decode(field.GetBlob(), &references);
  AssignText(join(references).CStr(), out);
  references.RemoveAll();
}

}  // namespace

void ValueText(DbJItem& field, std::u16string* out) {
  out->clear();
  switch (field.GetPropID()) {
    case journal::kPropDate:
      DateText(field, out);
      return;
    case journal::kPropDuration:
      DurationText(field, out);
      return;
    case journal::kPropPriority:
    case journal::kPropSensitivity:
    case journal::kPropType:
      // The stored short is used as an index into the property's pick list.
      AssignText(field_text::PickListOf(field.GetPropID()).Name(field.GetShort()), out);
      return;
    case journal::kPropCategories:
      ReferenceNames<DbCItem>(field, field_text::DecodeCategories, field_text::CategoryNames, out);
      return;
    case journal::kPropContacts:
      ReferenceNames<DbAItem>(field, field_text::DecodeContacts, field_text::ContactNames, out);
      return;
    case journal::kPropBody:
      // The field is exported only when the blob holds bytes; its raw bytes are passed as a narrow
      // string view to the RTF reader.
      if (const CEBLOB* rich = field.GetBlob(); rich != nullptr && rich->lpb != nullptr && rich->dwCount != 0) {
        *out = ink::ReadRtfPlainText(std::string_view(reinterpret_cast<const char*>(rich->lpb), rich->dwCount));
      }
      return;
    default:
      // Subject, Company and any other property export their stored string.
      AssignText(field.GetStrValue(), out);
      return;
  }
}

}  // namespace export_values
