#pragma once

// Whether a file is in use, on either system: a hold of this process or another, an open
// database, a running program.

#include <filesystem>

namespace halv::platform {

// True when some handle, in this process or another, holds the file.
bool IsHeld(const std::filesystem::path& host);

}  // namespace halv::platform
