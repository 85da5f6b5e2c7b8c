/*
 * Creates a fresh, uniquely named folder under the system temporary directory through mkdtemp, and
 * removes it with everything inside when the object is destroyed.
 */
#include "tests/support/temp_root.h"

#include <cstdlib>
#include <string>

namespace testing_support {

TempRoot::TempRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvan-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place and returns null on failure, which leaves path_
  // empty.
  char* made = mkdtemp(pattern.data());
  path_ = made != nullptr ? std::filesystem::path(made) : std::filesystem::path();
}

TempRoot::~TempRoot() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
