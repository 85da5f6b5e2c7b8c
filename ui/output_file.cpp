#include "ui/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/last_error.h"
#include "platform/base/roots.h"

namespace {

constexpr DWORD kErrorTooManyOpenFiles = 4;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL FailFromErrno() { return Fail(FileErrorFromErrno(errno)); }

// Closes a descriptor on every path out of the folder walk.
class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd_(fd) {}
  ~ScopedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// The names from the files/ folder down to the file, or an empty list when
// the host path is not below that folder.
std::vector<std::string> NamesBelow(const std::filesystem::path& folder, const std::filesystem::path& host) {
  std::vector<std::string> names;
  const std::filesystem::path relative = host.lexically_relative(folder);
  for (const auto& part : relative) {
    const std::string name = part.string();
    if (name.empty() || name == "." || name == "..") return {};
    names.push_back(name);
  }
  return names;
}

}  // namespace

DWORD FileErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:  // a symbolic link where the walk refuses to follow one
    case ETXTBSY:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return OutputFile::kPathTooLongError;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EBUSY:
      return ERROR_BUSY;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    default:
      return ERROR_WRITE_FAULT;
  }
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

BOOL OutputFile::Open(LPCWSTR device_path, Disposition disposition) {
  if (fd_ >= 0) Close();
  if (device_path == nullptr || device_path[0] == u'\0') return Fail(ERROR_INVALID_NAME);
  const std::u16string_view path(device_path);
  if (path.size() > static_cast<size_t>(kMaxPathChars)) return Fail(kPathTooLongError);
  path.copy(path_, path.size());
  path_[path.size()] = u'\0';

  // The same resolution as the save-file dialog's: absolute device paths
  // only, no "." or ".." parts.
  const std::filesystem::path& root = roots::DeviceRoot();
  const std::filesystem::path host = roots::ResolveDevicePath(root, path);
  if (host.empty()) return Fail(ERROR_INVALID_NAME);
  const std::filesystem::path folder = roots::DeviceFilesFolder(root);
  const std::vector<std::string> names = NamesBelow(folder, host);
  if (names.empty()) return Fail(ERROR_INVALID_NAME);

  // Walk down one folder at a time without following links, so nothing
  // placed in the file system can lead the file outside of it.
  ScopedFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return FailFromErrno();
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    const int next = ::openat(dir.get(), names[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      // A link on the way reports "not a folder"; it is refused like a link
      // at the end of the path.
      struct stat link {};
      if (errno == ENOTDIR && ::fstatat(dir.get(), names[i].c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(link.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
      return FailFromErrno();
    }
    dir.reset(next);
  }
  // Non-blocking so that a pipe found under the name cannot hold the open.
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  if (disposition == Disposition::kCreateAlways) flags |= O_TRUNC;
  ScopedFd file(::openat(dir.get(), names.back().c_str(), flags, 0644));
  if (file.get() < 0) return FailFromErrno();
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return FailFromErrno();
  if (!S_ISREG(info.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (::fcntl(file.get(), F_SETFL, 0) != 0) return FailFromErrno();
  fd_ = file.release();
  return TRUE;
}

BOOL OutputFile::Write(const void* bytes, DWORD count, DWORD* written) {
  if (written != nullptr) *written = 0;
  if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
  if (count == 0) return TRUE;
  if (bytes == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const auto* at = static_cast<const unsigned char*>(bytes);
  DWORD done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, at + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      if (written != nullptr) *written = done;
      return Fail(FileErrorFromErrno(error));
    }
    done += static_cast<DWORD>(n);
  }
  if (written != nullptr) *written = done;
  return TRUE;
}

BOOL OutputFile::Flush() {
  if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
  if (::fsync(fd_) != 0) return FailFromErrno();
  return TRUE;
}

BOOL OutputFile::SetEndOfFile() {
  if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return FailFromErrno();
  if (::ftruncate(fd_, at) != 0) return FailFromErrno();
  return TRUE;
}

BOOL OutputFile::Close() {
  if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
  const int fd = fd_;
  fd_ = -1;
  // The descriptor is gone whatever close reports.
  if (::close(fd) != 0) return FailFromErrno();
  return TRUE;
}
