/*
 * Helpers over the mail API's objects and buffers: reading one property, freeing row sets, reading
 * a whole table in one call, and converting between bytes and hexadecimal text.
 */
#include "platform/outlook/mapi/mapi_util.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// On success *prop is the single GetProps block, which the caller frees with MAPIFreeBuffer. A
// PT_ERROR value instead frees the block and returns its own error code.
HRESULT HrGetOneProp(LPMAPIPROP object, ULONG tag, LPSPropValue* prop) {
  if (object == nullptr || prop == nullptr) return MAPI_E_INVALID_PARAMETER;
  *prop = nullptr;
  SizedSPropTagArray(1, wanted) = {1, {tag}};
  ULONG count = 0;
  LPSPropValue values = nullptr;
  const HRESULT hr = object->GetProps(reinterpret_cast<LPSPropTagArray>(&wanted), 0, &count, &values);
  if (FAILED(hr)) return hr;
  if (count != 1 || PROP_TYPE(values[0].ulPropTag) == PT_ERROR) {
    const HRESULT error = count == 1 ? values[0].Value.err : MAPI_E_NOT_FOUND;
    MAPIFreeBuffer(values);
    return error;
  }
  *prop = values;
  return S_OK;
}

// Each row's lpProps is a separate block, so the rows are freed before the set that lists them.
void FreeProws(LPSRowSet rows) {
  if (rows == nullptr) return;
  for (ULONG i = 0; i < rows->cRows; ++i) MAPIFreeBuffer(rows->aRow[i].lpProps);
  MAPIFreeBuffer(rows);
}

// SetColumns and Restrict come before the seek and count, so the count reflects the restricted
// rows. A max_rows of 0 means no limit; with max_rows 10 and 12 rows the call gives
// MAPI_E_TABLE_TOO_BIG.
HRESULT HrQueryAllRows(LPMAPITABLE table, LPSPropTagArray columns, LPSRestriction restriction,
                       LPSSortOrderSet sort, LONG max_rows, LPSRowSet* rows) {
  if (table == nullptr || rows == nullptr || max_rows < 0) return MAPI_E_INVALID_PARAMETER;
  *rows = nullptr;
  // The tables keep their rows in the store's order; asking for another
  // order is not something they can do.
  if (sort != nullptr && sort->cSorts > 0) return MAPI_E_TOO_COMPLEX;
  HRESULT hr = S_OK;
  if (columns != nullptr && FAILED(hr = table->SetColumns(columns, TBL_BATCH))) return hr;
  if (restriction != nullptr && FAILED(hr = table->Restrict(restriction, TBL_BATCH))) return hr;
  if (FAILED(hr = table->SeekRow(BOOKMARK_BEGINNING, 0, nullptr))) return hr;
  ULONG count = 0;
  if (FAILED(hr = table->GetRowCount(0, &count))) return hr;
  if (max_rows > 0 && count > static_cast<ULONG>(max_rows)) return MAPI_E_TABLE_TOO_BIG;
  return table->QueryRows(static_cast<LONG>(count), 0, rows);
}

// Each pair of digits fills bytes[i/2], so bytes needs half the text's length. An odd length or a
// non-hex digit returns FALSE, and bytes already written stay; "4A0" writes 0x4A, then fails.
BOOL FBinFromHex(LPTSTR text, LPBYTE bytes) {
  if (text == nullptr || bytes == nullptr) return FALSE;
  for (std::size_t i = 0; text[i] != '\0'; i += 2) {
    const int high = HexDigit(text[i]);
    if (high < 0 || text[i + 1] == '\0') return FALSE;
    const int low = HexDigit(text[i + 1]);
    if (low < 0) return FALSE;
    bytes[i / 2] = static_cast<BYTE>(high * 16 + low);
  }
  return TRUE;
}

// Writes uppercase digits, two per byte plus a terminator, so text needs 2*count+1 chars. Null
// bytes gives an empty string.
void HexFromBin(LPBYTE bytes, int count, LPTSTR text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  if (text == nullptr) return;
  int at = 0;
  for (int i = 0; bytes != nullptr && i < count; ++i) {
    text[at++] = kDigits[bytes[i] >> 4];
    text[at++] = kDigits[bytes[i] & 0xF];
  }
  text[at] = '\0';
}
