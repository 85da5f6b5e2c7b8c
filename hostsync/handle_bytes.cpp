/*
 * Encodes and decodes the handle bytes laid out in handle_bytes.h. Writer appends little-endian
 * fields to a growing vector, and each *HandleBytes function starts with the same five-byte head.
 * Reader walks a borrowed byte range, and every read fails without moving when too few bytes are
 * left. ReadHandleBytes reads the head, then hands the rest to ReadItem or ReadOptions, and each
 * of those insists that the last byte is consumed.
 */
#include "hostsync/handle_bytes.h"

#include "hostsync/repl_handles.h"

namespace hostsync {
namespace {

constexpr BYTE kCategoriesMarker = '1';
constexpr BYTE kContactsMarker = '2';
constexpr DWORD kContactsFiller = 3;

class Writer {
 public:
  void Byte(BYTE b) { bytes_.push_back(b); }
  void U32(DWORD v) {
    // Least significant byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<BYTE>(v >> (8 * i)));
  }
  void Text(const std::string& text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void Head(DWORD kind) {
    Byte(kHandleBytesVersion);
    U32(kind);
  }
  std::vector<BYTE> Take() { return std::move(bytes_); }

 private:
  std::vector<BYTE> bytes_;
};

// Reads from a byte range; every read checks what is left first.
class Reader {
 public:
  // A null range reads as empty, so every read on it fails instead of touching the pointer.
  Reader(const BYTE* bytes, size_t size) : bytes_(bytes), size_(bytes == nullptr ? 0 : size) {}
  size_t Left() const { return size_ - at_; }
  bool Byte(BYTE* b) {
    if (Left() < 1) return false;
    *b = bytes_[at_++];
    return true;
  }
  bool U32(DWORD* v) {
    if (Left() < 4) return false;
    *v = DWORD(bytes_[at_]) | (DWORD(bytes_[at_ + 1]) << 8) | (DWORD(bytes_[at_ + 2]) << 16) |
         (DWORD(bytes_[at_ + 3]) << 24);
    at_ += 4;
    return true;
  }
  bool Text(size_t length, std::string* text) {
    if (Left() < length) return false;
    text->assign(reinterpret_cast<const char*>(bytes_ + at_), length);
    at_ += length;
    return true;
  }
  bool Skip(size_t count) {
    if (Left() < count) return false;
    at_ += count;
    return true;
  }
  bool Peek(BYTE* b) const {
    if (Left() < 1) return false;
    *b = bytes_[at_];
    return true;
  }

 private:
  const BYTE* bytes_;
  size_t size_;
  size_t at_ = 0;
};

// The item body after the head is the length word, the EntryID and 8 time bytes. For a 4-byte
// EntryID that is 4 + 4 + 8 = 16 bytes, which with the head's 5 gives the 17 + n total. Any extra
// byte rejects the handle.
bool ReadItem(Reader& in, StoredHandle* out) {
  DWORD length = 0;
  DWORD low = 0;
  DWORD high = 0;
  if (!in.U32(&length) || !in.Text(length, &out->entry_id) || !in.U32(&low) || !in.U32(&high)) return false;
  out->modified = ULONGLONG(low) | (ULONGLONG(high) << 32);
  return in.Left() == 0;
}

bool ReadOptions(Reader& in, SyncOptions* options) {
  DWORD period = 0;
  if (!in.U32(&options->mode) || !in.U32(&period)) return false;
  // Only the low word of the stored dword counts. An index past kLastPeriodIndex falls back to the
  // default rather than failing the read.
  const WORD index = static_cast<WORD>(period & 0xFFFF);
  options->period_index = index <= kLastPeriodIndex ? index : kDefaultPeriodIndex;
  BYTE marker = 0;
  // Each optional section is recognized by its marker byte alone. Peek leaves any other byte in
  // place, and the final Left check then rejects it.
  if (in.Peek(&marker) && marker == kCategoriesMarker) {
    DWORD length = 0;
    std::string text;
    in.Skip(1);
    // The stored length counts the marker and the length word, so 5 is the smallest valid value.
    // "Work, Home" is stored with 15 and read back as its 10 characters.
    if (!in.U32(&length) || length < 5 || !in.Text(length - 5, &text)) return false;
    options->categories = SplitCategoryList(text);
  }
  if (in.Peek(&marker) && marker == kContactsMarker) {
    DWORD count = 0;
    in.Skip(1);
    if (!in.Skip(kContactsFiller) || !in.U32(&count)) return false;
    // Each contact takes at least its length word: a count beyond that
    // cannot be real, and is refused before anything is reserved.
    if (count > in.Left() / 4) return false;
    for (DWORD i = 0; i < count; ++i) {
      DWORD length = 0;
      ContactRef contact;
      if (!in.U32(&length) || !in.Text(length, &contact.entry_id)) return false;
      options->contacts.push_back(std::move(contact));
    }
  }
  // Trailing bytes after the sections, or sections in the wrong order, make the options
  // unreadable.
  return in.Left() == 0;
}

}  // namespace

std::vector<BYTE> ItemHandleBytes(const std::string& entry_id, ULONGLONG modified) {
  Writer out;
  out.Head(static_cast<DWORD>(HandleKind::kItem));
  out.U32(static_cast<DWORD>(entry_id.size()));
  out.Text(entry_id);
  out.U32(static_cast<DWORD>(modified));
  out.U32(static_cast<DWORD>(modified >> 32));
  return out.Take();
}

std::vector<BYTE> FolderHandleBytes(const SyncOptions& options) {
  Writer out;
  out.Head(static_cast<DWORD>(HandleKind::kFolder));
  out.U32(options.mode);
  out.U32(options.period_index);
  if (!options.categories.empty()) {
    const std::string text = JoinCategoryList(options.categories);
    out.Byte(kCategoriesMarker);
    // Adds five for the marker byte and this length word itself, the counterpart of the length < 5
    // check in ReadOptions.
    out.U32(static_cast<DWORD>(text.size() + 5));
    out.Text(text);
  }
  if (!options.contacts.empty()) {
    out.Byte(kContactsMarker);
    for (DWORD i = 0; i < kContactsFiller; ++i) out.Byte(0);
    out.U32(static_cast<DWORD>(options.contacts.size()));
    for (const ContactRef& contact : options.contacts) {
      out.U32(static_cast<DWORD>(contact.entry_id.size()));
      out.Text(contact.entry_id);
    }
  }
  return out.Take();
}

std::vector<BYTE> OtherHandleBytes(DWORD kind) {
  Writer out;
  out.Head(kind);
  return out.Take();
}

std::optional<StoredHandle> ReadHandleBytes(const BYTE* bytes, size_t size) {
  Reader in(bytes, size);
  BYTE version = 0;
  StoredHandle handle;
  // Version 0 is never valid. A version above kHandleBytesVersion is still read with the current
  // layout.
  if (!in.Byte(&version) || version == 0 || !in.U32(&handle.kind)) return std::nullopt;
  if (handle.kind == static_cast<DWORD>(HandleKind::kItem)) {
    if (!ReadItem(in, &handle)) return std::nullopt;
    return handle;
  }
  if (handle.kind == static_cast<DWORD>(HandleKind::kFolder)) {
    // The handle is returned with options left nullopt. Unlike the other paths, no check is made
    // that the bytes end here.
    if (version < kHandleBytesVersion) return handle;
    SyncOptions options;
    if (!ReadOptions(in, &options)) return std::nullopt;
    handle.options = std::move(options);
    return handle;
  }
  // Kinds other than item and folder, including those written by OtherHandleBytes, read back as
  // nullopt.
  return std::nullopt;
}

}  // namespace hostsync
