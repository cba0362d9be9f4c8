/*
 * Writes a file's bytes under a temporary name in the destination folder, then renames it into
 * place. WriteFileWhole creates the temporary, lends its descriptor to the caller's callback,
 * which can fill it through WriteAt, and then sets mode and time, closes and renames, in that
 * order. Failed system calls end in CannotWrite, which takes the errno value as an argument, so it
 * must be saved before any cleanup call.
 */
#include "sfx/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/host_errors.h"
#include "sfx/sfx_error.h"

namespace halv::sfx {

void CannotWrite(int errno_value, const std::string& windows_path) {
  throw SfxError(kExitCannotWrite,
                 "Rozbaľovanie zlyhalo: " + platform::FileError(errno_value, windows_path).Description());
}

void WriteAt(int fd, const void* data, std::size_t size, int64_t offset, const std::string& windows_path) {
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    // pwrite may take fewer bytes than asked. With 10 bytes for offset 100 and 4 taken, the next
    // round writes 6 at 104.
    const ssize_t n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      CannotWrite(errno, windows_path);
    done += static_cast<std::size_t>(n);
  }
}

namespace {

// A new file of a name no one else uses, beside the target; O_NOFOLLOW and O_EXCL, since a
// name that exists (a link planted there, say) must not be opened.
int CreateTemporary(int folder, std::string& name, const std::string& windows_path) {
  static std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = ".halvsfx-" + std::to_string(random() % 1000000000000u);
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
      return fd;
    // Only a name already taken is worth another draw; other errors end the attempt at once.
    if (errno != EEXIST)
      CannotWrite(errno, windows_path);
  }
  CannotWrite(EEXIST, windows_path);
}

}  // namespace

void WriteFileWhole(int folder, const std::string& name, const std::string& windows_path, mode_t mode,
                    std::optional<std::time_t> modified, const std::function<void(int)>& writer) {
  std::string temp;
  const int fd = CreateTemporary(folder, temp, windows_path);
  try {
    writer(fd);
    // fchmod ignores the umask, so the caller must have applied it to `mode` already.
    if (::fchmod(fd, mode) != 0)
      CannotWrite(errno, windows_path);
    if (modified) {
      // Access time is left alone. This follows the writer because later writes would move the
      // modification time again.
      const struct timespec times[2] = {{0, UTIME_OMIT}, {*modified, 0}};
      if (::futimens(fd, times) != 0)
        CannotWrite(errno, windows_path);
    }
  } catch (...) {
    ::close(fd);
    ::unlinkat(folder, temp.c_str(), 0);
    throw;
  }
  // Kept outside the try block, whose handler would close the descriptor a second time.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlinkat(folder, temp.c_str(), 0);
    CannotWrite(err, windows_path);
  }
  // A rename replaces a link under `name` itself and never follows it.
  if (::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
    const int err = errno;
    ::unlinkat(folder, temp.c_str(), 0);
    CannotWrite(err, windows_path);
  }
}

}  // namespace halv::sfx
