#include "sfx/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
    const ssize_t n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      CannotWrite(errno, windows_path);
    done += static_cast<std::size_t>(n);
  }
}

void WriteFileWhole(const std::filesystem::path& host, const std::string& windows_path, mode_t mode,
                    std::optional<std::time_t> modified, const std::function<void(int)>& writer) {
  std::string temp = (host.parent_path() / ".halvsfx-XXXXXX").string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0)
    CannotWrite(errno, windows_path);
  try {
    writer(fd);
    if (::fchmod(fd, mode) != 0)
      CannotWrite(errno, windows_path);
    if (modified) {
      const struct timespec times[2] = {{0, UTIME_OMIT}, {*modified, 0}};
      if (::futimens(fd, times) != 0)
        CannotWrite(errno, windows_path);
    }
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    CannotWrite(err, windows_path);
  }
  if (::rename(temp.c_str(), host.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    CannotWrite(err, windows_path);
  }
}

}  // namespace halv::sfx
