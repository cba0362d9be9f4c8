#pragma once

#include <cstdint>
#include <filesystem>

// Writes a payload folder of about `total_bytes` that looks like an upgrade's: many small text
// files (manifests, report templates) in subfolders, a few hundred medium ones of mixed text
// and binary, and some large databases, partly compressible and partly not. Slovak names. The
// same arguments give the same bytes.
struct PayloadStats {
  int files = 0;
  uint64_t bytes = 0;
};
PayloadStats WriteMixedPayload(const std::filesystem::path& folder, uint64_t total_bytes);
