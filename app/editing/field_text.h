// The texts of an entry's fields as the editor shows and takes them: the
// pick lists, the rules applied to typed text, and the names of the
// categories and contacts an entry refers to.
#pragma once

#include "platform/objectstore/cedb_types.h"
#include "store/db_aitem.h"
#include "store/db_citem.h"
#include "store/date_time.h"
#include "store/ts_list.h"
#include "store/wstring.h"

namespace field_text {

// A field's pick list: the names in index order (the index is the stored
// short value) and the index an unset (-1) value stands for.
struct PickList {
  const WCHAR* const* names = nullptr;
  int count = 0;
  int default_index = 0;

  // The name of `index`; null outside the list.
  LPCWSTR Name(int index) const { return index >= 0 && index < count ? names[index] : nullptr; }
};
// Priority, Sensitivity and Type have one; any other property an empty list.
PickList PickListOf(CEPROPID property);

// What the Duration list offers, in order.
inline constexpr const WCHAR* kDurationSuggestions[] = {
    u"0 minutes", u"5 minutes", u"10 minutes", u"15 minutes", u"30 minutes", u"1 hour",   u"2 hours",
    u"3 hours",   u"4 hours",   u"5 hours",    u"6 hours",    u"7 hours",    u"8 hours",  u"9 hours",
    u"10 hours",  u"11 hours",  u".5 days",    u"1 day",      u"2 days"};

// The text without the blanks at its end (leading blanks stay).
WString WithoutTrailingBlanks(LPCWSTR text);
// A typed company or other single-line text as it is kept: trailing blanks
// removed, lower case, then a capital first character and a capital for
// every letter a to z that follows a blank, an apostrophe, a hyphen or a
// backquote ("O'NEIL-SMITH inc" becomes "O'Neil-Smith Inc").
WString Capitalised(LPCWSTR text);
// A typed duration read as a span the way DateTime reads one ("2 hours", "90",
// ".5 days"...). Returns the span, 0 when no number was read.
DateTime ParsedDuration(LPCWSTR text);

// The names joined as the rows show them: categories with ", ", contacts'
// file-as names with "; ".
WString CategoryNames(const TSList<DbCItem>& categories);
WString ContactNames(const TSList<DbAItem>& contacts);

// Decodes an entry's Categories blob ({u32 record, wide name} each) or
// Contacts blob ({u32 contact, wide file-as, wide company} each) and
// appends freshly allocated items to the list (the list's owner frees them
// with RemoveAll). A damaged tail is dropped; returns how many were added.
int DecodeCategories(const CEBLOB* blob, TSList<DbCItem>* out);
int DecodeContacts(const CEBLOB* blob, TSList<DbAItem>* out);

}  // namespace field_text
