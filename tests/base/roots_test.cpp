/*
 * Checks the device and desktop data roots. Device paths with either slash map into a root's files
 * folder, while relative paths and . or .. segments are refused. Files and folders under a root
 * have fixed names, and the folder trees are created on demand. Root options are taken out of the
 * command line, and every root a test run can reach lies in the isolation folder.
 */
#include "platform/base/roots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/temp_root.h"

namespace {

namespace fs = std::filesystem;

TEST(Roots, DevicePathsResolveInsideTheFilesFolder) {
  const fs::path root = "/tmp/some-root";
  struct Case {
    const char16_t* device;
    fs::path want;
  };
  // Either slash separates segments, and repeated separators collapse. é comes out as the UTF-8
  // bytes C3 A9, three dots is an ordinary name, and a lone separator maps to the files folder
  // itself.
  const Case cases[] = {
      {u"\\My Documents\\a.txt", root / "files" / "My Documents" / "a.txt"},
      {u"/My Documents/a.txt", root / "files" / "My Documents" / "a.txt"},
      {u"\\My Documents\\\\sub\\\\b.txt", root / "files" / "My Documents" / "sub" / "b.txt"},
      {u"\\Program Files\\Orvan Journal\\Journal.exe",
       root / "files" / "Program Files" / "Orvan Journal" / "Journal.exe"},
      {u"\\Notes\\caf\u00E9.txt", root / "files" / "Notes" / "caf\xC3\xA9.txt"},
      {u"\\...\\x", root / "files" / "..." / "x"},
      {u"\\", root / "files"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roots::ResolveDevicePath(root, c.device), c.want) << testing::PrintToString(std::u16string(c.device));
  }
}

TEST(Roots, PathsThatLeaveTheFolderOrAreRelativeAreRefused) {
  const fs::path root = "/tmp/some-root";
  // An empty result means refused: no leading separator, or any . or .. segment, even where the
  // path would stay inside.
  for (const char16_t* device : {u"", u"My Documents\\a.txt", u"a.txt", u"..\\x", u"\\..\\x", u"\\..",
                                 u"\\a\\..\\..\\x", u"/a/../b", u"\\a\\.\\b", u"\\a\\..", u"\\a/../../etc/passwd"}) {
    EXPECT_TRUE(roots::ResolveDevicePath(root, device).empty()) << testing::PrintToString(std::u16string(device));
  }
}

TEST(Roots, FilesOfARoot) {
  const fs::path root = "/r";
  EXPECT_EQ(roots::DeviceStoreFile(root), fs::path("/r/store.db"));
  EXPECT_EQ(roots::DeviceFilesFolder(root), fs::path("/r/files"));
  EXPECT_EQ(roots::DeviceRunFolder(root), fs::path("/r/run"));
  EXPECT_EQ(roots::DesktopRegistryFile(root), fs::path("/r/registry.db"));
  EXPECT_EQ(roots::DesktopPimFile(root), fs::path("/r/pim.db"));
}

TEST(Roots, EnsureCreatesTheFolders) {
  testing_support::TempRoot temp;
  const fs::path device = temp.path() / "device";
  const fs::path desktop = temp.path() / "desktop";
  std::string error;
  ASSERT_TRUE(roots::EnsureDeviceRoot(device, &error)) << error;
  EXPECT_TRUE(fs::is_directory(device / "files" / "My Documents"));
  EXPECT_TRUE(fs::is_directory(device / "run"));
  ASSERT_TRUE(roots::EnsureDesktopRoot(desktop, &error)) << error;
  EXPECT_TRUE(fs::is_directory(desktop / "sync"));
  // Running again on an existing root is fine.
  EXPECT_TRUE(roots::EnsureDeviceRoot(device, &error)) << error;

  // A plain file in the way cannot become a folder.
  std::FILE* f = std::fopen((temp.path() / "blocker").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  error.clear();
  // The error is the path, a colon and a space, then the not_a_directory message, since a file
  // stands where a folder is needed.
  EXPECT_FALSE(roots::EnsureDeviceRoot(temp.path() / "blocker", &error));
  EXPECT_EQ(error, (temp.path() / "blocker").string() + ": " +
                       std::make_error_code(std::errc::not_a_directory).message());
}

TEST(Roots, OptionsAreTakenOutOfTheArguments) {
  // The roots are process-wide settings, so they are saved here and restored at the end.
  const fs::path saved_device = roots::DeviceRoot();
  const fs::path saved_desktop = roots::DesktopRoot();

  // Both the separate-value and the = forms are taken out along with their values; the other
  // arguments keep their order.
  std::vector<std::string> args = {"prog", "--device-root", "/d/x", "keep", "--desktop-root=/d/y", "last"};
  roots::ConfigureFromArgs(args);
  EXPECT_EQ(args, (std::vector<std::string>{"prog", "keep", "last"}));
  EXPECT_EQ(roots::DeviceRoot(), fs::path("/d/x"));
  EXPECT_EQ(roots::DesktopRoot(), fs::path("/d/y"));

  // A trailing option without its value stays where it is.
  std::vector<std::string> dangling = {"prog", "--device-root"};
  // A bare --device-root at the end stays in place and leaves the root set above unchanged.
  roots::ConfigureFromArgs(dangling);
  EXPECT_EQ(dangling.size(), 2u);
  EXPECT_EQ(roots::DeviceRoot(), fs::path("/d/x"));

  roots::SetDeviceRoot(saved_device);
  roots::SetDesktopRoot(saved_desktop);
}

TEST(Roots, DefaultsEndInTheProgramsDataFolder) {
  EXPECT_EQ(roots::DefaultDeviceRoot().filename(), "device");
  EXPECT_EQ(roots::DefaultDeviceRoot().parent_path().filename(), "orvan-journal");
  EXPECT_EQ(roots::DefaultDesktopRoot().filename(), "desktop");
}

// The test main swaps the user's data folders for a temporary one: every
// root a test may fall back on lies inside it, never in the user's journal.
TEST(Roots, EveryRootATestFallsBackOnIsInsideTheRunsOwnFolder) {
  const char* isolation = std::getenv(testing_support::kIsolationVariable);
  ASSERT_NE(isolation, nullptr) << "the test main did not isolate the run";
  // weakly_canonical resolves the existing leading parts of each path, so the comparison below
  // works on real locations.
  const fs::path folder = fs::weakly_canonical(isolation);
  ASSERT_TRUE(fs::is_directory(folder));
  for (const fs::path& root : {roots::DefaultDeviceRoot(), roots::DefaultDesktopRoot(), roots::DeviceRoot(),
                               roots::DesktopRoot()}) {
    const fs::path resolved = fs::weakly_canonical(root);
    // mismatch walks whole components; reaching folder's end means folder is a leading part of
    // resolved, so /tmp/ab never counts as inside /tmp/a.
    const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), resolved.begin(), resolved.end());
    EXPECT_EQ(end, folder.end()) << resolved << " is outside " << folder;
  }
}

}  // namespace
