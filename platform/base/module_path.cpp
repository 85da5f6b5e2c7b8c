/*
 * Turns a handheld library name into a host shared-library path. A name that already looks like a
 * host path, because it holds a '/' or ends in ".so", is only checked for existence. Any other
 * name becomes lib<base>.so and is looked for in each folder of ORVAN_LIBRARY_PATH, then of the
 * compiled-in ORVAN_LIBRARY_DIRS, and the first file that exists wins.
 */
#include "platform/base/module_path.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/codepage.h"

#ifndef ORVAN_LIBRARY_DIRS
// Empty unless the build defines it, so then only the environment variable's folders are searched.
#define ORVAN_LIBRARY_DIRS ""
#endif

namespace modules {
namespace {

// Empty parts, from doubled or trailing colons, are dropped: "a::b:" gives a and b.
std::vector<std::filesystem::path> SplitFolders(const std::string& list) {
  std::vector<std::filesystem::path> folders;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = list.find(':', start);
    const std::string part = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty()) folders.emplace_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return folders;
}

}  // namespace

std::filesystem::path ResolveLibrary(std::u16string_view name) {
  std::string file = WideToUtf8(name);
  if (file.empty()) return {};
  std::error_code ec;
  if (file.find('/') != std::string::npos || (file.size() > 3 && file.ends_with(".so"))) {
    return std::filesystem::exists(file, ec) ? std::filesystem::path(file) : std::filesystem::path();
  }
  // Base name without a ".dll" ending, in any letter case.
  if (file.size() > 4) {
    std::string ending = file.substr(file.size() - 4);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == ".dll") file.resize(file.size() - 4);
  }
  // Example: "Bin\DevStore.DLL" has already lost its ending as "Bin\DevStore" and here becomes
  // "DevStore", so the file sought is libDevStore.so.
  if (file.find('\\') != std::string::npos) file = file.substr(file.rfind('\\') + 1);
  const std::string so = "lib" + file + ".so";
  std::vector<std::filesystem::path> folders;
  if (const char* env = std::getenv("ORVAN_LIBRARY_PATH")) folders = SplitFolders(env);
  for (const auto& f : SplitFolders(ORVAN_LIBRARY_DIRS)) folders.push_back(f);
  for (const auto& folder : folders) {
    const auto candidate = folder / so;
    if (std::filesystem::exists(candidate, ec)) return candidate;
  }
  return {};
}

}  // namespace modules
