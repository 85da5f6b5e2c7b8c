// The pairing secret in the device root: created once, owner-only, kept
// across starts; compared whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/sync/wire/pairing_secret.h"
#include "tests/support/temp_root.h"

namespace {

using wire::Bytes;

// Masking with 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the
// file-type bits. If stat fails, `st` stays zeroed, so the mode reads as 0.
mode_t ModeOf(const std::filesystem::path& file) {
  struct stat st{};
  EXPECT_EQ(stat(file.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST(PairingSecretTest, CreatedOnceWithOwnerOnlyModeAndKept) {
  testing_support::TempRoot root;
  Bytes first, again;
  std::string error;
  // The first call in a fresh root must report kCreated. The second call in the same root must
  // report kLoaded with the same bytes.
  ASSERT_EQ(wire::LoadOrCreatePairingSecret(root.path(), &first, &error), wire::SecretSource::kCreated) << error;
  const auto file = wire::PairingSecretFile(root.path());
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(std::filesystem::file_size(file), 32u);
  ASSERT_EQ(first.size(), 32u);
  EXPECT_NE(first, Bytes(32, 0)) << "random bytes, not a blank";
  ASSERT_EQ(wire::LoadOrCreatePairingSecret(root.path(), &again, &error), wire::SecretSource::kLoaded) << error;
  EXPECT_EQ(again, first);
  Bytes read;
  // ReadPairingSecret reads the file directly and must return the same 32 bytes that
  // LoadOrCreatePairingSecret produced.
  ASSERT_TRUE(wire::ReadPairingSecret(file, &read, &error)) << error;
  EXPECT_EQ(read, first);
  // Nothing of the creation is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path()), {}), 1);

  // A second root must get a fresh secret rather than reuse the first one.
  testing_support::TempRoot other;
  Bytes other_secret;
  ASSERT_EQ(wire::LoadOrCreatePairingSecret(other.path(), &other_secret, &error), wire::SecretSource::kCreated);
  EXPECT_NE(other_secret, first) << "each device root has its own";
}

TEST(PairingSecretTest, LooserModeIsNarrowedOnLoad) {
  testing_support::TempRoot root;
  Bytes secret;
  std::string error;
  ASSERT_EQ(wire::LoadOrCreatePairingSecret(root.path(), &secret, &error), wire::SecretSource::kCreated);
  const auto file = wire::PairingSecretFile(root.path());
  // The permissions are widened to 0644 behind the loader's back. The next load must still succeed
  // and set them back to 0600.
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  ASSERT_EQ(wire::LoadOrCreatePairingSecret(root.path(), &secret, &error), wire::SecretSource::kLoaded) << error;
  EXPECT_EQ(ModeOf(file), 0600u);
}

TEST(PairingSecretTest, FileOfAnotherSizeIsNotASecret) {
  // Sizes of 0, 31, 33 and 4096 all fail. A wrong-sized file is neither loaded nor overwritten
  // with a new secret.
  for (std::size_t size : {std::size_t{0}, std::size_t{31}, std::size_t{33}, std::size_t{4096}}) {
    SCOPED_TRACE(size);
    testing_support::TempRoot root;
    const auto file = wire::PairingSecretFile(root.path());
    std::ofstream(file, std::ios::binary) << std::string(size, 'k');
    Bytes secret = {1};
    std::string error;
    EXPECT_EQ(wire::LoadOrCreatePairingSecret(root.path(), &secret, &error), wire::SecretSource::kFailed);
    // The error text must name the required size so the cause is clear to the user.
    EXPECT_NE(error.find("exactly 32 bytes"), std::string::npos) << error;
    EXPECT_FALSE(wire::ReadPairingSecret(file, &secret, &error));
    EXPECT_EQ(std::filesystem::file_size(file), size) << "a bad file is left as it was, not replaced";
  }
}

TEST(PairingSecretTest, SecretsMatchOnlyWhenEqualAndWhole) {
  const Bytes secret(32, 9);
  // This copy differs only in its last byte, so the comparison must look at every byte.
  Bytes last_differs = secret;
  last_differs.back() = 8;
  const std::pair<Bytes, bool> cases[] = {
      {secret, true},      {last_differs, false}, {Bytes(31, 9), false},
      {Bytes(33, 9), false}, {Bytes{}, false},
  };
  for (const auto& [presented, matches] : cases) EXPECT_EQ(wire::SecretsMatch(presented, secret), matches);
  EXPECT_FALSE(wire::SecretsMatch(Bytes{}, Bytes{})) << "an empty expected secret admits no one";
}

}  // namespace
