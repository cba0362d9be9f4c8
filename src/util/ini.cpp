#include "util/ini.h"

#include <exception>

namespace halv::util {

std::string ReadIniValue(platform::Env& env, const std::string& section, const std::string& key,
                         const std::string& fallback, const std::string& file) {
  try {
    const std::string got = env.GetProfileString(section, key, fallback, kIniValueMaxChars, file);
    // The value ends at its first NUL, as the C string the profile functions fill would.
    const std::string value = got.substr(0, got.find('\0'));
    return value.empty() ? fallback : value;
  } catch (const std::exception&) {
    return fallback;
  }
}

void WriteIniValue(platform::Env& env, const std::string& section, const std::string& key,
                   const std::string& value, const std::string& file) {
  try {
    env.WriteProfileString(section, key, value, file);
  } catch (const std::exception&) {
    // Writing settings is best effort: no caller can do anything about a file it cannot write.
  }
}

}  // namespace halv::util
