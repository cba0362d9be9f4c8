#pragma once

// Building HalvXUpg.exe: the self-extractor, the zip of the payload folder, the trailer.

#include <filesystem>
#include <vector>

#include "halvpack/source_tree.h"

namespace halv::pack {

// Writes `output`: a copy of the self-extractor `sfx`, then the zip of `entries` (see ZipWriter:
// each file's permissions and modification time; folders carry one fixed time, since theirs
// change with every file added and say nothing), then the trailer with the zip's offset, size
// and SHA-256; executable. The file appears whole or not at all. Throws std::runtime_error
// (Slovak) naming what failed, also for files that together exceed the expansion limit that the
// extractor enforces (payload::kMaxExpansion).
void WritePayload(const std::filesystem::path& sfx, const std::vector<SourceEntry>& entries,
                  const std::filesystem::path& output);

}  // namespace halv::pack
