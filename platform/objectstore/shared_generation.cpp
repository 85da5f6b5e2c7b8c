/*
 * Keeps a 64-bit change counter in the first bytes of a 4096-byte file mapped shared, read and
 * bumped with atomic_ref. Open maps the file, Current and Bump use the mapping, and Close or the
 * destructor unmaps it. Without a mapping Current returns a new value on every call and Bump does
 * nothing.
 */
#include "platform/objectstore/shared_generation.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace objectstore::internal {
namespace {
constexpr std::size_t kFileSize = 4096;
}

SharedGeneration::~SharedGeneration() { Close(); }

bool SharedGeneration::Open(const std::filesystem::path& file) {
  Close();
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st {};
  // Several processes may size the new file at once; they all ask for the
  // same size, and the new bytes read as zero.
  if (::fstat(fd, &st) != 0 || (st.st_size < static_cast<off_t>(kFileSize) && ::ftruncate(fd, kFileSize) != 0)) {
    ::close(fd);
    return false;
  }
  void* mapped = ::mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (mapped == MAP_FAILED) return false;
  counter_ = static_cast<std::uint64_t*>(mapped);
  return true;
}

void SharedGeneration::Close() {
  if (counter_ != nullptr) ::munmap(counter_, kFileSize);
  counter_ = nullptr;
}

std::uint64_t SharedGeneration::Current() const {
  // Each call returns one more than the last, so no two readings ever match.
  if (counter_ == nullptr) return ++fallback_;
  return std::atomic_ref<std::uint64_t>(*counter_).load(std::memory_order_acquire);
}

void SharedGeneration::Bump() {
  if (counter_ == nullptr) return;
  std::atomic_ref<std::uint64_t>(*counter_).fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace objectstore::internal
