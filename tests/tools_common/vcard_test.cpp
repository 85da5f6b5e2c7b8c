// Reading contacts from vCard texts.
#include "tools/common/vcard.h"

#include <gtest/gtest.h>

namespace {

// The fields follow the order that ExpectContact checks. The full name is tested separately.
struct Expected {
  std::u16string file_as, first_name, last_name, company, job_title, email, business, mobile, home;
};

void ExpectContact(const vcard::Contact& c, const Expected& e, const std::string& label) {
  EXPECT_EQ(c.file_as, e.file_as) << label;
  EXPECT_EQ(c.first_name, e.first_name) << label;
  EXPECT_EQ(c.last_name, e.last_name) << label;
  EXPECT_EQ(c.company, e.company) << label;
  EXPECT_EQ(c.job_title, e.job_title) << label;
  EXPECT_EQ(c.email, e.email) << label;
  EXPECT_EQ(c.business_phone, e.business) << label;
  EXPECT_EQ(c.mobile_phone, e.mobile) << label;
  EXPECT_EQ(c.home_phone, e.home) << label;
}

TEST(VCardTest, CardsBecomeContacts) {
  // Each case is a single card, checked field by field against the nine expected values.
  struct Case {
    const char* label;
    std::string text;
    Expected expected;
  };
  // `file_as` is "last, first" when N gives both, and only the first name when there is no last
  // name. Without N or FN it falls back to the company. ORG keeps only its first component. Typed
  // TEL lines go to their slot, and cell beats work. Untyped or VOICE numbers fill mobile, then
  // home, then business, and later ones are dropped. The first PREF e-mail wins over earlier and
  // later ones. NOTE, PAGER and FAX values are discarded.
  const Case cases[] = {
      {"3.0 with every kept property",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:John Smith\r\nN:Smith;John;Q;Dr.;\r\nORG:Acme;Sales\r\n"
       "TITLE:Manager\r\nEMAIL;TYPE=INTERNET:john@acme.example\r\nTEL;TYPE=WORK,VOICE:+1 555 0100\r\n"
       "TEL;TYPE=CELL:+1 555 0101\r\nTEL;TYPE=HOME:+1 555 0102\r\nNOTE:ignored\r\nEND:VCARD\r\n",
       {u"Smith, John", u"John", u"Smith", u"Acme", u"Manager", u"john@acme.example", u"+1 555 0100",
        u"+1 555 0101", u"+1 555 0102"}},
      {"2.1 bare types, quoted-printable UTF-8 with a soft line break",
       "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=\n=C3=BCrgen\n"
       "TEL;WORK;VOICE:030 1\nTEL;CELL:0170 2\nTEL;HOME;FAX:030 9\nEMAIL;INTERNET:j@x.example\nEND:VCARD\n",
       {u"Müller, Jürgen", u"Jürgen", u"Müller", u"", u"", u"j@x.example", u"030 1", u"0170 2", u""}},
      {"3.0 folding drops one blank, escapes in structured values",
       "BEGIN:VCARD\nVERSION:3.0\nN:Doe;Jane\nORG:Big\\, Corp\\; Ltd;Unit\nTITLE:Head of\n  Research\\nand more\n"
       "END:VCARD\n",
       {u"Doe, Jane", u"Jane", u"Doe", u"Big, Corp; Ltd", u"Head of Research\nand more", u"", u"", u"", u""}},
      {"2.1 folding keeps the blank",
       "BEGIN:VCARD\nVERSION:2.1\nN:Roe;Rick\nTITLE:Senior\n Engineer\nEND:VCARD\n",
       {u"Roe, Rick", u"Rick", u"Roe", u"", u"Senior Engineer", u"", u"", u"", u""}},
      {"FN only, groups, repeated TYPE parameters and a quoted type list",
       "BEGIN:VCARD\nVERSION:3.0\nFN:Cher\nitem1.TEL;TYPE=work;TYPE=cell:11\nTEL;TYPE=\"home,voice\":22\n"
       "END:VCARD\n",
       {u"Cher", u"", u"", u"", u"", u"", u"", u"11", u"22"}},
      {"company only",
       "BEGIN:VCARD\nVERSION:3.0\nORG:Plumbing Inc.\nEND:VCARD\n",
       {u"Plumbing Inc.", u"", u"", u"Plumbing Inc.", u"", u"", u"", u"", u""}},
      {"a preferred e-mail wins; untyped numbers fill mobile, home, business; pager and fax are dropped",
       "BEGIN:VCARD\nVERSION:3.0\nN:Poe;Ed\nEMAIL:first@x.example\nEMAIL;TYPE=PREF:pref@x.example\n"
       "EMAIL;TYPE=pref:later@x.example\nTEL:1\nTEL;TYPE=VOICE:2\nTEL:3\nTEL:4\nTEL;TYPE=PAGER:5\nTEL;TYPE=FAX:6\n"
       "END:VCARD\n",
       {u"Poe, Ed", u"Ed", u"Poe", u"", u"", u"pref@x.example", u"3", u"1", u"2"}},
      {"first name only, names in other character sets",
       "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=ISO-8859-1:;Ren\xe9\nORG;CHARSET=WINDOWS-1252:Caf\xe9 \x80\nEND:VCARD\n",
       {u"René", u"René", u"", u"Café €", u"", u"", u"", u"", u""}},
      {"2.1 without a character set, in the machine's code page",
       "BEGIN:VCARD\nVERSION:2.1\nN:Gr\xf6n;Ida\nEND:VCARD\n",
       {u"Grön, Ida", u"Ida", u"Grön", u"", u"", u"", u"", u"", u""}},
      {"lower-case names, blanks around values, CR line ends",
       "begin:vcard\rversion:3.0\rn: Low ; Case \rend:vcard\r",
       {u"Low, Case", u"Case", u"Low", u"", u"", u"", u"", u"", u""}},
  };
  // Every case must parse with no problems reported and give exactly one contact.
  for (const Case& c : cases) {
    const vcard::ParseResult result = vcard::Parse(c.text);
    EXPECT_TRUE(result.problems.empty()) << c.label << ": " << (result.problems.empty() ? "" : result.problems[0].message);
    ASSERT_EQ(result.contacts.size(), 1u) << c.label;
    ExpectContact(result.contacts[0], c.expected, c.label);
  }
}

// The full name is FN when present. Otherwise it is "first last" taken from N, dropping the middle
// name and prefix. A card with only a company gets an empty full name, unlike `file_as`.
TEST(VCardTest, FullNameComesFromFnElseFromTheNameParts) {
  const struct {
    const char* label;
    std::string card_body;
    std::u16string full_name;
  } cases[] = {
      {"FN wins over N", "FN:Dr. John Q. Smith\nN:Smith;John\n", u"Dr. John Q. Smith"},
      {"first and last from N", "N:Smith;John;Q;Dr.;\n", u"John Smith"},
      {"last name only", "N:Smith\n", u"Smith"},
      {"first name only", "N:;John\n", u"John"},
      {"a company has no full name", "ORG:Acme\n", u""},
  };
  for (const auto& c : cases) {
    // Each body is wrapped as a version 3.0 card, so the fields are the only difference between
    // the cases.
    const vcard::ParseResult result = vcard::Parse("BEGIN:VCARD\nVERSION:3.0\n" + c.card_body + "END:VCARD\n");
    ASSERT_EQ(result.contacts.size(), 1u) << c.label;
    EXPECT_EQ(result.contacts[0].full_name, c.full_name) << c.label;
  }
}

TEST(VCardTest, AMalformedCardIsReportedWithItsLineAndTheOthersAreKept) {
  struct Case {
    const char* label;
    std::string text;
    std::vector<std::u16string> kept;
    int problem_line;
  };
  const std::string good_a = "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nEND:VCARD\n";  // lines 1-4
  const std::string good_b = "BEGIN:VCARD\nVERSION:3.0\nFN:Bea\nEND:VCARD\n";
  const Case cases[] = {
      {"a line that is no property", good_a + "BEGIN:VCARD\nVERSION:3.0\nFN:Bad\nbroken line\nEND:VCARD\n" + good_b,
       {u"Ann", u"Bea"}, 8},
      {"a card without END before the next BEGIN", good_a + "BEGIN:VCARD\nVERSION:3.0\nFN:Open\n" + good_b,
       {u"Ann", u"Bea"}, 8},
      {"a card without END at the end of the text", good_a + good_b + "BEGIN:VCARD\nFN:Cut\n", {u"Ann", u"Bea"}, 9},
      {"a bad quoted-printable escape",
       good_a + "BEGIN:VCARD\nVERSION:2.1\nFN;ENCODING=QUOTED-PRINTABLE:Bad=ZZ\nEND:VCARD\n" + good_b,
       {u"Ann", u"Bea"}, 7},
      {"bytes that are not the declared UTF-8",
       good_a + "BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=UTF-8:Bad\xff\xfe\nEND:VCARD\n" + good_b, {u"Ann", u"Bea"}, 7},
      {"a 3.0 card that is not UTF-8", good_a + "BEGIN:VCARD\nVERSION:3.0\nFN:Bad\xe9\nEND:VCARD\n" + good_b,
       {u"Ann", u"Bea"}, 7},
      {"an unknown character set",
       good_a + "BEGIN:VCARD\nVERSION:2.1\nFN;CHARSET=KOI8-R:Bad\nEND:VCARD\n" + good_b, {u"Ann", u"Bea"}, 7},
      {"a card without any name", good_a + "BEGIN:VCARD\nVERSION:3.0\nTEL:1\nEND:VCARD\n" + good_b,
       {u"Ann", u"Bea"}, 5},
      {"an unsupported version", good_a + "BEGIN:VCARD\nVERSION:9.9\nFN:Future\nEND:VCARD\n" + good_b,
       {u"Ann", u"Bea"}, 6},
  };
  for (const Case& c : cases) {
    const vcard::ParseResult result = vcard::Parse(c.text);
    std::vector<std::u16string> kept;
    // The kept cards are identified by their `file_as`, in input order. This shows that `good_b`
    // survives even when it is the BEGIN that exposes a missing END.
    for (const auto& contact : result.contacts) kept.push_back(contact.file_as);
    EXPECT_EQ(kept, c.kept) << c.label;
    ASSERT_EQ(result.problems.size(), 1u) << c.label;
    EXPECT_EQ(result.problems[0].line, c.problem_line) << c.label << ": " << result.problems[0].message;
    // Every one of these problems costs the whole bad card, never just the faulty line.
    EXPECT_TRUE(result.problems[0].card_skipped) << c.label;
  }
}

TEST(VCardTest, TextOutsideCardsIsReportedButSkipsNothing) {
  const vcard::ParseResult result =
      vcard::Parse("junk\n\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nFN:Ann\nEND:VCARD\n\n");
  ASSERT_EQ(result.contacts.size(), 1u);
  ASSERT_EQ(result.problems.size(), 2u);
  EXPECT_EQ(result.problems[0].line, 1);
  EXPECT_EQ(result.problems[1].line, 3);
  // Text outside cards is reported but never causes a card to be skipped.
  EXPECT_FALSE(result.problems[0].card_skipped);
  EXPECT_FALSE(result.problems[1].card_skipped);
  // An empty input gives no contacts.
  EXPECT_TRUE(vcard::Parse("").contacts.empty());
}

}  // namespace
