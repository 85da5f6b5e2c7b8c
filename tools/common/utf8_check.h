// Whether bytes read from a file are well-formed UTF-8.
#pragma once

#include <string_view>

// False for truncated or overlong sequences, surrogates and values past
// U+10FFFF.
bool IsValidUtf8(std::string_view s);
