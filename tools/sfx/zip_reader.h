#pragma once

// Reads the zip that lies in one part of the extractor's file, entry by entry. The central
// directory decides which entries there are, what they are and where their data lie; each
// entry's local header must repeat its name and method, so that no reader of the same zip
// could see other names than the checks saw. Only stored and deflated entries are read, the
// way halvpack writes them. Data come through small buffers, so memory stays flat however
// large the payload is.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sfx/own_payload.h"

namespace halv::sfx {

// One entry as the central directory describes it.
struct ZipEntry {
  std::string name;      // the stored bytes (UTF-8 as halvpack writes them)
  uint16_t made_by = 0;  // the system that made it in the upper byte (3 = Unix)
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint64_t packed_size = 0;
  uint64_t size = 0;
  uint64_t local_header = 0;  // within the zip
  uint32_t attributes = 0;    // external: the Unix mode in the upper half on Unix
  uint16_t dos_time = 0;
  uint16_t dos_date = 0;
  std::optional<std::time_t> unix_time;  // from an extended timestamp field
};

class ZipReader {
 public:
  // The zip of `payload`, which must outlive the reader. Reads and checks the whole central
  // directory; throws SfxError(kExitDamaged) when it is missing or does not fit the archive.
  explicit ZipReader(const OwnPayload& payload);

  // The next entry (owned by the reader, valid until the next call), or nullptr after the
  // last.
  const ZipEntry* Next();

  // Hands the data of the current entry to `sink` piece by piece, with each piece's offset
  // in the entry. Throws SfxError(kExitDamaged) for damaged data (a wrong CRC, say) and for
  // data that do not end exactly at the declared `size` (stopping at the first byte past
  // it, so a lying header costs no more than it declares), naming the entry by `name`.
  void ReadData(const std::string& name, uint64_t size,
                const std::function<void(const void*, std::size_t, int64_t)>& sink);

 private:
  void Read(void* buffer, std::size_t size, uint64_t offset) const;
  uint64_t DataStart(const ZipEntry& entry) const;

  const OwnPayload& payload_;
  std::vector<ZipEntry> entries_;
  uint64_t directory_start_ = 0;
  std::size_t next_ = 0;
};

}  // namespace halv::sfx
