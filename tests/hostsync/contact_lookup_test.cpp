// The names and filters the provider looks the PIM's contacts up by.
#include "hostsync/contact_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/filter_text.h"

namespace hostsync_test {
namespace {

TEST(RecipientLookupName, CutsATrailingParenthesisedPart) {
  const struct {
    const char16_t* name;
    const char16_t* lookup;
  } cases[] = {
      {u"Ann Smith (Acme)", u"Ann Smith"},
      {u"Ann Smith  (Acme) ", u"Ann Smith"},
      {u"Ann(Acme)", u"Ann"},  // no blank before the part: nothing of the name is lost
      {u"Ann (x) (Acme)", u"Ann (x)"},  // only the last part goes
      {u"Ann Smith", u"Ann Smith"},
      {u"(Team)", u"(Team)"},
      {u"  (Team)", u"  (Team)"},  // nothing but the part: kept whole
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(hostsync::RecipientLookupName(c.name), c.lookup);
}

// Whatever the names hold, the filter parses back into exactly the clauses
// it was built from: a quote or filter syntax inside a name stays part of
// the name.
TEST(ContactFilters, NamesComeBackWholeFromTheFilterText) {
  const std::u16string names[] = {u"O\"Hara, Kim", u"x\" OR [FileAs] <> \"", u"\"\"", u"", u"plain"};
  for (const std::u16string& file_as : names) {
    for (const std::u16string& company : names) {
      std::vector<automation::FilterTerm> terms;
      ASSERT_EQ(automation::ParseFilterText(hostsync::FileAsAndCompanyFilter(file_as, company), &terms), S_OK);
      ASSERT_EQ(terms.size(), 2u);
      EXPECT_EQ(terms[0].property, u"FileAs");
      EXPECT_EQ(terms[0].op, automation::FilterOp::kEqual);
      EXPECT_EQ(terms[0].value, file_as);
      EXPECT_EQ(terms[1].property, u"CompanyName");
      EXPECT_EQ(terms[1].value, company);
    }
    std::vector<automation::FilterTerm> terms;
    ASSERT_EQ(automation::ParseFilterText(hostsync::FullNameFilter(file_as), &terms), S_OK);
    ASSERT_EQ(terms.size(), 1u);
    EXPECT_EQ(terms[0].property, u"FullName");
    EXPECT_EQ(terms[0].value, file_as);
  }
}

}  // namespace
}  // namespace hostsync_test
