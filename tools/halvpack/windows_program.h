#pragma once

// Which system an extractor runs on, told from its first bytes, so that a payload is not packed
// onto the extractor of the other system by mistake.

#include <filesystem>

namespace halv::pack {

// True when `path` is a Windows program: the DOS header "MZ" whose pointer at 0x3C leads to the
// signature "PE\0\0". Throws std::runtime_error (Slovak) when the file cannot be read.
bool IsWindowsProgram(const std::filesystem::path& path);

}  // namespace halv::pack
