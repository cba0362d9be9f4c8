#pragma once

// Settings files (the payload's "Upg.ini", the application's "Halvora.ini") as modGlob reads
// and writes them: through the profile-string functions, never reporting an error.

#include <string>
#include <vector>

#include "platform/env.h"

namespace halv::util {

// The longest value that ReadIniValue gives back; longer values come back cut.
inline constexpr std::size_t kIniValueMaxChars = 2047;

// The value of `key` in `section` of INI file `file`, at most kIniValueMaxChars characters.
// An empty value, a missing file, section or key, and any failure give `fallback`.
std::string ReadIniValue(platform::Env& env, const std::string& section, const std::string& key,
                         const std::string& fallback, const std::string& file);

// The values of many keys of one section, in the order of `keys`, each as ReadIniValue gives it;
// the file is read once for all of them.
std::vector<std::string> ReadIniValues(platform::Env& env, const std::string& section,
                                       const std::vector<std::string>& keys, const std::string& fallback,
                                       const std::string& file);

// Sets `key` in `section` of `file` to `value`, creating the file and the section when missing
// and keeping the rest of the file. A failed write goes unnoticed, as callers expect.
void WriteIniValue(platform::Env& env, const std::string& section, const std::string& key,
                   const std::string& value, const std::string& file);

}  // namespace halv::util
