#pragma once

#include <filesystem>

namespace halv::platform {

// The host folder the program was started from: the folder of the path it was started by
// (argv[0], against the working folder), a link there not followed, so that a link to the
// program placed beside a payload starts it in that folder. A program started by a bare name
// through PATH, or by a path that does not reach this program, is in its executable's folder.
std::filesystem::path ProgramFolder();

}  // namespace halv::platform
