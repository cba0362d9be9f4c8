#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>

#include "platform/file_hold.h"
#include "platform/folder_names.h"
#include "platform/host_errors.h"

namespace halv::platform {
namespace {

constexpr std::size_t kChunk = 1 << 20;

// Reads `fd` from offset 0 with pread, so a shared descriptor's position is never disturbed.
void ReadDescriptor(int fd, const std::string& path,
                    const std::function<void(const char*, std::size_t)>& sink) {
  // Not zero-filled: every byte handed on was read first.
  const std::unique_ptr<char[]> buffer(new char[kChunk]);
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer.get(), kChunk, offset);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      throw FileError(errno, path);
    }
    if (n == 0)
      return;
    sink(buffer.get(), static_cast<std::size_t>(n));

    offset += n;
  }
}

}  // namespace

void ReadAll(const std::filesystem::path& host, const std::string& path,
             const std::function<void(const char*, std::size_t)>& sink) {
  const int held = HeldDescriptor(host);
  if (held >= 0) {
    ReadDescriptor(held, path, sink);
    return;
  }
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw FileError(errno, path);
  try {
    ReadDescriptor(fd, path, sink);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

void CopyContents(const std::filesystem::path& host, const std::string& path, const struct stat& st,
                  int out) {
  // The kernel copies without bringing the bytes through the program, as cp does; a held file is
  // copied from the hold's descriptor, at explicit offsets, so that descriptor stays untouched.
  const int held = HeldDescriptor(st);
  const int in = held >= 0 ? held : ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    throw FileError(errno, path);
  loff_t offset = 0;
  bool fallback = false;
  // The file is copied as long as it was when looked at; only a file that claims no size at all is
  // read to its end.
  while (st.st_size == 0 || offset < st.st_size) {
    const ssize_t n = ::copy_file_range(in, &offset, out, nullptr, kChunk * 64, 0);
    if (n > 0)
      continue;
    if (n == 0)
      break;
    if (errno == EINTR)
      continue;
    // Not every file system copies in the kernel; those get the copy through a buffer.
    fallback = offset == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP);
    const int err = errno;
    if (!fallback) {
      if (held < 0)
        ::close(in);
      throw FileError(err, path);
    }
    break;
  }
  if (held < 0)
    ::close(in);
  if (fallback)
    ReadAll(host, path, [&](const char* data, std::size_t n) { WriteAll(out, data, n, path); });
}

void WriteAll(int fd, const char* data, std::size_t size, const std::string& path) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      throw FileError(errno, path);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

namespace {

// The contents and the metadata of a file being written, before it gets its name. `created_with`
// is the mode the file was made with, before the mask.
void Fill(int fd, const std::string& path, const std::function<void(int)>& writer, mode_t mode,
          mode_t created_with, const struct timespec* mtime, Durability durability) {
  writer(fd);
  // open() gives only the permission bits, less the mask.
  const bool has_mode = created_with == mode && (mode & ~mode_t{0777}) == 0 && (mode & CurrentUmask()) == 0;
  if (!has_mode && ::fchmod(fd, mode) != 0)
    throw FileError(errno, path);
  if (mtime != nullptr) {
    const struct timespec times[2] = {{0, UTIME_NOW}, *mtime};
    if (::futimens(fd, times) != 0)
      throw FileError(errno, path);
  }
  if (durability == Durability::kOnDisk && ::fsync(fd) != 0)
    throw FileError(errno, path);
}

Error NoFolder(int err, const std::string& path) {
  return err == ENOENT ? Error(kErrPathNotFound, "Cesta k súboru " + path + " sa nenašla.")
                       : FileError(err, path);
}

// Gives the unnamed file `fd` the name `host`. Linking the descriptor itself saves a walk through
// /proc, but the kernel may allow that only to privileged callers; once /proc does what the
// descriptor was refused, /proc is used from then on.
int LinkUnnamed(int fd, const std::filesystem::path& host) {
  static std::atomic<bool> descriptor_links{true};
  const bool by_descriptor = descriptor_links.load(std::memory_order_relaxed);
  if (by_descriptor) {
    if (::linkat(fd, "", AT_FDCWD, host.c_str(), AT_EMPTY_PATH) == 0)
      return 0;
    if (errno != ENOENT && errno != EPERM && errno != EINVAL)
      return -1;
  }
  const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
  const int rc = ::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, host.c_str(), AT_SYMLINK_FOLLOW);
  if (rc == 0 && by_descriptor)
    descriptor_links.store(false, std::memory_order_relaxed);
  return rc;
}

// A new name: the file is made without a name and linked in once complete, one step in the folder
// and nothing left behind if the program dies. False when the file system cannot do that or the
// name appeared meanwhile; the caller then goes the way of a temporary name.
bool WriteNew(const std::filesystem::path& host, const std::string& path,
              const std::function<void(int)>& writer, mode_t mode, const struct timespec* mtime,
              bool no_replace, Durability durability) {
  const int fd = ::open(host.parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      throw NoFolder(ENOENT, path);
    return false;
  }
  try {
    Fill(fd, path, writer, mode, mode, mtime, durability);
  } catch (...) {
    ::close(fd);
    throw;
  }
  const int rc = LinkUnnamed(fd, host);
  const int err = errno;
  ::close(fd);

  if (rc == 0)
    return true;
  if (err == EEXIST && no_replace)
    throw AlreadyExists(path);
  if (err == EEXIST || err == ENOENT || err == EPERM || err == EXDEV)
    return false;
  throw FileError(err, path);
}

}  // namespace

void WriteWhole(const std::filesystem::path& host, const std::string& path,
                const std::function<void(int)>& writer, mode_t mode, const struct timespec* mtime,
                bool no_replace, Durability durability, bool target_exists) {
  if (!target_exists && WriteNew(host, path, writer, mode, mtime, no_replace, durability)) {
    NoteNewEntry(host.parent_path(), host.filename().string());
    if (durability == Durability::kOnDisk)
      SyncFolder(host.parent_path());
    return;
  }
  std::string temp = (host.parent_path() / ".halv-tmp-XXXXXX").string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0)
    throw NoFolder(errno, path);
  try {
    Fill(fd, path, writer, mode, 0600, mtime, durability);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());

    throw;
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    throw FileError(err, path);
  }
  const int rc = no_replace ? ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, host.c_str(), RENAME_NOREPLACE)
                            : ::rename(temp.c_str(), host.c_str());
  if (rc != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    throw err == EEXIST ? AlreadyExists(path) : FileError(err, path);
  }
  NoteNewEntry(host.parent_path(), host.filename().string());
  if (durability == Durability::kOnDisk)
    SyncFolder(host.parent_path());
}

void FlushToDisk(const std::filesystem::path& host, const std::string& path) {
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw FileError(errno, path);
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (rc != 0)
    throw FileError(err, path);
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}

mode_t CurrentUmask() {
  // Read once: the program never changes its mask, and reading it means setting it twice.
  static const mode_t mask = [] {
    const mode_t current = ::umask(0);
    ::umask(current);
    return current;
  }();
  return mask;
}

void ForEachEntry(const std::filesystem::path& folder,
                  const std::function<void(const std::string&, const struct stat&)>& fn) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr)
    return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0)
      continue;
    fn(name, st);
  }
  ::closedir(dir);
}

}  // namespace halv::platform

namespace halv::platform {

void ForEachName(const std::filesystem::path& folder, const std::function<void(std::string_view)>& fn) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr)
    return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..")
      fn(name);
  }
  ::closedir(dir);
}

}  // namespace halv::platform
