#include "platform/file_hold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "platform/host_errors.h"

namespace halv::platform {
namespace {

using FileKey = std::pair<dev_t, ino_t>;

struct Entry {
  int fd = -1;
  int count = 0;
};

struct Table {
  std::mutex mutex;
  std::map<FileKey, Entry> entries;
};

Table& Holds() {
  static Table table;
  return table;
}

bool KeyOf(const std::filesystem::path& host, FileKey& key) {
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0)
    return false;
  key = {st.st_dev, st.st_ino};
  return true;
}

class Hold : public FileHold {
 public:
  Hold(std::filesystem::path host, FileKey key) : host_(std::move(host)), key_(key) {}
  ~Hold() override {
    Table& t = Holds();
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(key_);
    if (it != t.entries.end() && --it->second.count == 0) {
      ::close(it->second.fd);
      t.entries.erase(it);
    }
  }
  const std::filesystem::path& HostPath() const override { return host_; }

 private:
  std::filesystem::path host_;
  FileKey key_;
};

}  // namespace

std::unique_ptr<FileHold> AcquireHold(const std::filesystem::path& host, const std::string& windows_path) {
  Table& t = Holds();
  std::lock_guard lock(t.mutex);
  FileKey key;
  if (!KeyOf(host, key))
    throw FileError(errno, windows_path);
  auto it = t.entries.find(key);
  if (it != t.entries.end()) {
    ++it->second.count;
    return std::make_unique<Hold>(host, key);
  }
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw FileError(errno, windows_path);
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    throw err == EWOULDBLOCK ? SharingViolation(windows_path) : FileError(err, windows_path);
  }
  t.entries[key] = Entry{fd, 1};
  return std::make_unique<Hold>(host, key);
}

bool IsHeld(const std::filesystem::path& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 && IsHeld(host, st);
}

bool IsHeld(const std::filesystem::path& host, const struct stat& st) {
  Table& t = Holds();
  std::lock_guard lock(t.mutex);
  if (t.entries.count({st.st_dev, st.st_ino}) != 0)
    return true;
  // No hold of ours: an exclusive try-lock tells whether another process has one. The
  // descriptor is closed at once; this process holds no lock on the file that it could drop.
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

int HeldDescriptor(const std::filesystem::path& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 ? HeldDescriptor(st) : -1;
}

int HeldDescriptor(const struct stat& st) {
  Table& t = Holds();
  std::lock_guard lock(t.mutex);
  auto it = t.entries.find({st.st_dev, st.st_ino});
  return it == t.entries.end() ? -1 : it->second.fd;
}

}  // namespace halv::platform
