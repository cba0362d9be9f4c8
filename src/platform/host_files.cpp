#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <random>

#include "platform/file_hold.h"
#include "platform/folder_names.h"
#include "platform/host_errors.h"
#include "platform/temporaries.h"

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

void CopyContents(const std::filesystem::path& host, const std::string& path, const struct stat& st, int out,
                  const std::string& target) {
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
      // One call both reads and writes; the errors that only a write can meet are the target's.
      const bool writing = err == ENOSPC || err == EDQUOT || err == EFBIG;
      throw FileError(err, writing ? target : path);
    }
    break;
  }
  if (held < 0)
    ::close(in);
  if (fallback)
    ReadAll(host, path, [&](const char* data, std::size_t n) { WriteAll(out, data, n, target); });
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
// is the mode the file was made with, before the mask; `owner` is whose the file is to be.
void Fill(int fd, const std::string& path, const std::function<void(int)>& writer, mode_t mode,
          mode_t created_with, const struct timespec* mtime, Durability durability,
          const struct stat& owner) {
  writer(fd);
  // Before the mode: a change of owner clears the set-id bits.
  GiveOwner(fd, path, owner);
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
  return err == ENOENT ? FileFolderNotFound(path) : FileError(err, path);
}

// Gives the unnamed file `fd` the name `host`. Linking the descriptor itself saves a walk through
// /proc, but the kernel may allow that only to privileged callers; once /proc does what the
// descriptor was refused, /proc is used from then on.
int LinkUnnamed(int fd, const std::string& host) {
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

// Gives the unnamed file `fd` a fresh temporary name in `folder`, stored in `temp`. False, with
// errno set, when the file system cannot name an unnamed file.
bool LinkTemporary(int fd, const std::filesystem::path& folder, std::string& temp) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(kTemporaryPrefix);
    for (int i = 0; i < 6; ++i)
      name += kLetters[pick(random)];
    temp = (folder / name).string();
    if (LinkUnnamed(fd, temp) == 0)
      return true;
    if (errno != EEXIST)
      return false;
  }
  errno = EEXIST;
  return false;
}

// Puts the named temporary file in place of `host`; removes it when that fails.
void RenameInto(const std::string& temp, const std::filesystem::path& host, const std::string& path,
                bool no_replace) {
  const int rc = no_replace ? ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, host.c_str(), RENAME_NOREPLACE)
                            : ::rename(temp.c_str(), host.c_str());
  if (rc != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    throw err == EEXIST ? AlreadyExists(path) : FileError(err, path);
  }
}

// The file is made without a name and named only once complete, so a program that dies on the
// way leaves nothing behind: a new name is linked in one step; a replacement gets a temporary
// name for the instant before its rename. An exclusive flock, taken before that name is given,
// tells a sweep that the file is still being written; a file without a name no sweep can see, so
// one linked straight under its own name never needs the lock. False when the file system cannot
// do that; the caller then goes the way of a named temporary file.
bool WriteUnnamed(const std::filesystem::path& host, const std::string& path,
                  const std::function<void(int)>& writer, mode_t mode, const struct timespec* mtime,
                  bool no_replace, Durability durability, bool replace, const struct stat& owner) {
  const int fd = ::open(host.parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      throw NoFolder(ENOENT, path);
    return false;
  }
  std::string temp;
  try {
    Fill(fd, path, writer, mode, mode, mtime, durability, owner);
    if (!replace && LinkUnnamed(fd, host.string()) == 0) {
      ::close(fd);
      return true;
    }
    const int err = errno;
    if (!replace && err == EEXIST && no_replace)
      throw AlreadyExists(path);
    if (!replace && err != EEXIST && err != ENOENT && err != EPERM && err != EXDEV)
      throw FileError(err, path);
    // A replacement, or a name that appeared meanwhile.
    ::flock(fd, LOCK_EX);  // a file nobody else can reach yet: this cannot wait or fail
    if (!LinkTemporary(fd, host.parent_path(), temp)) {
      ::close(fd);
      return false;
    }
    RenameInto(temp, host, path, no_replace);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return true;
}

}  // namespace

void GiveOwner(int fd, const std::string& path, const struct stat& owner) {
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    throw FileError(errno, path);
  if (st.st_uid == owner.st_uid && st.st_gid == owner.st_gid)
    return;
  // Only a privileged process may give a file away; any other keeps what it makes as its own, as
  // every file it has ever written.
  if (::fchownat(fd, "", owner.st_uid, owner.st_gid, AT_EMPTY_PATH) != 0 && errno != EPERM)
    throw FileError(errno, path);
}

void TakeOwner(const std::filesystem::path& host, const std::string& path, const struct stat& like) {
  const int fd = ::open(host.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    throw FileError(errno, path);
  try {
    GiveOwner(fd, path, like);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

struct stat FolderOf(const std::filesystem::path& host, const std::string& path) {
  struct stat st {};
  if (::stat(host.parent_path().c_str(), &st) != 0)
    throw NoFolder(errno == ENOTDIR ? ENOENT : errno, path);
  return st;
}

void WriteWhole(const std::filesystem::path& host, const std::string& path,
                const std::function<void(int)>& writer, mode_t mode, const struct timespec* mtime,
                bool no_replace, Durability durability, const struct stat* replaced,
                const struct stat* folder_stat) {
  const std::filesystem::path folder = host.parent_path();
  const struct stat in_folder = folder_stat != nullptr ? *folder_stat : FolderOf(host, path);
  SweepTemporaries(folder, in_folder);
  const struct stat& owner = replaced != nullptr ? *replaced : in_folder;
  if (WriteUnnamed(host, path, writer, mode, mtime, no_replace, durability, replaced != nullptr, owner)) {
    NoteNewEntry(folder, host.filename().string());
    if (durability == Durability::kOnDisk)
      SyncFolder(folder);
    return;
  }
  std::string temp = (folder / kTemporaryPrefix).string() + "XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0)
    throw NoFolder(errno, path);
  try {
    // Named before it is locked, and closed (a network file system reports its last write
    // failures only there) before its rename: for those instants a sweep of another process could
    // take it, and the rename below would then fail and say so.
    ::flock(fd, LOCK_EX);
    Fill(fd, path, writer, mode, 0600, mtime, durability, owner);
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
  RenameInto(temp, host, path, no_replace);
  NoteNewEntry(folder, host.filename().string());
  if (durability == Durability::kOnDisk)
    SyncFolder(folder);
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
