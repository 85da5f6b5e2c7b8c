/*
 * Encodes the reference lists that the pickers edit into an entry field. Each non-null node's id
 * and names go into the field's blob through a ByteStream, and its display name is appended to the
 * field's text.
 */
#include "app/editing/reference_fields.h"

#include <string>

#include "store/byte_stream.h"

namespace {

std::u16string TextOf(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// The blob points into the stream's own buffer, so it is handed to SetBlob while the stream is
// still alive.
void Store(DbJItem& field, const ByteStream& stream, const std::u16string& text) {
  CEBLOB blob{};
  blob.dwCount = stream.GetSize();
  blob.lpb = stream.GetBuffer();
  field.SetBlob(&blob);
  field.SetStrValue(text.c_str());
}

}  // namespace

LPCWSTR CategoryReferenceName(const DbCItem& reference) {
  LPCWSTR name = reference.GetStrValue();
  // A missing or empty text falls back to the match name: a reference with text "" and match name
  // "Work" is both written and shown as "Work".
  return name != nullptr && name[0] != 0 ? name : reference.GetMatchName();
}

void WriteCategoriesField(DbJItem& field, const TSList<DbCItem>& references) {
  ByteStream stream;
  std::u16string text;
  for (const TSNode<DbCItem>* node = references.first; node != nullptr; node = node->next) {
    if (node->element == nullptr) continue;
    const DbCItem& reference = *node->element;
    // The record oid is narrowed to 32 bits to fit the u32 slot of the layout.
    stream.WriteULong(static_cast<DWORD>(reference.GetRecordOid()));
    stream.WriteWide(CategoryReferenceName(reference));
    if (node != references.first) text += u", ";
    text += TextOf(CategoryReferenceName(reference));
  }
  Store(field, stream, text);
}

void WriteContactsField(DbJItem& field, const TSList<DbAItem>& references) {
  ByteStream stream;
  std::u16string text;
  for (const TSNode<DbAItem>* node = references.first; node != nullptr; node = node->next) {
    if (node->element == nullptr) continue;
    const DbAItem& reference = *node->element;
    stream.WriteULong(static_cast<DWORD>(reference.GetContactOid()));
    stream.WriteWide(reference.GetFileAs());
    stream.WriteWide(reference.GetCompany());
    if (node != references.first) text += u"; ";
    text += TextOf(reference.GetFileAs());
  }
  Store(field, stream, text);
}
