// A change counter shared by every process that uses one store file, kept
// in a small memory-mapped file beside it ("<store>-gen", see FORMAT.md).
//
// Writers bump it inside each write transaction and again after the commit;
// a reader that notes the value before a query may trust what the query
// returned for as long as the value has not moved. It only tells caches
// when to refresh: losing the file loses nothing but speed.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>

namespace objectstore::internal {

class SharedGeneration {
 public:
  SharedGeneration() = default;
  ~SharedGeneration();
  SharedGeneration(const SharedGeneration&) = delete;
  SharedGeneration& operator=(const SharedGeneration&) = delete;

  // Maps the counter file, creating it when missing. Returns false when the
  // file cannot be mapped; the object then reports a new value on every
  // call to Current(), so that nothing is ever trusted.
  bool Open(const std::filesystem::path& file);
  void Close();

  std::uint64_t Current() const;
  void Bump();

 private:
  std::uint64_t* counter_ = nullptr;  // in the shared mapping
  mutable std::uint64_t fallback_ = 0;
};

}  // namespace objectstore::internal
