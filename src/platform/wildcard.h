#pragma once

#include <string_view>

namespace halv::platform {

// The file system's wildcard match of a file name, letter case ignored: "*" any run of
// characters, "?" one character, "*.*" every name, and a pattern ending in ".*" also matches the
// name without an extension (as FindFirstFile matches "readme" with "readme.*").
// This is not the language's Like operator: no "#" and no brackets.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace halv::platform
