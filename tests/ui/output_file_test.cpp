// OutputFile: device paths resolved in the device root's files, creating
// and reopening, writing, flushing and cutting at the current position, and
// clean failures with the last error set.
#include "ui/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/roots.h"
#include "tests/support/temp_root.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder as the device root, and files_ holds the host folder
// that device paths such as \My Documents\x resolve into, so results can be checked with ordinary
// file reads.
class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root is set before it is ensured, and the tests rely on a My Documents folder existing
    // in the device files afterwards, since Open creates no folders (see the ERROR_PATH_NOT_FOUND
    // cases).
    roots::SetDeviceRoot(root_.path());
    ASSERT_TRUE(roots::EnsureDeviceRoot(root_.path()));
    files_ = roots::DeviceFilesFolder(root_.path());
  }
  // Reads the whole host file in binary mode so the \r\n pairs come back unchanged; a file that
  // cannot be opened yields an empty string.
  std::string Read(const fs::path& host) {
    std::ifstream in(host, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  BOOL WriteText(OutputFile& file, const std::string& text) {
    DWORD written = 0;
    const BOOL ok = file.Write(text.data(), static_cast<DWORD>(text.size()), &written);
    // On success the count must equal the text length, for example 3 for "new"; on failure written
    // is compared with itself, so nothing is checked then.
    EXPECT_EQ(written, ok ? text.size() : written);
    return ok;
  }

  testing_support::TempRoot root_;
  fs::path files_;
};

TEST_F(OutputFileTest, WritesIntoTheDeviceFiles) {
  OutputFile file;
  ASSERT_TRUE(file.Open(u"\\My Documents\\journal.csv", OutputFile::Disposition::kCreateAlways));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(std::u16string(file.GetPath()), u"\\My Documents\\journal.csv");
  ASSERT_TRUE(WriteText(file, "\"Subject\",\"Date\"\r\n"));
  ASSERT_TRUE(file.Flush());
  // Each write reaches the file at once, before Close.
  EXPECT_EQ(Read(files_ / "My Documents" / "journal.csv"), "\"Subject\",\"Date\"\r\n");
  ASSERT_TRUE(WriteText(file, "\"Lunch\",\"3/3/2024\"\r\n"));
  // A null buffer is accepted when the length is 0, unlike the nullptr with length 3 that fails
  // with ERROR_INVALID_PARAMETER further down; the written-count argument may be left out.
  EXPECT_TRUE(file.Write(nullptr, 0));
  ASSERT_TRUE(file.Close());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(Read(files_ / "My Documents" / "journal.csv"), "\"Subject\",\"Date\"\r\n\"Lunch\",\"3/3/2024\"\r\n");
}

TEST_F(OutputFileTest, DispositionDecidesWhatHappensToAnExistingFile) {
  const fs::path host = files_ / "My Documents" / "out.txt";
  struct Case {
    OutputFile::Disposition disposition;
    bool set_end;
    const char* expected;
  };
  // kCreateAlways empties the existing file; kOpenAlways keeps it and writes from offset 0, so the
  // 3 bytes "new" replace "old" in the 20-byte "older longer content" and the rest stays, unless
  // SetEndOfFile cuts the file at offset 3.
  const Case cases[] = {
      {OutputFile::Disposition::kCreateAlways, false, "new"},
      {OutputFile::Disposition::kOpenAlways, false, "newer longer content"},  // written over from the start
      {OutputFile::Disposition::kOpenAlways, true, "new"},                    // cut at the end of what was written
  };
  for (const Case& c : cases) {
    // The temporary stream is destroyed at the end of this statement, so the 20 bytes are on disk
    // before Open and every case starts from the same content.
    std::ofstream(host, std::ios::binary) << "older longer content";
    OutputFile file;
    // Forward slashes are accepted as separators as well as backslashes.
    ASSERT_TRUE(file.Open(u"/My Documents/out.txt", c.disposition));
    ASSERT_TRUE(WriteText(file, "new"));
    if (c.set_end) {
      ASSERT_TRUE(file.SetEndOfFile());
    }
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(Read(host), c.expected);
  }
  // Both create a file that is not there.
  for (auto d : {OutputFile::Disposition::kCreateAlways, OutputFile::Disposition::kOpenAlways}) {
    fs::remove(host);
    OutputFile file;
    ASSERT_TRUE(file.Open(u"\\My Documents\\out.txt", d));
    // At offset 0 SetEndOfFile leaves a zero-length file, which is what Read then finds.
    ASSERT_TRUE(file.SetEndOfFile());
    file.Close();
    EXPECT_TRUE(fs::exists(host));
    EXPECT_EQ(Read(host), "");
  }
}

TEST_F(OutputFileTest, RefusedPathsSetTheLastErrorAndTouchNothing) {
  // A folder named like a file, a link to a folder outside the device files, a link to an outside
  // file that does not exist, and a link to a device node, all reachable by the device paths
  // below.
  fs::create_directories(files_ / "My Documents" / "folder.csv");
  fs::create_directories(root_.path() / "outside");
  fs::create_symlink(root_.path() / "outside", files_ / "link");
  fs::create_symlink(root_.path() / "outside" / "target.csv", files_ / "My Documents" / "link.csv");
  fs::create_symlink("/dev/full", files_ / "full");

  // "\My Documents\" is 14 characters, so this path has kMaxPathChars - 13 + 14 = kMaxPathChars +
  // 1 characters, one over the limit checked at the end of the test.
  const std::u16string too_long = u"\\My Documents\\" + std::u16string(OutputFile::kMaxPathChars - 13, u'a');
  struct Case {
    std::u16string path;
    DWORD error;
  };
  // Bad spellings and the bare root fail with ERROR_INVALID_NAME, missing folders with
  // ERROR_PATH_NOT_FOUND, and folders or links with ERROR_ACCESS_DENIED, including the link whose
  // target does not exist yet.
  const Case cases[] = {
      {u"", ERROR_INVALID_NAME},
      {u"My Documents\\x.csv", ERROR_INVALID_NAME},  // not a device path
      {u"\\My Documents\\..\\..\\store.db", ERROR_INVALID_NAME},
      {u"\\..\\outside\\x.csv", ERROR_INVALID_NAME},
      {u"\\My Documents\\.\\x.csv", ERROR_INVALID_NAME},
      {u"\\", ERROR_INVALID_NAME},
      {too_long, OutputFile::kPathTooLongError},
      {u"\\No Such Folder\\x.csv", ERROR_PATH_NOT_FOUND},
      {u"\\My Documents\\sub\\deeper\\x.csv", ERROR_PATH_NOT_FOUND},
      {u"\\My Documents\\folder.csv", ERROR_ACCESS_DENIED},
      {u"\\My Documents\\folder.csv\\", ERROR_ACCESS_DENIED},
      {u"\\link\\x.csv", ERROR_ACCESS_DENIED},  // a link out of the files
      {u"\\My Documents\\link.csv", ERROR_ACCESS_DENIED},
      {u"\\full", ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    // Both dispositions are tried for every path, since one creates and the other opens.
    for (auto d : {OutputFile::Disposition::kCreateAlways, OutputFile::Disposition::kOpenAlways}) {
      OutputFile file;
      // Clearing the last error first means a value left by an earlier step cannot satisfy the
      // check below.
      SetLastError(0);
      EXPECT_FALSE(file.Open(c.path.c_str(), d)) << fs::path(c.path).string();
      EXPECT_EQ(GetLastError(), c.error) << fs::path(c.path).string();
      EXPECT_FALSE(file.IsOpen());
      // A file that is not open refuses everything.
      EXPECT_FALSE(file.Write("x", 1));
      // The failed Write overwrites the last error with ERROR_INVALID_HANDLE, which is why the
      // error from Open is checked before it.
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
  }
  // None of the refused opens created a file outside the device files or any missing folder.
  EXPECT_TRUE(fs::is_empty(root_.path() / "outside"));
  EXPECT_FALSE(fs::exists(files_ / "No Such Folder"));
  EXPECT_FALSE(fs::exists(files_ / "My Documents" / "sub"));

  // The longest path accepted is kMaxPathChars characters.
  OutputFile file;
  // 14 + (kMaxPathChars - 14) gives exactly kMaxPathChars characters, which the assertion
  // confirms.
  const std::u16string nested = u"\\My Documents\\" + std::u16string(OutputFile::kMaxPathChars - 14, u'b');
  ASSERT_EQ(nested.size(), static_cast<size_t>(OutputFile::kMaxPathChars));
  EXPECT_TRUE(file.Open(nested.c_str(), OutputFile::Disposition::kCreateAlways));
  // GetPath returns the device path as given, not the host path it resolved to.
  EXPECT_EQ(std::u16string(file.GetPath()), nested);
}

TEST_F(OutputFileTest, OperationsOnAClosedFileFail) {
  OutputFile file;
  // Before any Open the path is empty.
  EXPECT_EQ(std::u16string(file.GetPath()), u"");
  struct Op {
    const char* name;
    // Captureless lambdas convert to this plain function pointer.
    BOOL (*run)(OutputFile&);
  };
  const Op ops[] = {
      {"write", [](OutputFile& f) { return f.Write("abc", 3); }},
      {"flush", [](OutputFile& f) { return f.Flush(); }},
      {"set end", [](OutputFile& f) { return f.SetEndOfFile(); }},
      {"close", [](OutputFile& f) { return f.Close(); }},
  };
  // Every operation on an object that was never opened fails with ERROR_INVALID_HANDLE, Close
  // included.
  for (const Op& op : ops) {
    SetLastError(0);
    EXPECT_FALSE(op.run(file)) << op.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << op.name;
  }
  ASSERT_TRUE(file.Open(u"\\My Documents\\a.txt", OutputFile::Disposition::kCreateAlways));
  EXPECT_FALSE(file.Write(nullptr, 3));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ASSERT_TRUE(file.Close());
  // A successful Close leaves the object closed, so a second Close fails.
  EXPECT_FALSE(file.Close());
}

TEST_F(OutputFileTest, ReopeningClosesTheFirstFile) {
  OutputFile file;
  ASSERT_TRUE(file.Open(u"\\My Documents\\a.txt", OutputFile::Disposition::kCreateAlways));
  ASSERT_TRUE(WriteText(file, "first"));
  // Opening an object that is already open closes the first file, which keeps "first" as written.
  ASSERT_TRUE(file.Open(u"\\My Documents\\b.txt", OutputFile::Disposition::kCreateAlways));
  ASSERT_TRUE(WriteText(file, "second"));
  // A failed open leaves no file open either.
  EXPECT_FALSE(file.Open(u"\\Missing\\c.txt", OutputFile::Disposition::kCreateAlways));
  EXPECT_FALSE(file.IsOpen());
  // Both files hold exactly what was written, though neither was closed by an explicit Close.
  EXPECT_EQ(Read(files_ / "My Documents" / "a.txt"), "first");
  EXPECT_EQ(Read(files_ / "My Documents" / "b.txt"), "second");
}

// FileErrorFromErrno turns an errno value into the last-error code OutputFile reports, putting
// several errno values on one code, for example ENOENT and ENOTDIR both on ERROR_PATH_NOT_FOUND.
TEST(FileErrorFromErrnoTest, MapsTheConditionsCallersReport) {
  struct Case {
    int error;
    DWORD expected;
  };
  const Case cases[] = {
      {ENOENT, ERROR_PATH_NOT_FOUND}, {ENOTDIR, ERROR_PATH_NOT_FOUND}, {EACCES, ERROR_ACCESS_DENIED},
      {EPERM, ERROR_ACCESS_DENIED},   {EROFS, ERROR_ACCESS_DENIED},    {EISDIR, ERROR_ACCESS_DENIED},
      {ELOOP, ERROR_ACCESS_DENIED},   {ENOSPC, ERROR_DISK_FULL},       {EDQUOT, ERROR_DISK_FULL},
      {EBADF, ERROR_INVALID_HANDLE},  {EIO, ERROR_WRITE_FAULT},        {ENAMETOOLONG, OutputFile::kPathTooLongError},
  };
  // The errno value is streamed so a failure names its case.
  for (const Case& c : cases) EXPECT_EQ(FileErrorFromErrno(c.error), c.expected) << c.error;
}

}  // namespace
