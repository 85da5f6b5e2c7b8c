// Line breaks between the desktop's convention (CR LF) and that of files
// and command lines (LF).
#pragma once

#include <string>
#include <string_view>

// Every LF not already preceded by CR gets one.
std::string WithCrLf(std::string_view text);
// Every CR LF becomes LF; a lone CR stays.
std::string WithLf(std::string_view text);
