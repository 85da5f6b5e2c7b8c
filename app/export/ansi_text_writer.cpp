/*
 * Turns UTF-16 text into ANSI code-page bytes for an output file through a fixed buffer. ASCII
 * characters go in byte by byte, and each run of other characters is converted in one call. Put
 * sends the buffer to the file through Drain whenever it is full, and Flush sends the rest. The
 * first failed file write is kept in error_, and after that bytes are counted but no longer
 * written.
 */
#include "app/export/ansi_text_writer.h"

#include "platform/base/codepage.h"
#include "platform/base/hresult.h"
#include "platform/base/last_error.h"

namespace {

bool IsAscii(char16_t c) { return c < 0x80; }

}  // namespace

AnsiTextWriter::AnsiTextWriter(OutputFile& file) : file_(file), buffer_(kBufferBytes) {}

// Example: u"Año" puts 'A', converts the one-character run "ñ" (i=1, end=2), then puts 'o'.
void AnsiTextWriter::Write(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (IsAscii(text[i])) {
      Put(static_cast<char>(text[i++]));
      continue;
    }
    // The run grows to the next ASCII character or the end, so a surrogate pair is never split
    // between two conversions.
    size_t end = i + 1;
    while (end < text.size() && !IsAscii(text[end])) ++end;
    PutConverted(text.substr(i, end - i));
    i = end;
  }
}

void AnsiTextWriter::WriteQuoted(std::u16string_view text) {
  size_t from = 0;
  // Each quotation mark is written as part of the text before it and then once more. So a"b
  // becomes Write("a\"") followed by Put('"'), and then "b", which gives a""b.
  for (size_t at = text.find(u'"'); at != std::u16string_view::npos; at = text.find(u'"', from)) {
    Write(text.substr(from, at + 1 - from));
    Put('"');
    from = at + 1;
  }
  Write(text.substr(from));
}

void AnsiTextWriter::WriteAscii(std::string_view bytes) {
  for (char byte : bytes) Put(byte);
}

void AnsiTextWriter::PutConverted(std::u16string_view run) {
  const int length = static_cast<int>(run.size());
  // The first call only measures; a result of 0 means the code page refused the run.
  const int needed = WideCharToMultiByte(CP_ACP, 0, run.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) {
    // A code page that refuses the text still leaves one mark per
    // character rather than a hole in the line.
    for (size_t i = 0; i < run.size(); ++i) Put('?');
    return;
  }
  // converted_ is reused scratch, so a long export does not allocate for every run.
  converted_.resize(static_cast<size_t>(needed));
  const int made = WideCharToMultiByte(CP_ACP, 0, run.data(), length, converted_.data(), needed, nullptr, nullptr);
  for (int i = 0; i < made; ++i) Put(converted_[static_cast<size_t>(i)]);
}

void AnsiTextWriter::Drain() {
  if (used_ == 0) return;
  // After a failure the bytes are dropped, but they still count toward size_, so size() keeps
  // reporting everything handed over.
  if (error_ == 0) {
    DWORD written = 0;
    if (!file_.Write(buffer_.data(), static_cast<DWORD>(used_), &written)) {
      error_ = GetLastError();
      // Falls back to a generic write fault, so error_ turns nonzero even when the file gave no
      // last error.
      if (error_ == 0) error_ = ERROR_WRITE_FAULT;
    }
  }
  size_ += used_;
  used_ = 0;
}

BOOL AnsiTextWriter::Flush() {
  Drain();
  return error_ == 0 ? TRUE : FALSE;
}
