#pragma once

// The files and folders that go into a payload.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace halv::pack {

struct SourceEntry {
  std::filesystem::path host;
  std::string name;  // relative to the source folder, "/" between components, UTF-8
  bool folder = false;
  uint32_t permissions = 0;  // the Unix permission bits (see HostEntry)
  std::time_t modified = 0;
  uint64_t size = 0;
};

// Every file and folder below `root`, sorted by name byte for byte, so the same folder always
// gives the same archive. Throws std::runtime_error (Slovak, naming the path) for a symbolic
// link or a special file, for a name that is not UTF-8 or that the extractor would refuse or
// split differently (a "\" or ":" in it), and for names that Windows would fold into one
// (see payload::NameSet).
std::vector<SourceEntry> ListSourceTree(const std::filesystem::path& root);

}  // namespace halv::pack
