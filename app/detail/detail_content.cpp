/*
 * Builds the header content of the detail view from an entry's fields. Found fields become display
 * text, pick list fields become a name or an image index, and the body blob is copied as raw
 * bytes. Absent fields leave the struct's defaults in place, and DateLine also formats standalone
 * date and time values.
 */
#include "app/detail/detail_content.h"

#include "app/editing/field_text.h"
#include "platform/base/filetime.h"
#include "platform/base/locale_text.h"
#include "store/date_time.h"
#include "store/journal_schema.h"

namespace detail_content {
namespace {

// The system default locale, in which every date text of the journal is
// formatted.
constexpr LCID kSystemLocale = 0x0800;

// A missing field and a field without a string both read as empty text.
std::u16string TextOf(const DbJItem* field) {
  return field != nullptr && field->GetStrValue() != nullptr ? field->GetStrValue() : u"";
}

// The pick list entry the field's index names; an unset or unknown index
// stands for the list's default.
int PickIndex(const DbJItem* field, CEPROPID property) {
  const field_text::PickList pick = field_text::PickListOf(property);
  // An absent field gives -1, which the check below sends to the default entry, like any index the
  // list has no name for.
  const int index = field != nullptr ? field->GetShort() : -1;
  return pick.Name(index) != nullptr ? index : pick.default_index;
}

}  // namespace

std::u16string DateLine(const FILETIME& when) {
  const DateTime value(when);
  SYSTEMTIME calendar{};
  value.ToCalendar(&calendar);
  WCHAR date[DateTime::kShortTextChars] = {};
  // The date part uses the fixed picture in the journal's locale, while the time part comes from
  // DateTime's own formatting.
  GetDateFormatW(kSystemLocale, 0, &calendar, kDatePicture, date, DateTime::kShortTextChars);
  WCHAR time[DateTime::kShortTextChars] = {};
  value.TimeText(time);
  return std::u16string(date) + u" - " + time;
}

HeaderContent Of(EntryFields& fields) {
  HeaderContent content;
  if (const DbJItem* date = fields.Find(journal::kPropDate)) content.date_line = DateLine(date->GetFileTime());
  const std::u16string subject = TextOf(fields.Find(journal::kPropSubject));
  // An empty subject keeps the kNoSubject default.
  if (!subject.empty()) content.subject = subject;

  const field_text::PickList types = field_text::PickListOf(journal::kPropType);
  content.type = types.Name(PickIndex(fields.Find(journal::kPropType), journal::kPropType));
  content.priority = PickIndex(fields.Find(journal::kPropPriority), journal::kPropPriority);
  content.sensitivity = PickIndex(fields.Find(journal::kPropSensitivity), journal::kPropSensitivity);

  if (const DbJItem* duration = fields.Find(journal::kPropDuration)) {
    WString text;
    DateTime(duration->GetFileTime()).DurationText(text);
    content.duration = text.CStr();
  }
  content.company = TextOf(fields.Find(journal::kPropCompany));
  content.contacts = field_text::ContactNames(fields.Contacts()).CStr();
  content.categories = field_text::CategoryNames(fields.Categories()).CStr();

  if (DbJItem* body = fields.Find(journal::kPropBody)) {
    const CEBLOB* blob = body->GetBlob();
    // Copies dwCount bytes from the blob; a body without data leaves note empty, which the view
    // treats as no note.
    if (blob != nullptr && blob->lpb != nullptr) content.note.assign(blob->lpb, blob->lpb + blob->dwCount);
  }
  return content;
}

}  // namespace detail_content
