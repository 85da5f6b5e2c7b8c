// Reads a note stream (RTF, NOTE_FORMAT.md) into note content.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ink/rich_text.h"

namespace ink {

struct RtfReadInfo {
  bool was_rtf = false;        // the bytes began with "{\rtf"; otherwise they were read as plain text
  bool complete = false;       // the root group closed; false for input cut short
  std::size_t ink_objects = 0;  // ink objects read
  std::size_t ink_rejected = 0;  // ink groups dropped because their data did not decode
};

// Reads any RTF as its visible text with the formatting the note keeps (bold,
// italic, underline, size, colour) and our ink objects. Tables, pictures,
// ignorable destinations and unknown groups are skipped. Bytes that do not
// begin with "{\rtf" (after blanks) are taken as plain text in code page 1252.
// Bad input never fails: the result is what could be read. One paragraph mark
// at the very end (the mark that closes the last paragraph) is not kept.
RichText ReadRtf(std::string_view bytes, RtfReadInfo* info = nullptr);

// The plain text of the same bytes, as ToPlainText(ReadRtf(bytes)) gives it,
// without building the rich content: for reading many notes (search).
std::u16string ReadRtfPlainText(std::string_view bytes);

// Reads the plain text of many notes one after another, as ReadRtfPlainText
// does, keeping its buffers between them: once the longest note has been
// read, a note costs no allocations.
class PlainTextReader {
 public:
  PlainTextReader();
  ~PlainTextReader();
  PlainTextReader(const PlainTextReader&) = delete;
  PlainTextReader& operator=(const PlainTextReader&) = delete;

  // The plain text of `bytes`; valid until the next read.
  const std::u16string& Read(std::string_view bytes);
  // The same text with each unit upper-cased as CharUpperInPlace does it,
  // made in the same pass (for searches that ignore case); valid until the
  // next read.
  const std::u16string& ReadUpperCased(std::string_view bytes);

  struct Buffers;

 private:
  const std::u16string& Read(std::string_view bytes, bool upper);

  std::unique_ptr<Buffers> buffers_;
};

}  // namespace ink
