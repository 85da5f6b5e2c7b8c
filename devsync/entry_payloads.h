// The payloads of the entry packet's chunks, in both directions.
//
// Device to desktop, texts in the ANSI code page:
//   Subject, Company, Type  the text and its NUL byte ("" is the NUL alone)
//   Categories              per category: 4-byte length L, L bytes, no NUL
//   Contacts                per contact: length + file-as, length + company
// Desktop to device, texts in UTF-16LE:
//   Subject, Company, Type  the text and its NUL (two zero bytes)
//   Categories              per category: 4-byte byte length L, L bytes
//   Contacts                one length-prefixed text of pairs
//                           "file-as:company;file-as:company[;]"
// Every decoder checks lengths against the bytes there: a length that runs
// past the end ends the decoding with what was read before it.
#pragma once

#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/objectstore/cedb_types.h"

namespace devsync {

// Received category names and contact company names longer than this are
// cut to it, as the desktop's 100-byte buffers do.
inline constexpr size_t kMaxReceivedNameChars = 99;

struct ContactRef {
  std::u16string file_as;
  std::u16string company;
};

// --- device to desktop -------------------------------------------------------

std::vector<BYTE> AnsiTextPayload(std::u16string_view text);
// The stored categories blob (oid, name)* as the outgoing Categories payload.
std::vector<BYTE> CategoriesPayloadFromBlob(const CEBLOB& blob);
// The stored contacts blob (oid, file-as, company)* as the outgoing payload.
std::vector<BYTE> ContactsPayloadFromBlob(const CEBLOB& blob);

// --- desktop to device -------------------------------------------------------

// The UTF-16LE text up to its NUL (or to the end when it has none).
std::u16string WideTextFromPayload(const std::vector<BYTE>& payload);
std::vector<std::u16string> CategoryNamesFromPayload(const std::vector<BYTE>& payload);
// Splits "file-as:company;..." into pairs: the text before the next colon is
// the file-as name, the text after it up to the next semicolon (or the end)
// the company. When no colon is left, each remaining part up to a semicolon
// is a file-as name with an empty company.
std::vector<ContactRef> ContactsFromPayload(const std::vector<BYTE>& payload);

// --- the stored blobs ----------------------------------------------------------

struct StoredCategory {
  CEOID oid = 0;
  std::u16string name;
};
std::vector<StoredCategory> ReadCategoriesBlob(const CEBLOB& blob);
std::vector<BYTE> WriteCategoriesBlob(const std::vector<StoredCategory>& categories);

struct StoredContact {
  CEOID oid = 0;
  std::u16string file_as;
  std::u16string company;
};
std::vector<StoredContact> ReadContactsBlob(const CEBLOB& blob);
std::vector<BYTE> WriteContactsBlob(const std::vector<StoredContact>& contacts);

}  // namespace devsync
