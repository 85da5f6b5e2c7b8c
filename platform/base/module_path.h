// Where a library named the handheld's way ("devstore.dll") is on this
// machine: lib<name>.so, looked for in the folders of ORVAN_LIBRARY_PATH
// (colon-separated), then in the build tree's own library folders.
#pragma once

#include <filesystem>
#include <string_view>

namespace modules {

// An empty path when no such file exists. A name with a folder in it (or
// ending in .so) is taken as a path of this machine and returned when it
// exists.
std::filesystem::path ResolveLibrary(std::u16string_view name);

}  // namespace modules
