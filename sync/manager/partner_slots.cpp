/*
 * Lets one desktop partnership take one of a device's two partner bits. ClaimPartnerBit locks a
 * separate lock file, reads the slot file into a map of bit to partnership id, and returns the bit
 * this partnership already holds. Otherwise it picks a free bit, writes the whole map to a side
 * file and renames that file over the original. Because the read and the rewrite both happen under
 * the exclusive lock, two desktops cannot take the same free bit.
 */
#include "sync/manager/partner_slots.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

namespace sync_manager {
namespace {

// Holds an advisory lock on a file for its lifetime.
class FileLock {
 public:
  // The lock is on a separate file because the slot file is replaced by rename. A lock held on the
  // replaced file would not cover its successor.
  explicit FileLock(const std::filesystem::path& file) : fd_(open(file.c_str(), O_RDWR | O_CREAT, 0600)) {
    // LOCK_EX blocks until any other holder has released the lock.
    if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

std::map<UINT, std::string> ReadSlots(const std::filesystem::path& file) {
  std::map<UINT, std::string> slots;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    UINT bit = 0;
    std::string id;
    // Lines that fail to parse, or that name a bit other than 1 or 2, are skipped. If a bit
    // appears twice, the later line wins.
    if (fields >> bit >> id && (bit == 1 || bit == 2)) slots[bit] = id;
  }
  return slots;
}

}  // namespace

std::filesystem::path PartnerSlotsFile(const std::filesystem::path& device_root) {
  return device_root / "sync-partners";
}

UINT ClaimPartnerBit(const std::filesystem::path& device_root, const std::string& partnership_id, UINT preferred,
                     std::string* error) {
  const std::filesystem::path file = PartnerSlotsFile(device_root);
  FileLock lock(file.string() + ".lock");
  if (!lock.held()) {
    *error = "cannot lock " + file.string();
    return 0;
  }
  std::map<UINT, std::string> slots = ReadSlots(file);
  // A partnership that already holds a bit keeps it, even when it now prefers the other one.
  for (const auto& [bit, id] : slots)
    if (id == partnership_id) return bit;
  UINT bit = 0;
  if (preferred == 1 || preferred == 2) {
    if (slots.count(preferred) == 0) bit = preferred;
  }
  // With preferred 2 held by another partnership and 1 free, the result is 1. With both bits held,
  // it is 0.
  if (bit == 0) bit = slots.count(1) == 0 ? 1 : (slots.count(2) == 0 ? 2 : 0);
  if (bit == 0) {
    *error = "the device already syncs with two desktops (partnerships " + slots[1] + " and " + slots[2] + ")";
    return 0;
  }
  slots[bit] = partnership_id;
  const std::filesystem::path aside = file.string() + ".new";
  {
    std::ofstream out(aside, std::ios::trunc);
    for (const auto& [b, id] : slots) out << b << ' ' << id << '\n';
    // Write errors are checked before the rename, so a failed write leaves the old slot file in
    // place.
    out.flush();
    if (!out) {
      *error = "cannot write " + aside.string();
      return 0;
    }
  }
  std::error_code ec;
  std::filesystem::rename(aside, file, ec);
  if (ec) {
    *error = "cannot write " + file.string() + ": " + ec.message();
    return 0;
  }
  return bit;
}

}  // namespace sync_manager
