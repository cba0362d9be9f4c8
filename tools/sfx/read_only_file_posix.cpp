/*
 * Reads the program file through one descriptor, held from construction to destruction. ReadAt
 * passes an explicit offset to every pread, so calls share no file position and may come in any
 * order.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_errors.h"
#include "sfx/read_only_file.h"
#include "sfx/sfx_error.h"

namespace halv::sfx {
namespace {

[[noreturn]] void Damaged(int errno_value, const std::string& name) {
  throw SfxError(kExitDamaged,
                 "Archív upgradu je poškodený: " + platform::FileError(errno_value, name).Description());
}

}  // namespace

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path, std::string name)
    : name_(std::move(name)), handle_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (handle_ < 0)
    Damaged(errno, name_);
  struct stat st {};
  if (::fstat(static_cast<int>(handle_), &st) != 0) {
    // A constructor that throws never gets its destructor run, so the descriptor is closed here,
    // with errno saved beforehand.
    const int err = errno;
    ::close(static_cast<int>(handle_));
    Damaged(err, name_);
  }
  size_ = static_cast<uint64_t>(st.st_size);
}

ReadOnlyFile::~ReadOnlyFile() {
  ::close(static_cast<int>(handle_));
}

void ReadOnlyFile::ReadAt(void* buffer, std::size_t size, uint64_t offset) const {
  char* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    // A read may return less than asked, so the loop goes on from the bytes already received.
    const ssize_t n =
        ::pread(static_cast<int>(handle_), bytes + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      Damaged(errno, name_);
    // Zero means end of file; without this check `done` would stop growing and the loop would
    // never end.
    if (n == 0)
      throw SfxError(kExitDamaged,
                     "Archív upgradu je poškodený: súbor je kratší, ako uvádza jeho záverečný záznam.");
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace halv::sfx
