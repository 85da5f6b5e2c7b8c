#include "hostsync/packet_fields.h"

#include <algorithm>
#include <limits>
#include <string>

#include "hostsync/sync_options.h"
#include "platform/base/codepage.h"
#include "platform/base/filetime.h"
#include "platform/ink/rich_text.h"
#include "platform/ink/rtf_writer.h"
#include "store/byte_stream.h"

namespace hostsync {
namespace {

using devsync::kChunkOrder;

std::vector<BYTE> StreamBytes(const ByteStream& stream) {
  if (stream.GetBuffer() == nullptr) return {};
  return std::vector<BYTE>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

// The ANSI text as UTF-16LE bytes with the terminating NUL.
std::vector<BYTE> WideTextPayload(const std::string& text) {
  const std::u16string wide = AnsiToWide(text);
  std::vector<BYTE> payload;
  payload.reserve((wide.size() + 1) * 2);
  for (char16_t c : wide) {
    payload.push_back(static_cast<BYTE>(c & 0xFF));
    payload.push_back(static_cast<BYTE>(c >> 8));
  }
  payload.push_back(0);
  payload.push_back(0);
  return payload;
}

std::vector<BYTE> CategoriesPayload(const std::string& categories) {
  ByteStream stream;
  for (const std::string& name : SplitCategoryList(categories)) stream.WriteWide(AnsiToWide(name).c_str());
  return StreamBytes(stream);
}

std::vector<BYTE> ContactsPayload(const std::vector<ContactNames>& contacts) {
  std::string text;
  for (const ContactNames& contact : contacts) text += contact.file_as + ":" + contact.company + ";";
  if (text.empty()) return {};
  ByteStream stream;
  stream.WriteWide(AnsiToWide(text).c_str());
  return StreamBytes(stream);
}

// An ANSI text up to its NUL (or the payload's end).
std::string AnsiText(const std::vector<BYTE>& payload) {
  std::string text(payload.begin(), payload.end());
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

// Reads the counted narrow texts of a payload, each checked against what is
// left; false when one runs past the end.
bool CountedAnsiTexts(const std::vector<BYTE>& payload, std::vector<std::string>* texts) {
  if (payload.empty()) return true;
  ByteStream stream(const_cast<LPBYTE>(payload.data()), static_cast<DWORD>(payload.size()));
  // Room for any text that fits in the payload, and its terminator.
  std::string buffer(payload.size() + 1, '\0');
  bool ok = true;
  while (ok && stream.HasMore()) {
    ok = stream.ReadAnsiBuffer(buffer.data(), static_cast<DWORD>(buffer.size())) != 0;
    if (ok) texts->emplace_back(buffer.c_str());
  }
  stream.Detach();
  return ok;
}

// The note the device gets: the item's RTF body, or, for an item that has
// only a plain body (written by a program that keeps no RTF, or imported),
// a note holding that text. An empty note would lose the text on the device
// and, after the next edit there, on the desktop too.
std::vector<BYTE> NotePayload(const JournalItemFields& item) {
  if (!item.rtf_body.empty() || item.body.empty()) return item.rtf_body;
  ink::RichText note;
  note.AppendText(AnsiToWide(item.body), ink::CharFormat{});
  const std::string rtf = ink::WriteRtf(note);
  return {rtf.begin(), rtf.end()};
}

}  // namespace

OutgoingPacket PacketFromItem(const JournalItemFields& item, DWORD oid) {
  OutgoingPacket packet;
  packet.header.SetRecordId(oid);
  packet.header.SetPriority(item.importance);
  packet.header.SetSensitivity(item.sensitivity);
  packet.header.SetDate(item.start);
  packet.header.SetDuration(ULONGLONG(item.duration_minutes) * kTicksPerMinute);
  // The last modification time travels at offset 24; the device ignores it.
  const ULONGLONG modified = item.last_modified;
  BYTE* at = packet.header.MutableBytes() + 24;
  for (int i = 0; i < 8; ++i) at[i] = static_cast<BYTE>(modified >> (8 * i));

  packet.chunks[devsync::kSubject] = devsync::MakeChunk(kChunkOrder[devsync::kSubject], WideTextPayload(item.subject));
  packet.chunks[devsync::kBody] = devsync::MakeChunk(kChunkOrder[devsync::kBody], NotePayload(item));
  packet.chunks[devsync::kContacts] =
      devsync::MakeChunk(kChunkOrder[devsync::kContacts], ContactsPayload(item.contacts));
  packet.chunks[devsync::kCategories] =
      devsync::MakeChunk(kChunkOrder[devsync::kCategories], CategoriesPayload(item.categories));
  packet.chunks[devsync::kType] = devsync::MakeChunk(kChunkOrder[devsync::kType], WideTextPayload(item.type));
  packet.chunks[devsync::kCompany] =
      devsync::MakeChunk(kChunkOrder[devsync::kCompany], WideTextPayload(item.companies));
  return packet;
}

std::optional<JournalItemFields> ItemFromPacket(const devsync::PacketHeader& header,
                                                const std::array<std::vector<BYTE>, devsync::kChunkCount>& payloads) {
  JournalItemFields item;
  item.importance = header.Priority();
  item.sensitivity = header.Sensitivity();
  item.start = header.Date();
  const ULONGLONG duration = header.Duration();
  item.duration_minutes = static_cast<DWORD>(std::min<ULONGLONG>(duration / kTicksPerMinute,
                                                                 std::numeric_limits<DWORD>::max()));
  const ULONGLONG latest = std::numeric_limits<ULONGLONG>::max();
  item.end = duration > latest - item.start ? latest : item.start + duration;

  item.subject = AnsiText(payloads[devsync::kSubject]);
  const std::vector<BYTE>& body = payloads[devsync::kBody];
  item.body.assign(body.begin(), body.end());
  item.type = AnsiText(payloads[devsync::kType]);
  item.companies = AnsiText(payloads[devsync::kCompany]);

  std::vector<std::string> names;
  if (!CountedAnsiTexts(payloads[devsync::kCategories], &names)) return std::nullopt;
  item.categories = JoinCategoryList(names);

  std::vector<std::string> contact_texts;
  if (!CountedAnsiTexts(payloads[devsync::kContacts], &contact_texts)) return std::nullopt;
  if (contact_texts.size() % 2 != 0) return std::nullopt;
  for (size_t i = 0; i < contact_texts.size(); i += 2) {
    item.contacts.push_back(ContactNames{contact_texts[i], contact_texts[i + 1]});
  }
  return item;
}

}  // namespace hostsync
