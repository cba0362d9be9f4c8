#pragma once

// The hidden temporary files beside a target that a write fills before it renames one into the
// target's place. A writer holds an exclusive flock on its temporary file from before the file
// has a name until the rename, so a temporary file that can be locked belongs to no live writer:
// it was left by a run killed half way.

#include <sys/stat.h>

#include <filesystem>
#include <string_view>

namespace halv::platform {

// What every temporary name starts with; the rest is random.
inline constexpr std::string_view kTemporaryPrefix = ".halv-tmp-";

// Removes the temporary files of `folder` (whose stat the caller has) that no live writer holds,
// the first time this process asks for that folder (by its path and identity); later calls for
// the same folder return without a look at the disk, so that many writes into one folder cost
// one reading of it.
void SweepTemporaries(const std::filesystem::path& folder, const struct stat& folder_stat);

}  // namespace halv::platform
