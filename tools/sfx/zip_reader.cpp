#include "sfx/zip_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "sfx/sfx_error.h"

namespace halv::sfx {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

}  // namespace

ZipReader::ZipReader(int fd, uint64_t offset, uint64_t size)
    : archive_(archive_read_new()),
      fd_(fd),
      offset_(offset),
      size_(size),
      buffer_(static_cast<std::size_t>(std::min<uint64_t>(kBufferSize, size))) {
  if (archive_ == nullptr)
    throw SfxError(kExitDamaged, "Archív upgradu sa nedá otvoriť: nedostatok pamäte.");
  archive_read_support_format_zip_seekable(archive_);
  archive_read_set_read_callback(archive_, &ZipReader::Read);
  archive_read_set_seek_callback(archive_, &ZipReader::Seek);
  archive_read_set_callback_data(archive_, this);
  if (archive_read_open1(archive_) != ARCHIVE_OK) {
    const std::string what = archive_error_string(archive_) != nullptr ? archive_error_string(archive_) : "";
    archive_read_free(archive_);
    throw SfxError(kExitDamaged,
                   "Archív upgradu je poškodený: nie je to čitateľný archív zip (" + what + ").");
  }
}

ZipReader::~ZipReader() {
  archive_read_free(archive_);
}

void ZipReader::Damaged(const std::string& what) const {
  const char* detail = archive_error_string(archive_);
  throw SfxError(kExitDamaged, "Archív upgradu je poškodený: " + what +
                                   (detail != nullptr ? std::string(" (") + detail + ")" : std::string()) +
                                   ".");
}

archive_entry* ZipReader::Next() {
  archive_entry* entry = nullptr;
  const int rc = archive_read_next_header(archive_, &entry);
  if (rc == ARCHIVE_EOF)
    return nullptr;
  if (rc != ARCHIVE_OK)
    Damaged("zoznam položiek sa nedá prečítať");
  return entry;
}

void ZipReader::ReadData(const std::string& name, uint64_t size,
                         const std::function<void(const void*, std::size_t, int64_t)>& sink) {
  uint64_t end = 0;
  for (;;) {
    const void* block = nullptr;
    std::size_t length = 0;
    la_int64_t offset = 0;
    const int rc = archive_read_data_block(archive_, &block, &length, &offset);
    if (rc == ARCHIVE_EOF)
      break;
    if (rc != ARCHIVE_OK)
      Damaged("položka '" + name + "' sa nedá rozbaliť");
    if (offset < 0 || static_cast<uint64_t>(offset) > size || length > size - static_cast<uint64_t>(offset))
      throw SfxError(kExitDamaged,
                     "Archív upgradu je poškodený: položka '" + name + "' je väčšia, ako uvádza archív.");
    sink(block, length, offset);
    end = std::max(end, static_cast<uint64_t>(offset) + length);
  }
  if (end != size)
    throw SfxError(kExitDamaged,
                   "Archív upgradu je poškodený: položka '" + name + "' je menšia, ako uvádza archív.");
}

long ZipReader::Read(archive* a, void* self, const void** buffer) {
  auto& reader = *static_cast<ZipReader*>(self);
  const std::size_t want =
      static_cast<std::size_t>(std::min<uint64_t>(reader.buffer_.size(), reader.size_ - reader.position_));
  for (;;) {
    const ssize_t n = ::pread(reader.fd_, reader.buffer_.data(), want,
                              static_cast<off_t>(reader.offset_ + reader.position_));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      archive_set_error(a, errno, "read failed");
      return -1;
    }
    reader.position_ += static_cast<uint64_t>(n);
    *buffer = reader.buffer_.data();
    return static_cast<long>(n);
  }
}

int64_t ZipReader::Seek(archive*, void* self, int64_t offset, int whence) {
  auto& reader = *static_cast<ZipReader*>(self);
  int64_t base = 0;
  if (whence == SEEK_CUR)
    base = static_cast<int64_t>(reader.position_);
  else if (whence == SEEK_END)
    base = static_cast<int64_t>(reader.size_);
  const int64_t target = base + offset;
  if (target < 0 || static_cast<uint64_t>(target) > reader.size_)
    return ARCHIVE_FATAL;
  reader.position_ = static_cast<uint64_t>(target);
  return target;
}

}  // namespace halv::sfx
