#pragma once

// Folders for the files that a run makes for itself and nobody else should read: copies of the
// users' databases, views of a server.

#include <filesystem>
#include <string_view>

namespace halv::util {

// A new folder in the system's temporary folder that only this user may enter, its name
// `prefix` and a random rest; an empty path when none can be made.
std::filesystem::path MakePrivateFolder(std::string_view prefix);

}  // namespace halv::util
