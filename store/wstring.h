// WString: an owned UTF-16 text, null while empty or never set.
#pragma once

#include "platform/base/win_types.h"

class WString {
 public:
  WString() = default;
  // Copies `length` characters of text (-1: up to the NUL); null stays empty.
  explicit WString(LPCWSTR text, int length = -1);
  WString(const WString& other);
  WString& operator=(const WString& other);
  virtual ~WString();

  // Releases the old text; a null text leaves the string empty (null),
  // otherwise copies `length` characters (-1: up to the NUL) and terminates.
  void Assign(LPCWSTR text, int length = -1);
  void Empty();
  // 1 when the buffer is null or the text has length 0.
  int IsEmpty() const;
  // The number of characters, or -1 when empty.
  int Length() const;
  // Appends a copy of the text (assigns on an empty string); returns the text.
  LPCWSTR Append(LPCWSTR text);
  // 1 when both texts are present and equal ignoring case; 0 when either is absent.
  int EqualsNoCase(LPCWSTR text) const;
  // Removes the character from the end as often as it occurs there.
  void TrimRight(WCHAR c);
  void Upper();
  // Lower case, then upper case for the first character and every character
  // after a blank, ', - or ` (only for the letters a to z).
  void ProperCase();
  int Contains(LPCWSTR text) const;
  // Index of the first occurrence at or after start, or -1 (also when empty).
  int IndexOf(WCHAR c, int start) const;
  // Removes count characters at index (clamped to the text); returns the new length.
  int DeleteAt(int index, int count);
  // Loads string resource `id` of `module` (at most 511 characters); returns
  // its length, or -1 when the module handle is null or the string is missing.
  int LoadResource(HINSTANCE module, UINT id);
  // Replaces the text by its ANSI code page bytes, NUL-terminated, held in
  // the same buffer; AnsiText() reads them. FromAnsi reverses it.
  void ToAnsi();
  void FromAnsi();
  LPCSTR AnsiText() const { return reinterpret_cast<LPCSTR>(text_); }

  // The text; null while empty-and-never-set. Valid until the next change.
  LPWSTR GetBuffer() const { return text_; }
  // The text, or "" when null.
  LPCWSTR CStr() const { return text_ != nullptr ? text_ : u""; }

 private:
  LPWSTR text_ = nullptr;
};
