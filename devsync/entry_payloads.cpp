/*
 * Converts journal entry fields between their stored blob layouts and the byte payloads of the
 * entry packet's chunks. Outgoing payloads read the stored (oid, text)* blobs through BlobReader
 * and emit each text in the ANSI code page with a 4-byte little-endian length. Incoming payloads
 * are read as UTF-16 through the same reader and cut to kMaxReceivedNameChars. Each ReadXBlob and
 * WriteXBlob pair are two halves of one format, so the writer's field order has to match the
 * reader's.
 */
#include "devsync/entry_payloads.h"

#include "platform/base/codepage.h"
#include "store/byte_stream.h"

namespace devsync {
namespace {

// Least significant byte first: 0x00000105 is appended as 05 01 00 00.
void AppendULong(std::vector<BYTE>& out, DWORD value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

void AppendAnsiCounted(std::vector<BYTE>& out, std::u16string_view text) {
  // The prefix counts the converted bytes, so it matches exactly what the insert below appends.
  const std::string ansi = WideToAnsi(text);
  AppendULong(out, static_cast<DWORD>(ansi.size()));
  out.insert(out.end(), ansi.begin(), ansi.end());
}

std::u16string TextOf(const WString& s) { return s.GetBuffer() != nullptr ? std::u16string(s.GetBuffer()) : u""; }

// A read-only stream over a blob's bytes (never freed by the stream).
class BlobReader {
 public:
  // Attaches only to a non-empty blob; the bytes stay owned by whoever holds the blob.
  explicit BlobReader(const CEBLOB& blob) {
    if (blob.lpb != nullptr && blob.dwCount > 0) stream_.Attach(blob.lpb, blob.dwCount);
  }
  // Detaching before the stream is destroyed keeps it from freeing bytes it never allocated.
  ~BlobReader() { stream_.Detach(); }
  ByteStream& stream() { return stream_; }

 private:
  ByteStream stream_;
};

// Copies the written bytes out, because the stream is local to each Write function and goes away
// on return.
std::vector<BYTE> Bytes(const ByteStream& stream) {
  return stream.GetBuffer() == nullptr ? std::vector<BYTE>()
                                       : std::vector<BYTE>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
}

std::u16string Cut(std::u16string text) {
  // A 150-character name comes back as its first 99 characters; shorter names are returned
  // unchanged.
  if (text.size() > kMaxReceivedNameChars) text.resize(kMaxReceivedNameChars);
  return text;
}

}  // namespace

std::vector<BYTE> AnsiTextPayload(std::u16string_view text) {
  const std::string ansi = WideToAnsi(text);
  std::vector<BYTE> payload(ansi.begin(), ansi.end());
  // The NUL is always appended, so an empty text gives the one-byte payload {0}.
  payload.push_back(0);
  return payload;
}

std::vector<StoredCategory> ReadCategoriesBlob(const CEBLOB& blob) {
  std::vector<StoredCategory> out;
  BlobReader reader(blob);
  ByteStream& s = reader.stream();
  while (s.HasMore()) {
    StoredCategory c;
    WString name;
    // A record cut short ends the list: the partly read record is dropped and the records before
    // it are kept.
    if (!s.ReadULong(&c.oid) || !s.ReadWideString(name)) break;
    c.name = TextOf(name);
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<BYTE> WriteCategoriesBlob(const std::vector<StoredCategory>& categories) {
  ByteStream s;
  for (const StoredCategory& c : categories) {
    s.WriteULong(c.oid);
    // Written in the order ReadCategoriesBlob reads, oid then name; changing one side requires
    // changing the other.
    s.WriteWide(c.name.c_str());
  }
  return Bytes(s);
}

std::vector<StoredContact> ReadContactsBlob(const CEBLOB& blob) {
  std::vector<StoredContact> out;
  BlobReader reader(blob);
  ByteStream& s = reader.stream();
  while (s.HasMore()) {
    StoredContact c;
    WString file_as, company;
    if (!s.ReadULong(&c.oid) || !s.ReadWideString(file_as) || !s.ReadWideString(company)) break;
    c.file_as = TextOf(file_as);
    c.company = TextOf(company);
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<BYTE> WriteContactsBlob(const std::vector<StoredContact>& contacts) {
  ByteStream s;
  for (const StoredContact& c : contacts) {
    s.WriteULong(c.oid);
    s.WriteWide(c.file_as.c_str());
    s.WriteWide(c.company.c_str());
  }
  return Bytes(s);
}

std::vector<BYTE> CategoriesPayloadFromBlob(const CEBLOB& blob) {
  std::vector<BYTE> payload;
  // The oids are dropped and only each name goes out as length and ANSI bytes: the blob (5,
  // "Work") becomes 04 00 00 00 followed by the four bytes of "Work".
  for (const StoredCategory& c : ReadCategoriesBlob(blob)) AppendAnsiCounted(payload, c.name);
  return payload;
}

std::vector<BYTE> ContactsPayloadFromBlob(const CEBLOB& blob) {
  std::vector<BYTE> payload;
  for (const StoredContact& c : ReadContactsBlob(blob)) {
    // File-as comes before company for each contact, both counted, so an empty company still takes
    // its four zero length bytes.
    AppendAnsiCounted(payload, c.file_as);
    AppendAnsiCounted(payload, c.company);
  }
  return payload;
}

std::u16string WideTextFromPayload(const std::vector<BYTE>& payload) {
  std::u16string text;
  // Two bytes make one little-endian UTF-16 unit, and a trailing odd byte is ignored: 41 00 42 00
  // 00 00 gives "AB".
  for (size_t i = 0; i + 1 < payload.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(payload[i] | (payload[i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

std::vector<std::u16string> CategoryNamesFromPayload(const std::vector<BYTE>& payload) {
  std::vector<std::u16string> names;
  // An empty payload returns before any blob is built over the empty vector's data().
  if (payload.empty()) return names;
  CEBLOB blob{static_cast<DWORD>(payload.size()), const_cast<LPBYTE>(payload.data())};
  BlobReader reader(blob);
  ByteStream& s = reader.stream();
  while (s.HasMore()) {
    WString name;
    if (!s.ReadWideString(name)) break;
    // Each name is cut after it is read, so an over-long name is shortened rather than rejected.
    names.push_back(Cut(TextOf(name)));
  }
  return names;
}

std::vector<ContactRef> ContactsFromPayload(const std::vector<BYTE>& payload) {
  std::vector<ContactRef> contacts;
  if (payload.empty()) return contacts;
  CEBLOB blob{static_cast<DWORD>(payload.size()), const_cast<LPBYTE>(payload.data())};
  BlobReader reader(blob);
  WString whole;
  // The whole contact list arrives as one length-prefixed text; a failed read yields no contacts.
  if (!reader.stream().ReadWideString(whole)) return contacts;
  const std::u16string text = TextOf(whole);
  size_t at = 0;
  // Trace of "A:X;B": colon at 1 and semicolon at 3 give A with company X, and at becomes 4. No
  // colon follows, so B runs to the end as a file-as name with an empty company, and at becomes 6,
  // ending the loop. A trailing semicolon moves at past the end, so it adds no empty pair.
  while (at < text.size()) {
    ContactRef ref;
    const size_t colon = text.find(u':', at);
    if (colon == std::u16string::npos) {
      // No colon left: each remaining pair is a file-as name alone.
      size_t end = text.find(u';', at);
      if (end == std::u16string::npos) end = text.size();
      ref.file_as = Cut(text.substr(at, end - at));
      at = end + 1;
    } else {
      size_t end = text.find(u';', colon + 1);
      if (end == std::u16string::npos) end = text.size();
      ref.file_as = Cut(text.substr(at, colon - at));
      ref.company = Cut(text.substr(colon + 1, end - colon - 1));
      at = end + 1;
    }
    contacts.push_back(std::move(ref));
  }
  return contacts;
}

}  // namespace devsync
