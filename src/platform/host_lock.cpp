#include "platform/host_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/host_errors.h"

namespace halv::platform {
namespace {

// True when the name still reaches the file the descriptor has open.
bool NameReaches(const std::filesystem::path& host, int fd) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::lstat(host.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

class HostLock final : public FileLock {
 public:
  HostLock(std::filesystem::path host, int fd) : host_(std::move(host)), fd_(fd) {}
  ~HostLock() override {
    // Removed while still locked, so that no one locks a name about to vanish: one that opened
    // the file just before finds, once it has the lock, that the name is gone, and takes it anew
    // (see TryLockHost). A name that reaches another file by now is someone else's and stays.
    if (NameReaches(host_, fd_))
      ::unlink(host_.c_str());
    ::close(fd_);
  }

 private:
  std::filesystem::path host_;
  int fd_;
};

}  // namespace

std::unique_ptr<FileLock> TryLockHost(const std::filesystem::path& host, const std::string& windows_path) {
  for (;;) {
    const int fd = ::open(host.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
      throw FileError(errno, windows_path);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK)
        return nullptr;
      throw FileError(err, windows_path);
    }
    if (NameReaches(host, fd))
      return std::make_unique<HostLock>(host, fd);
    // The holder before removed the file between the open and the lock: this lock is on a file
    // that no one else will open.
    ::close(fd);
  }
}

}  // namespace halv::platform
