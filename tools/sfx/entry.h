#pragma once

// One entry of the payload as the extractor unpacks it, after every check that keeps it inside
// the target folder.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "sfx/zip_reader.h"

namespace halv::sfx {

struct Entry {
  std::string name;                     // as stored (UTF-8), for messages
  std::vector<std::string> components;  // the relative path, never empty, never climbing
  bool folder = false;
  uint64_t size = 0;                    // the size the archive declares (0 for a folder)
  uint32_t permissions = 0;             // the stored Unix permission bits, 0 when none
  std::optional<std::time_t> modified;  // the stored modification time, when there is one
};

// The entry that `entry` describes. Throws SfxError(kExitUnsafeEntry) for one that would land
// outside the target folder (see payload::UnsafeNameReason) or is not a plain file or folder
// (a symbolic link, a device, a pipe), and SfxError(kExitDamaged) for one whose data are
// encrypted.
Entry CheckedEntry(const ZipEntry& entry);

}  // namespace halv::sfx
