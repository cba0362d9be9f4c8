#pragma once

// Reading a Windows path as its parts, the same way on every system: "\" and "/" both separate,
// doubled separators collapse, "." and ".." are applied.

#include <string>
#include <string_view>
#include <vector>

namespace halv::platform {

// The components of a path between its separators, empty ones left out.
std::vector<std::string> SplitComponents(std::string_view path);

// Applies "." and ".." to components; the first `fixed` of them (a share's server and name)
// stay, and ".." never climbs above them.
std::vector<std::string> Normalize(std::vector<std::string> parts, std::size_t fixed = 0);

// The last component of a Windows path as written ("Data" of "C:\Halvora\Data\").
std::string LastComponent(const std::string& windows_path);

}  // namespace halv::platform
