/*
 * Moves a note through EDITSTREAM callbacks as RTF, ANSI text or UTF-16LE text, for the whole
 * document or only the selection. StreamIn gathers every chunk up to a byte limit before parsing,
 * then loads the document or replaces the selection. StreamOut serialises first, then hands the
 * bytes to the callback chunk by chunk.
 */
#include "platform/ink/control/note_stream.h"

#include <algorithm>
#include <string>

#include "platform/base/codepage.h"
#include "platform/ink/plain_text.h"
#include "platform/ink/rtf_reader.h"
#include "platform/ink/rtf_writer.h"

namespace ink_control {
namespace {

constexpr LONG kChunk = 4096;

// The selection flag is removed, leaving only the format kind.
WPARAM Kind(WPARAM format) { return format & ~SFF_SELECTION; }

std::u16string FromUtf16Le(const std::string& bytes) {
  // For example, 5 bytes give 2 characters.
  std::u16string text(bytes.size() / 2, u'\0');  // an odd last byte is dropped
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The low byte comes first, so bytes 0x41 0x00 give u'A'.
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return text;
}

std::string ToUtf16Le(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

}  // namespace

LRESULT StreamIn(ink::NoteDocument& doc, WPARAM format, EDITSTREAM* stream, ink::EditResult* edit) {
  *edit = ink::EditResult{};
  if (stream == nullptr || stream->pfnCallback == nullptr) return 0;
  const WPARAM kind = Kind(format);
  // An unknown kind returns before the callback runs and leaves dwError untouched.
  if (kind != SF_RTF && kind != SF_TEXT && kind != SF_UTEXT) return 0;
  stream->dwError = 0;
  std::string bytes;
  BYTE buffer[kChunk];
  for (;;) {
    LONG done = 0;
    const DWORD error = stream->pfnCallback(stream->dwCookie, buffer, kChunk, &done);
    if (error != 0) {
      stream->dwError = error;
      return 0;
    }
    // A count of zero or less ends the input.
    if (done <= 0) break;
    if (done > kChunk) done = kChunk;  // never trust the count past the buffer
    // The limit is checked before appending. When it is exceeded nothing is loaded and the
    // document stays as it was.
    if (bytes.size() + static_cast<std::size_t>(done) > kMaxStreamInBytes) {
      stream->dwError = kStreamTooLong;
      return 0;
    }
    bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(done));
  }
  ink::RichText content;
  if (kind == SF_RTF) {
    content = ink::ReadRtf(bytes);
  } else {
    const std::u16string text = kind == SF_UTEXT ? FromUtf16Le(bytes) : AnsiToWide(bytes);
    // Plain text takes the document's current insert format.
    content = ink::FromPlainText(text, doc.InsertFormat());
  }
  // The result is the content's length in positions, read before the content is moved.
  const LRESULT length = static_cast<LRESULT>(content.Length());
  if ((format & SFF_SELECTION) != 0) {
    *edit = doc.ReplaceSelection(content);
  } else {
    doc.Load(std::move(content));
  }
  return length;
}

LRESULT StreamOut(const ink::NoteDocument& doc, WPARAM format, EDITSTREAM* stream) {
  if (stream == nullptr || stream->pfnCallback == nullptr) return 0;
  const WPARAM kind = Kind(format);
  const bool selection = (format & SFF_SELECTION) != 0;
  std::string bytes;
  if (kind == SF_RTF) {
    if (selection) {
      const ink::Selection sel = doc.GetSelection();
      // Only the slice from the selection's start, of the selection's length, is written.
      bytes = ink::WriteRtf(doc.Content().Slice(sel.Start(), sel.End() - sel.Start()));
    } else {
      bytes = doc.SaveRtf();
    }
  } else if (kind == SF_TEXT || kind == SF_UTEXT) {
    const std::u16string text = selection ? doc.SelectedPlainText() : doc.PlainText();
    bytes = kind == SF_UTEXT ? ToUtf16Le(text) : WideToAnsi(text);
  } else {
    return 0;
  }
  // dwError is reset only once the kind is accepted.
  stream->dwError = 0;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const LONG size = static_cast<LONG>(std::min<std::size_t>(kChunk, bytes.size() - written));
    LONG done = 0;
    const DWORD error =
        stream->pfnCallback(stream->dwCookie, reinterpret_cast<BYTE*>(bytes.data() + written), size, &done);
    if (error != 0) {
      stream->dwError = error;
      break;
    }
    if (done <= 0) break;
    // Written counts only what the callback accepted, never more than the chunk offered. A
    // callback that accepts nothing stops the output.
    written += static_cast<std::size_t>(std::min(done, size));
  }
  // The result may be less than the full serialised size when the callback fails or stops early.
  return static_cast<LRESULT>(written);
}

}  // namespace ink_control
