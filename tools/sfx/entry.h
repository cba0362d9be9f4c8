#pragma once

// One entry of the payload as the extractor unpacks it, after every check that keeps it inside
// the target folder.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

struct archive_entry;

namespace halv::sfx {

struct Entry {
  std::string name;                     // as stored (UTF-8), for messages
  std::vector<std::string> components;  // the relative path, never empty, never climbing
  bool folder = false;
  uint64_t size = 0;                    // the size the archive declares (0 for a folder)
  mode_t permissions = 0;               // the stored permission bits
  std::optional<std::time_t> modified;  // the stored modification time, when there is one
};

// The entry that `entry` describes. Throws SfxError(kExitUnsafeEntry) for one that would land
// outside the target folder (see payload::UnsafeNameReason) or is not a plain file or folder
// (a symbolic or hard link, a device, a pipe), and SfxError(kExitDamaged) for one whose name
// cannot be read, whose data are encrypted or a file whose size is not declared.
Entry CheckedEntry(archive_entry* entry);

}  // namespace halv::sfx
