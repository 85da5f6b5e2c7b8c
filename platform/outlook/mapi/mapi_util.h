// Helpers of the mail API that work over its interfaces.
#pragma once

#include "platform/outlook/mapi/mapi.h"

// Reads one property: *prop is allocated for the caller (MAPIFreeBuffer).
// MAPI_E_NOT_FOUND when the object lacks it (and *prop is null).
HRESULT HrGetOneProp(LPMAPIPROP object, ULONG tag, LPSPropValue* prop);

// Sets the columns (when `columns` is given) and the restriction (when
// given) of `table`, then reads every row from its start. A positive
// max_rows above the row count gives MAPI_E_TABLE_TOO_BIG; 0 reads all.
HRESULT HrQueryAllRows(LPMAPITABLE table, LPSPropTagArray columns, LPSRestriction restriction,
                       LPSSortOrderSet sort, LONG max_rows, LPSRowSet* rows);
inline constexpr SCODE MAPI_E_TABLE_TOO_BIG = static_cast<SCODE>(0x80040403u);

// Frees a row set from QueryRows or HrQueryAllRows with its rows.
void FreeProws(LPSRowSet rows);

// Hexadecimal text to bytes: `text` of 2n digits (either letter case)
// gives n bytes in `bytes`. FALSE, with `bytes` unspecified, for an odd
// length or a character that is not a digit.
BOOL FBinFromHex(LPTSTR text, LPBYTE bytes);
// Bytes to text: 2 * count upper-case digits and a terminating zero.
void HexFromBin(LPBYTE bytes, int count, LPTSTR text);
