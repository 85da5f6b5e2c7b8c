// What an internal call of the window manager gives back when it can fail:
// a value, or the error code that the public call reports. The public
// Win32-style calls turn it into their failure value and the last error
// once, at the boundary (OrReport).
#pragma once

#include <utility>

#include "platform/base/last_error.h"
#include "platform/base/win_types.h"

namespace gui_internal {

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
  static Result Failure(DWORD error) { return Result(error, T{}); }

  bool ok() const { return error_ == 0; }
  DWORD error() const { return error_; }
  // REQUIRES: ok()
  const T& value() const& { return value_; }
  T& value() & { return value_; }

  // The value; on failure sets the last error and returns `failed`.
  T OrReport(T failed = T{}) && {
    if (ok()) return std::move(value_);
    SetLastError(error_);
    return failed;
  }

 private:
  Result(DWORD error, T value) : value_(std::move(value)), error_(error) {}
  T value_;
  DWORD error_ = 0;
};

}  // namespace gui_internal
