/*
 * Ties a descriptor's lifetime to a move-only object, where -1 stands for none and Get lends the
 * number without giving up ownership.
 */
#pragma once

// A file descriptor that this code owns and closes.

#include <unistd.h>

#include <utility>

namespace halv::sfx {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    // The old descriptor passes to `other`, whose destructor closes it; for a temporary that is at
    // the end of the statement.
    std::swap(fd_, other.fd_);
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace halv::sfx
