// Reading contacts from vCard files (versions 2.1 and 3.0, and the same
// properties of 4.0): FN, N, ORG, TITLE, EMAIL and TEL with its types.
// Folded lines, quoted-printable values and the CHARSET parameter are
// understood; other properties are ignored.
//
// A card that cannot be read is reported with the line number of its fault
// and left out; every other card of the text is still read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vcard {

struct Contact {
  std::u16string file_as;  // "Last, First" from N, else FN, else the company
  std::u16string full_name;  // FN, else "First Last" from N; empty for a
                             // card that names only a company
  std::u16string first_name;
  std::u16string last_name;
  std::u16string company;
  std::u16string job_title;
  std::u16string email;           // the first EMAIL, or the first marked PREF
  std::u16string business_phone;  // TEL of type WORK
  std::u16string mobile_phone;    // TEL of type CELL; a TEL without a type
  std::u16string home_phone;      // TEL of type HOME  fills the first empty of
                                  // mobile, home, business. FAX and PAGER are
                                  // not kept.
  int line = 0;  // the line of the card's BEGIN:VCARD
};

struct Problem {
  int line = 0;  // 1-based line of the text
  std::string message;
  bool card_skipped = true;  // false for text outside any card
};

struct ParseResult {
  std::vector<Contact> contacts;
  std::vector<Problem> problems;
};

// Reads every card of the text (lines may end in CR LF, LF or CR).
ParseResult Parse(std::string_view text);

}  // namespace vcard
