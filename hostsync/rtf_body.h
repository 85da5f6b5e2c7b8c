// A journal item's rich body, kept in the item's compressed RTF property and
// reached through the mail API's decompressing stream wrapper.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/outlook/mapi/mapi.h"

namespace hostsync {

// The RTF text of the item with that EntryID (hexadecimal). S_OK with an
// empty text when the item has no rich body (the mail API's not-found);
// E_INVALIDARG for an EntryID that is not hexadecimal; any other mail API
// failure as it came.
HRESULT ReadRtfBody(IMsgStore* store, const std::string& entry_id, std::vector<BYTE>* rtf);

// Replaces the item's rich body with `rtf` and saves the message; an empty
// `rtf` removes the rich body. Failures as for ReadRtfBody.
HRESULT WriteRtfBody(IMsgStore* store, const std::string& entry_id, std::string_view rtf);

// Whether a body received from the device is a note's RTF stream rather
// than plain text: it starts with "{\rtf" after blanks.
bool IsRtfText(std::string_view body);

}  // namespace hostsync
