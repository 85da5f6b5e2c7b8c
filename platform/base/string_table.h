// String resources: the texts a module compiles in, looked up by module
// handle and string identifier. Programs register their tables at start-up
// (from source tables); LoadStringW reads them as the platform's call did.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/win_types.h"

// Adds (or replaces) the strings of a module. Module 0 is not allowed.
void RegisterStringTable(HINSTANCE module, const std::vector<std::pair<UINT, std::u16string>>& strings);
void UnregisterStringTable(HINSTANCE module);

// Copies string `id` of `module` into buffer (at most buffer_chars - 1
// characters, then a NUL) and returns its length; 0 when the module or the
// string does not exist (last error ERROR_RESOURCE_NAME_NOT_FOUND).
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int buffer_chars);
// The whole string, or nullptr when it does not exist. The pointer stays
// valid until the module's table is replaced or removed.
const std::u16string* FindStringResource(HINSTANCE module, UINT id);
