#include "util/ini.h"

#include <exception>

namespace halv::util {

namespace {

// A value as the caller gets it: it ends at its first NUL, as the C string the profile functions
// fill would, and an empty one gives the fallback.
std::string AsRead(const std::string& got, const std::string& fallback) {
  const std::string value = got.substr(0, got.find('\0'));
  return value.empty() ? fallback : value;
}

}  // namespace

std::string ReadIniValue(platform::Env& env, const std::string& section, const std::string& key,
                         const std::string& fallback, const std::string& file) {
  try {
    return AsRead(env.GetProfileString(section, key, fallback, kIniValueMaxChars, file), fallback);
  } catch (const std::exception&) {
    return fallback;
  }
}

std::vector<std::string> ReadIniValues(platform::Env& env, const std::string& section,
                                       const std::vector<std::string>& keys, const std::string& fallback,
                                       const std::string& file) {
  std::vector<std::string> values;
  try {
    values = env.GetProfileStrings(section, keys, fallback, kIniValueMaxChars, file);
  } catch (const std::exception&) {
    // Key by key, so that a failure gives the fallback only where it happens.
    values.clear();
    for (const std::string& key : keys)
      values.push_back(ReadIniValue(env, section, key, fallback, file));
    return values;
  }
  for (std::string& value : values)
    value = AsRead(value, fallback);
  return values;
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
