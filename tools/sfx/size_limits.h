#pragma once

// Whether the files of an archive may be unpacked at all, judged by their declared sizes
// before any of them is read.

#include <cstdint>
#include <string>

namespace halv::sfx {

// Throws SfxError(kExitCannotWrite) when `unpacked` bytes do not fit into `available` bytes of
// free space on the disk of the Windows folder `folder`, and SfxError(kExitDamaged) when they
// are more than payload::kMaxExpansion times the `archive_size`.
void CheckUnpackedSize(uint64_t unpacked, uint64_t archive_size, uint64_t available,
                       const std::string& folder);

}  // namespace halv::sfx
