/*
 * Keeps a 32-byte pairing secret in a file under the device root and compares presented secrets
 * against it. LoadOrCreatePairingSecret loads an existing file through LoadExisting, which
 * requires a regular file that is not a symbolic link and narrows group and other permissions
 * before ReadSecretFrom reads it. Otherwise it writes fresh random bytes to a per-process
 * temporary file and links that into place. ReadPairingSecret reads a client's copy without those
 * checks.
 */
#include "platform/sync/wire/pairing_secret.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/sync/wire/messages.h"

namespace wire {
namespace {

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Reads the whole (small) file through an open descriptor.
bool ReadSecretFrom(int fd, const std::filesystem::path& file, Bytes* secret, std::string* error) {
  // The buffer holds one byte more than a secret so a longer file is caught: a 40-byte file fills
  // all 33 bytes and fails the size check, while a 32-byte file stops when read returns 0.
  std::uint8_t buffer[kPairingSecretSize + 1];
  std::size_t total = 0;
  for (;;) {
    const ssize_t n = read(fd, buffer + total, sizeof buffer - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = ErrnoText("read " + file.string());
      return false;
    }
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
    if (total == sizeof buffer) break;
  }
  if (total != kPairingSecretSize) {
    *error = file.string() + " is not a pairing secret (it must hold exactly 32 bytes)";
    return false;
  }
  secret->assign(buffer, buffer + kPairingSecretSize);
  sodium_memzero(buffer, sizeof buffer);
  return true;
}

bool LoadExisting(const std::filesystem::path& file, Bytes* secret, std::string* error) {
  // O_NOFOLLOW makes open fail when the secret path is a symbolic link.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    *error = ErrnoText("open " + file.string());
    return false;
  }
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = file.string() + " is not a regular file";
    close(fd);
    return false;
  }
  // 0077 selects the group and other bits, so a mode of 0644 is narrowed to 0600, while 0600 or
  // 0400 is left as it is.
  if ((st.st_mode & 0077) != 0 && fchmod(fd, 0600) != 0) {
    *error = ErrnoText("narrow the permissions of " + file.string());
    close(fd);
    return false;
  }
  const bool ok = ReadSecretFrom(fd, file, secret, error);
  close(fd);
  return ok;
}

}  // namespace

std::filesystem::path PairingSecretFile(const std::filesystem::path& device_root) {
  return device_root / "sync-pairing.secret";
}

SecretSource LoadOrCreatePairingSecret(const std::filesystem::path& device_root, Bytes* secret, std::string* error) {
  const std::filesystem::path file = PairingSecretFile(device_root);
  // Any result other than a definite absence, including an access failure for another reason, goes
  // to the load path so that its error is the one reported.
  if (access(file.c_str(), F_OK) == 0 || errno != ENOENT) {
    return LoadExisting(file, secret, error) ? SecretSource::kLoaded : SecretSource::kFailed;
  }
  if (sodium_init() < 0) {
    *error = "libsodium could not be initialised";
    return SecretSource::kFailed;
  }
  // Written whole into a private file, then linked into place: a second
  // agent starting at the same moment either wins or loads the winner's.
  const std::filesystem::path temporary = file.string() + ".new." + std::to_string(getpid());
  // O_EXCL and the pid in the name keep two agents from writing the same temporary file.
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *error = ErrnoText("create " + temporary.string());
    return SecretSource::kFailed;
  }
  Bytes fresh(kPairingSecretSize);
  randombytes_buf(fresh.data(), fresh.size());
  const bool written = write(fd, fresh.data(), fresh.size()) == static_cast<ssize_t>(fresh.size()) && fsync(fd) == 0;
  close(fd);
  if (!written) {
    *error = ErrnoText("write " + temporary.string());
    unlink(temporary.c_str());
    return SecretSource::kFailed;
  }
  const int linked = link(temporary.c_str(), file.c_str());
  // errno is saved before unlink, which can change it, so the link's own error is the one tested
  // and reported.
  const int link_errno = errno;
  unlink(temporary.c_str());
  if (linked != 0) {
    errno = link_errno;
    // Another agent linked its file first, so its secret is loaded instead of the one just
    // generated.
    if (errno == EEXIST) return LoadExisting(file, secret, error) ? SecretSource::kLoaded : SecretSource::kFailed;
    *error = ErrnoText("create " + file.string());
    return SecretSource::kFailed;
  }
  *secret = std::move(fresh);
  return SecretSource::kCreated;
}

bool ReadPairingSecret(const std::filesystem::path& file, Bytes* secret, std::string* error) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = ErrnoText("open " + file.string());
    return false;
  }
  const bool ok = ReadSecretFrom(fd, file, secret, error);
  close(fd);
  return ok;
}

bool SecretsMatch(std::span<const std::uint8_t> presented, std::span<const std::uint8_t> expected) {
  // The length is not secret (always 32); only the bytes are compared in
  // constant time.
  if (presented.size() != expected.size() || expected.empty()) return false;
  // An empty expected secret matches nothing, not even an empty presented one.
  return sodium_memcmp(presented.data(), expected.data(), expected.size()) == 0;
}

}  // namespace wire
