#pragma once

// The extractor's run, the same on both systems: the arguments parsed, the payload unpacked, and
// every failure told on stderr and turned into the exit code the extractor promises.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace halv::sfx {

// `args` are those after the program name; `own_file` gives the host path of this program's own
// file, which carries the payload, and may throw an SfxError. Answers the exit code.
int Run(const std::vector<std::string>& args, const std::function<std::filesystem::path()>& own_file);

}  // namespace halv::sfx
