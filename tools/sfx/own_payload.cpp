#include "sfx/own_payload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_errors.h"
#include "sfx/sfx_error.h"
#include "sfx/sha256.h"
#include "sfx/trailer.h"

namespace halv::sfx {
namespace {

constexpr std::size_t kChunk = 1 << 20;

[[noreturn]] void Damaged(const std::string& problem) {
  const bool closed = !problem.empty() && problem.back() == '.';
  throw SfxError(kExitDamaged, "Archív upgradu je poškodený: " + problem + (closed ? "" : "."));
}

// Reads exactly `size` bytes at `offset`; a short read means the file is shorter than its
// trailer says, which is damage like any other.
void ReadAt(int fd, char* buffer, std::size_t size, uint64_t offset, const std::string& name) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, buffer + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      Damaged(platform::FileError(errno, name).Description());
    if (n == 0)
      Damaged("súbor je kratší, ako uvádza jeho záverečný záznam");
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

OwnPayload::OwnPayload(const std::filesystem::path& program, const std::string& name) {
  fd_ = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0)
    Damaged(platform::FileError(errno, name).Description());
  try {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
      Damaged(platform::FileError(errno, name).Description());
    const auto file_size = static_cast<uint64_t>(st.st_size);
    if (file_size < payload::kTrailerSize)
      Damaged("chýba záverečný záznam s archívom");
    std::string bytes(payload::kTrailerSize, '\0');
    ReadAt(fd_, bytes.data(), bytes.size(), file_size - payload::kTrailerSize, name);
    const std::optional<payload::Trailer> trailer = payload::DecodeTrailer(bytes);
    if (!trailer)
      Damaged("chýba záverečný záznam s archívom (súbor je neúplný alebo neobsahuje archív)");
    const uint64_t archive_end = file_size - payload::kTrailerSize;
    if (trailer->size > archive_end || trailer->offset != archive_end - trailer->size)
      Damaged("poloha archívu v záverečnom zázname nesedí s dĺžkou súboru");
    payload::Sha256 sha;
    // No larger than the archive: a small payload needs no megabyte of zeros.
    std::vector<char> buffer(static_cast<std::size_t>(std::min<uint64_t>(kChunk, trailer->size)));
    for (uint64_t done = 0; done < trailer->size;) {
      const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(buffer.size(), trailer->size - done));
      ReadAt(fd_, buffer.data(), n, trailer->offset + done, name);
      sha.Update(buffer.data(), n);
      done += n;
    }
    if (sha.Finish() != trailer->sha256)
      Damaged("kontrolný súčet SHA-256 archívu nesedí");
    offset_ = trailer->offset;
    size_ = trailer->size;
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

OwnPayload::~OwnPayload() {
  ::close(fd_);
}

}  // namespace halv::sfx
