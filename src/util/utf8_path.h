#pragma once

// Host paths as UTF-8 text, the form that SQLite takes its file names in and that messages show,
// on every system: on Windows path::string() would give the ANSI code page and lose every
// character outside it.

#include <filesystem>
#include <string>

namespace halv::util {

inline std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// With "/" between the components, as a file URI writes them.
inline std::string GenericUtf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace halv::util
