// OutputFile: one file of the device's file system opened for writing, as
// the export writes it: created or opened, written from its start, flushed,
// cut at the current position and closed.
//
// Paths are device paths ("\My Documents\journal.csv") of at most
// kMaxPathChars characters; they resolve inside the device root's files/
// folder the way the save-file dialog's result does. A path that would
// leave that folder ("..", a symbolic link on the way) is refused.
//
// Every operation returns TRUE on success; on failure it returns FALSE and
// sets the thread's last error (ERROR_PATH_NOT_FOUND for a missing folder,
// ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ...). Nothing throws. The object
// owns the open file; Close or the destructor closes it.
#pragma once

#include "platform/base/win_types.h"

class OutputFile {
 public:
  static constexpr int kMaxPathChars = 260;
  // The last error for a path longer than kMaxPathChars
  // (ERROR_FILENAME_EXCED_RANGE).
  static constexpr DWORD kPathTooLongError = 206;

  enum class Disposition {
    kCreateAlways,  // a new empty file; an existing one is emptied
    kOpenAlways,    // an existing file is kept and written from its start
  };

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Closes a file held before, then opens `device_path` for writing at its
  // start, creating the file when it does not exist (never the folders on
  // the way). Fails with kPathTooLongError for an over-long path,
  // ERROR_INVALID_NAME for an empty, relative or escaping one,
  // ERROR_PATH_NOT_FOUND when a folder on the way is missing, and
  // ERROR_ACCESS_DENIED for a folder, a link or anything but a plain file.
  BOOL Open(LPCWSTR device_path, Disposition disposition);
  BOOL IsOpen() const { return fd_ >= 0 ? TRUE : FALSE; }
  // The device path given to the last Open that got past the length check;
  // "" before.
  LPCWSTR GetPath() const { return path_; }

  // Writes all `count` bytes at the current position. *written (when given)
  // receives how many bytes reached the file, also on failure.
  BOOL Write(const void* bytes, DWORD count, DWORD* written = nullptr);
  // Makes what was written durable on the storage.
  BOOL Flush();
  // Cuts the file at the current position (what an earlier, longer content
  // left after it is gone).
  BOOL SetEndOfFile();
  // Closes the file; FALSE with ERROR_INVALID_HANDLE when none is open.
  BOOL Close();

 private:
  int fd_ = -1;
  WCHAR path_[kMaxPathChars + 1] = {};
};

// The last error that stands for a POSIX errno value of a file operation.
DWORD FileErrorFromErrno(int error);
