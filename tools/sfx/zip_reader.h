#pragma once

// Reads the zip that lies in one part of an open file, entry by entry, with libarchive's
// seekable zip reader: the central directory decides which entries there are and what they
// are, not local headers that a damaged or crafted archive could make disagree with it. Only
// the name comes from the local header (libarchive reads it there), and it is that name that
// every check sees and every file is written under.
// Data come through one small buffer, so memory stays flat however large the payload is.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct archive;
struct archive_entry;

namespace halv::sfx {

class ZipReader {
 public:
  // The zip at [offset, offset + size) of `fd`, which must stay open while the reader lives.
  ZipReader(int fd, uint64_t offset, uint64_t size);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // The next entry (owned by the reader, valid until the next call), or nullptr after the
  // last. Throws SfxError(kExitDamaged) when the archive cannot be read.
  archive_entry* Next();

  // Hands the data of the current entry to `sink` piece by piece, with each piece's offset
  // in the entry. Throws SfxError(kExitDamaged) for damaged data (a wrong CRC, say) and for
  // data that do not end exactly at the declared `size` (stopping at the first byte past
  // it, so a lying header costs no more than it declares), naming the entry by `name`.
  void ReadData(const std::string& name, uint64_t size,
                const std::function<void(const void*, std::size_t, int64_t)>& sink);

 private:
  static long Read(archive* a, void* self, const void** buffer);
  static int64_t Seek(archive* a, void* self, int64_t offset, int whence);

  [[noreturn]] void Damaged(const std::string& what) const;

  archive* archive_ = nullptr;
  int fd_;
  uint64_t offset_;
  uint64_t size_;
  uint64_t position_ = 0;  // within the zip
  std::vector<char> buffer_;
};

}  // namespace halv::sfx
