// The dialogs the entry editor and the options dialog open for a field:
// the categories picker (which also edits the category list), the contacts
// picker, and the quick subjects dialog. Each runs modally over `owner`.
#pragma once

#include "app/start/app_settings.h"
#include "store/db_aitem.h"
#include "store/db_citem.h"
#include "store/db_jitem.h"
#include "store/ts_list.h"

// Categories picker. With a field: the user ticks categories, changing
// `references` in place; OK writes the field's blob and display text.
// Returns non-zero when the user toggled any category. Without a field
// (field and references null) it only edits the category list and
// returns 0.
int PickCategories(HINSTANCE module, HWND owner, DbJItem* field, TSList<DbCItem>* references);

// Contacts picker over the device PIM's contacts: the user ticks contacts,
// changing `references` in place; OK writes the field's blob and display
// text. Returns non-zero when the user toggled any contact.
int PickContacts(HINSTANCE module, HWND owner, DbJItem* field, TSList<DbAItem>* references);

// The quick subjects dialog: the subjects offered in the editor's Subject
// list, kept in the settings.
void EditQuickSubjects(HINSTANCE module, HWND owner, AppSettings& settings);
