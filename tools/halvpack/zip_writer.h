#pragma once

// Writes a zip archive front to back, as the extractor reads it (see sfx/zip_reader.h): each
// entry's local header, its data deflated and a data descriptor, then the central directory.
// Names are stored as given and marked as UTF-8 when they hold more than ASCII; every entry
// carries its Unix mode (made on Unix), its time as a DOS time in local time and, exactly, in
// an extended timestamp field, and owner and group 0. Entries, offsets and sizes past what the
// 16- and 32-bit fields hold go into Zip64 fields. The same entries give the same bytes.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "halvpack/host.h"

namespace halv::pack {

class ZipWriter {
 public:
  // The archive's bytes go to `out`, which throws when it cannot take them.
  explicit ZipWriter(Sink out);

  // A folder: `name` ends in "/".
  void AddFolder(const std::string& name, uint32_t permissions, std::time_t modified);

  // A file of `size` bytes, which `contents` hands to the sink it is given. Returns how many
  // bytes it handed over; when that is not `size`, the archive is no good.
  uint64_t AddFile(const std::string& name, uint32_t permissions, std::time_t modified, uint64_t size,
                   const std::function<void(const Sink&)>& contents);

  // The central directory and the end records. Nothing may be added afterwards.
  void Finish();

  // The bytes written so far.
  uint64_t Size() const { return size_; }

 private:
  struct Written {
    std::string name;
    uint32_t mode = 0;  // file type and permissions
    std::time_t modified = 0;
    uint16_t method = 0;
    uint16_t flags = 0;
    uint32_t crc = 0;
    uint64_t packed_size = 0;
    uint64_t size = 0;
    uint64_t local_header = 0;
    bool zip64 = false;  // the local header and the data descriptor carry 64-bit sizes
  };

  void Put(const std::string& bytes);
  void PutLocalHeader(const Written& entry);

  Sink out_;
  uint64_t size_ = 0;
  std::vector<Written> entries_;
};

}  // namespace halv::pack
