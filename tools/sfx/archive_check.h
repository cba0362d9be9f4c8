#pragma once

// The checks of the whole archive that come before anything is written, so that a payload
// that fails any of them leaves the target folder as it was.

#include <cstdint>
#include <vector>

#include "sfx/entry.h"
#include "sfx/own_payload.h"

namespace halv::sfx {

struct ArchiveContents {
  std::vector<Entry> entries;  // in the archive's order
  uint64_t unpacked_size = 0;  // the declared sizes of all files together (saturated)
};

// Every entry as CheckedEntry gives it, from the headers alone (no data are read). Throws
// SfxError(kExitDamaged) for a name that repeats or that Windows would take for another one
// (see payload::NameSet), and whatever CheckedEntry throws.
ArchiveContents ListArchive(const OwnPayload& payload);

// Unpacks every file of `contents` into nothing, so that a wrong CRC, damaged compressed data
// or a size other than the declared one are found now. Throws SfxError(kExitDamaged).
void VerifyData(const OwnPayload& payload, const ArchiveContents& contents);

}  // namespace halv::sfx
