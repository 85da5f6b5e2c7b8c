// The one-time data reset of the first start ("Upgrade" still 1 or
// missing): this program's use count of every category goes to 0 and every
// journal entry loses its categories. Later starts leave everything alone.
#pragma once

#include "app/start/app_settings.h"
#include "store/db_journal.h"

// True when the reset ran (the caller refills its list).
bool StartupUpgrade(AppSettings& settings, DbJournal& journal);
