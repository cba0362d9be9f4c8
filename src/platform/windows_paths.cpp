/*
 * Works on path text alone, without asking the file system: a path is cut at either separator, and
 * the parts can then have their dot entries resolved.
 */
#include "platform/windows_paths.h"

namespace halv::platform {

std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at < path.size()) {
    const std::size_t end = path.find_first_of("\\/", at);
    const std::size_t stop = end == std::string_view::npos ? path.size() : end;
    if (stop > at)
      parts.emplace_back(path.substr(at, stop - at));
    // After the last component this is one past the size, which also ends the loop.
    at = stop + 1;
  }
  return parts;
}

std::vector<std::string> Normalize(std::vector<std::string> parts, std::size_t fixed) {
  std::vector<std::string> out;
  out.reserve(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i >= fixed && parts[i] == ".")
      continue;
    // With fixed = 2, {srv, share, .., a} becomes {srv, share, a}: nothing above the fixed parts
    // is left to remove.
    if (i >= fixed && parts[i] == "..") {
      if (out.size() > fixed)
        out.pop_back();
      continue;
    }
    out.push_back(std::move(parts[i]));
  }
  return out;
}

std::string LastComponent(const std::string& windows_path) {
  const std::vector<std::string> parts = SplitComponents(windows_path);
  return parts.empty() ? std::string() : parts.back();
}

}  // namespace halv::platform
