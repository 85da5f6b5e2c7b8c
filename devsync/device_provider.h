// The exports through which the device sync engine drives the "Journal"
// object type (C linkage).
#pragma once

#include "platform/sync/repl_device.h"

extern "C" {
// With a name: starts a run for the partner (1 or 2) and hands out a new
// handler; FALSE when the categories database or the PIM is unavailable.
// Without a name: ends the run; TRUE.
BOOL InitObjType(LPWSTR object_type, IReplObjHandler** handler, UINT partner_bit);
// TRUE when the change concerns a journal entry; fills the changed or
// deleted count (and clears change flags for ONF_CLEAR_CHANGE).
BOOL ObjectNotify(OBJNOTIFY* notify);
// The journal's name, record count, size and last change.
BOOL GetObjTypeInfo(OBJTYPEINFO* info);
// At the end of a synchronization (code 2) tells a running journal
// application to reload; TRUE for every code.
BOOL ReportStatus(LPWSTR object_type, UINT code, UINT param);
}
