// AnsiTextWriter: texts written to an export file in the device's ANSI code
// page, without terminator or byte-order mark, through a bounded buffer.
//
// A character the code page cannot hold becomes the code page's best fit (a
// Latin letter without its accent) or "?"; it never cuts the text or the
// file short. The buffer holds at most kBufferBytes; it goes to the file
// whenever it fills and at Flush, so memory stays the same however much is
// written. After a failed write nothing more is written: failed() turns
// true and error() keeps the file's last error (ERROR_DISK_FULL, ...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/win_types.h"
#include "ui/output_file.h"

class AnsiTextWriter {
 public:
  static constexpr size_t kBufferBytes = 64 * 1024;

  // REQUIRES: `file` is open and outlives the writer.
  explicit AnsiTextWriter(OutputFile& file);
  AnsiTextWriter(const AnsiTextWriter&) = delete;
  AnsiTextWriter& operator=(const AnsiTextWriter&) = delete;

  // The text converted to the ANSI code page.
  void Write(std::u16string_view text);
  // The same, with every quotation mark written twice (a value between the
  // quotation marks of a comma-separated line).
  void WriteQuoted(std::u16string_view text);
  // Bytes the same in every code page the device has (ASCII punctuation,
  // line ends).
  void WriteAscii(std::string_view bytes);

  // Writes out what is buffered. FALSE when this or an earlier write failed.
  BOOL Flush();
  bool failed() const { return error_ != 0; }
  DWORD error() const { return error_; }
  // Bytes handed to the writer so far (written or still buffered).
  std::uint64_t size() const { return size_ + used_; }

 private:
  void Put(char byte) {
    if (used_ == buffer_.size()) Drain();
    buffer_[used_++] = byte;
  }
  // Converts a run of characters outside ASCII (kept whole, so a surrogate
  // pair stays together) and puts the bytes.
  void PutConverted(std::u16string_view run);
  // Hands the buffer to the file and empties it.
  void Drain();

  OutputFile& file_;
  std::vector<char> buffer_;
  size_t used_ = 0;
  std::uint64_t size_ = 0;
  DWORD error_ = 0;
  std::string converted_;  // scratch for PutConverted
};
