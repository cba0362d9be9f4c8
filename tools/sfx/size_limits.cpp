/*
 * Compares the declared total with the free space and then with the archive's own size, and throws
 * at the first limit exceeded.
 */
#include "sfx/size_limits.h"

#include "sfx/expansion_limit.h"
#include "sfx/sfx_error.h"

namespace halv::sfx {

void CheckUnpackedSize(uint64_t unpacked, uint64_t archive_size, uint64_t available,
                       const std::string& folder) {
  // This test comes first, so a total that breaks both limits is reported as kExitCannotWrite.
  // Exactly filling the disk passes: 500 bytes into 500 free is accepted, 501 is not.
  if (unpacked > available) {
    throw SfxError(kExitCannotWrite, "Rozbaľovanie zlyhalo: na disku s priečinkom " + folder +
                                         " nie je dosť miesta (súbory archívu majú " +
                                         std::to_string(unpacked) + " B, voľných je " +
                                         std::to_string(available) + " B). Nič sa nerozbalilo.");
  }
  if (payload::ExceedsExpansion(unpacked, archive_size)) {
    throw SfxError(kExitDamaged, "Archív upgradu je poškodený: súbory by po rozbalení mali " +
                                     std::to_string(unpacked) + " B, viac ako " +
                                     std::to_string(payload::kMaxExpansion) + "-násobok archívu (" +
                                     std::to_string(archive_size) + " B). Nič sa nerozbalilo.");
  }
}

}  // namespace halv::sfx
