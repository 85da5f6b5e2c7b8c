/*
 * Checks how ChooseFontFile maps a requested face name and bold and italic style to one font file,
 * together with flags saying whether bold or italic must be synthesized and whether the fallback
 * family was used. It also checks the fallback choice on its own and the lookup of font files by
 * name. The table compares only the chosen file's name, then requires the chosen path to exist as
 * a regular file.
 */
#include "platform/gui/gfx/font_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Only the file name is compared, so the table does not depend on the directory where the file was
// found.
std::string file_name(const gfx::FontFileChoice& c) { return std::filesystem::path(c.path).filename().string(); }

// One row of the table: the requested face and style, then the expected file name and the three
// expected flags.
struct MappingCase {
  const char16_t* face;
  bool bold;
  bool italic;
  const char* file;
  bool synthetic_bold;
  bool synthetic_italic;
  bool fallback;
};

class FontFileMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(FontFileMapping, FaceNameAndStyleChooseTheFixedFile) {
  const MappingCase& c = GetParam();
  gfx::FontFileChoice choice = gfx::ChooseFontFile(c.face, c.bold, c.italic);
  EXPECT_EQ(file_name(choice), c.file);
  EXPECT_EQ(choice.synthetic_bold, c.synthetic_bold);
  EXPECT_EQ(choice.synthetic_italic, c.synthetic_italic);
  EXPECT_EQ(choice.fallback, c.fallback);
  EXPECT_TRUE(std::filesystem::is_regular_file(choice.path)) << choice.path;
}

// Per this table, face names match case-insensitively with trailing spaces ignored. Several other
// names and the empty name share the "tahoma.ttf" files without the fallback flag. Italic there is
// marked synthetic rather than given its own file. Faces not in the table go to the DejaVu family,
// with its own bold and oblique files and fallback set.
INSTANTIATE_TEST_SUITE_P(
    Table, FontFileMapping,
    testing::Values(MappingCase{u"Tahoma", false, false, "tahoma.ttf", false, false, false},
                    MappingCase{u"Tahoma", true, false, "tahomabd.ttf", false, false, false},
                    MappingCase{u"tAHOMA  ", false, false, "tahoma.ttf", false, false, false},
                    MappingCase{u"MS Sans Serif", false, false, "tahoma.ttf", false, false, false},
                    MappingCase{u"MS Sans Serif", true, false, "tahomabd.ttf", false, false, false},
                    MappingCase{u"System", false, false, "tahoma.ttf", false, false, false},
                    MappingCase{u"Segoe UI", false, false, "tahoma.ttf", false, false, false},
                    MappingCase{u"", false, false, "tahoma.ttf", false, false, false},
                    MappingCase{u"Tahoma", false, true, "tahoma.ttf", false, true, false},
                    MappingCase{u"Tahoma", true, true, "tahomabd.ttf", false, true, false},
                    MappingCase{u"Courier New", false, false, "DejaVuSansMono.ttf", false, false, false},
                    MappingCase{u"Courier New", true, false, "DejaVuSansMono-Bold.ttf", false, false, false},
                    MappingCase{u"Arial", false, false, "DejaVuSans.ttf", false, false, true},
                    MappingCase{u"Comic Whatever", true, false, "DejaVuSans-Bold.ttf", false, false, true},
                    MappingCase{u"Comic Whatever", true, true, "DejaVuSans-BoldOblique.ttf", false, false, true}));

// Only the bold "tahoma" choice carries embolden_outlines, with bold_strikes_up_to_ppem at 12.
// Neither the regular choice nor a bold DejaVu request has the flag.
TEST(FontFileMapping, TahomaBoldFileIsMarkedForItsRegularWeightParts) {
  gfx::FontFileChoice bold = gfx::ChooseFontFile(u"Tahoma", true, false);
  EXPECT_TRUE(bold.embolden_outlines);
  EXPECT_EQ(bold.bold_strikes_up_to_ppem, 12);
  gfx::FontFileChoice regular = gfx::ChooseFontFile(u"Tahoma", false, false);
  EXPECT_FALSE(regular.embolden_outlines);
  gfx::FontFileChoice dejavu = gfx::ChooseFontFile(u"DejaVu Sans", true, false);
  EXPECT_FALSE(dejavu.embolden_outlines);
}

TEST(FontFileMapping, FallbackIsDejaVuSans) {
  EXPECT_EQ(file_name(gfx::FallbackFontFile(false, false)), "DejaVuSans.ttf");
  EXPECT_EQ(file_name(gfx::FallbackFontFile(true, false)), "DejaVuSans-Bold.ttf");
}

// A name that is not found yields an empty string rather than a path.
TEST(FontFileMapping, LocateFindsPackageFilesAndNothingElse) {
  EXPECT_EQ(gfx::LocateFontFile("tahoma.ttf"), "/usr/share/wine/fonts/tahoma.ttf");
  EXPECT_EQ(gfx::LocateFontFile("DejaVuSans.ttf"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_EQ(gfx::LocateFontFile("no-such-font-file.ttf"), "");
}

}  // namespace
