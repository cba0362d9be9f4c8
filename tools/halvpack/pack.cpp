#include "halvpack/pack.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/host_files.h"
#include "sfx/expansion_limit.h"
#include "sfx/sha256.h"
#include "sfx/trailer.h"

namespace halv::pack {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 1 << 20;
// 1980-01-02 00:00 UTC: the oldest day a zip's DOS time holds in every time zone.
constexpr std::time_t kFolderTime = 315619200;

[[noreturn]] void Fail(const std::string& what, int errno_value) {
  throw std::runtime_error(what + " (" + std::strerror(errno_value) + ").");
}

void WriteAll(int fd, const char* data, std::size_t size, const fs::path& path) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      Fail("Do súboru " + path.string() + " sa nedá zapisovať", errno);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Calls `sink` with the contents of a file, piece by piece.
template <typename Sink>
void ReadPieces(const fs::path& path, Sink&& sink) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    Fail("Súbor " + path.string() + " sa nedá otvoriť", errno);
  std::unique_ptr<char[]> buffer(new char[kChunk]);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.get(), kChunk);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      Fail("Súbor " + path.string() + " sa nedá prečítať", err);
    }
    if (n == 0)
      break;
    sink(buffer.get(), static_cast<std::size_t>(n));
  }
  ::close(fd);
}

// Where libarchive's output goes: the file, the running hash and the byte count of the zip.
struct ZipSink {
  int fd;
  fs::path path;
  payload::Sha256 sha;
  uint64_t size = 0;
};

la_ssize_t WriteToSink(archive* a, void* data, const void* buffer, std::size_t length) {
  auto& sink = *static_cast<ZipSink*>(data);
  try {
    WriteAll(sink.fd, static_cast<const char*>(buffer), length, sink.path);
  } catch (const std::exception& e) {
    archive_set_error(a, EIO, "%s", e.what());
    return -1;
  }
  sink.sha.Update(buffer, length);
  sink.size += length;
  return static_cast<la_ssize_t>(length);
}

class ZipWriter {
 public:
  explicit ZipWriter(ZipSink& sink) : archive_(archive_write_new()), entry_(archive_entry_new()) {
    if (archive_ == nullptr || entry_ == nullptr)
      throw std::bad_alloc();
    Check(archive_write_set_format_zip(archive_));
    Check(archive_write_set_options(archive_, "zip:compression=deflate"));
    // Names go in as UTF-8 and are marked so.
    Check(archive_write_set_options(archive_, "zip:hdrcharset=UTF-8"));
    Check(archive_write_set_bytes_per_block(archive_, static_cast<int>(kChunk)));
    Check(archive_write_set_bytes_in_last_block(archive_, 1));
    Check(archive_write_open2(archive_, &sink, nullptr, &WriteToSink, nullptr, nullptr));
  }
  ~ZipWriter() {
    archive_entry_free(entry_);
    archive_write_free(archive_);
  }
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  void Add(const SourceEntry& source) {
    archive_entry_clear(entry_);
    archive_entry_set_pathname_utf8(entry_, source.name.c_str());
    archive_entry_set_filetype(entry_, source.folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry_, source.permissions);
    archive_entry_set_mtime(entry_, source.folder ? kFolderTime : source.modified, 0);
    archive_entry_set_size(entry_, static_cast<la_int64_t>(source.size));
    Check(archive_write_header(archive_, entry_));
    if (source.folder)
      return;
    uint64_t written = 0;
    ReadPieces(source.host, [&](const char* data, std::size_t size) {
      if (archive_write_data(archive_, data, size) != static_cast<la_ssize_t>(size))
        Check(ARCHIVE_FATAL);
      written += size;
    });
    if (written != source.size)
      throw std::runtime_error("Súbor " + source.host.string() + " sa zmenil počas balenia.");
  }

  void Close() { Check(archive_write_close(archive_)); }

 private:
  void Check(int rc) {
    if (rc != ARCHIVE_OK) {
      const char* detail = archive_error_string(archive_);
      throw std::runtime_error(std::string("Archív sa nedá zapísať: ") + (detail != nullptr ? detail : "?") +
                               ".");
    }
  }

  archive* archive_;
  archive_entry* entry_;
};

bool HasTrailer(const fs::path& sfx) {
  std::string tail;
  ReadPieces(sfx, [&](const char* data, std::size_t size) {
    tail.append(data, size);
    if (tail.size() > payload::kTrailerSize)
      tail.erase(0, tail.size() - payload::kTrailerSize);
  });
  return tail.size() == payload::kTrailerSize && payload::DecodeTrailer(tail).has_value();
}

}  // namespace

void WritePayload(const fs::path& sfx, const std::vector<SourceEntry>& entries, const fs::path& output) {
  if (HasTrailer(sfx))
    throw std::runtime_error("Program " + sfx.string() +
                             " už nesie archív; zadajte čistý rozbaľovač halvsfx.");
  std::string temp = output.string() + ".halvpack-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0)
    Fail("Súbor " + output.string() + " sa nedá vytvoriť", errno);
  try {
    ZipSink sink{fd, output, {}, 0};
    uint64_t offset = 0;
    ReadPieces(sfx, [&](const char* data, std::size_t size) {
      WriteAll(fd, data, size, output);
      offset += size;
    });
    uint64_t unpacked = 0;
    {
      ZipWriter zip(sink);
      for (const SourceEntry& entry : entries) {
        zip.Add(entry);
        unpacked += entry.size;
      }
      zip.Close();
    }
    if (payload::ExceedsExpansion(unpacked, sink.size)) {
      throw std::runtime_error("Súbory majú spolu " + std::to_string(unpacked) + " B, viac ako " +
                               std::to_string(payload::kMaxExpansion) + "-násobok archívu (" +
                               std::to_string(sink.size) + " B); rozbaľovač by taký balík odmietol.");
    }
    const std::string trailer = payload::EncodeTrailer({offset, sink.size, sink.sha.Finish()});
    WriteAll(fd, trailer.data(), trailer.size(), output);
    if (::fchmod(fd, 0777 & ~platform::CurrentUmask()) != 0 || ::fsync(fd) != 0)
      Fail("Súbor " + output.string() + " sa nedá dokončiť", errno);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  if (::close(fd) != 0 || ::rename(temp.c_str(), output.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    Fail("Súbor " + output.string() + " sa nedá dokončiť", err);
  }
}

}  // namespace halv::pack
