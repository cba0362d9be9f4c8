#pragma once

#include <filesystem>
#include <string>

namespace halv::platform::win32 {

// Starts `program` (a host path) with the Windows command line `command_line`, whose program name
// (`shown`, the first argument, for errors) the system's own splitting takes apart again, with
// the standard streams inherited; waits without limit and returns the exit code.
int RunAndWait(const std::filesystem::path& program, const std::string& command_line,
               const std::string& shown);

// The host path of this program's own file, whatever its length; empty when the system does not
// tell it.
std::filesystem::path ProgramFile();

}  // namespace halv::platform::win32
