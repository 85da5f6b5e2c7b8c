// Automation strings: UTF-16 texts allocated with their length in front, so
// that a BSTR can hold NULs and its length is known without scanning.
// A null BSTR is a valid empty string. Free every BSTR a call returns with
// SysFreeString.
#pragma once

#include "platform/base/win_types.h"

using BSTR = WCHAR*;
using OLECHAR = WCHAR;
using DATE = double;  // automation date: days since 30 December 1899

// Copies the text up to its NUL; null for a null text.
BSTR SysAllocString(const OLECHAR* text);
// Copies `length` units of text (null text: `length` zero-filled units).
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
// Replaces *target with a copy of text; FALSE (target unchanged) on failure.
BOOL SysReAllocString(BSTR* target, const OLECHAR* text);
UINT SysStringLen(BSTR text);
