#pragma once

// What halvpack needs of the host system: a look at a source entry, whole-file reads, the
// output written whole or not at all, and local time for the DOS fields of the zip. Paths are
// shown and taken as UTF-8 on both systems.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

namespace halv::pack {

using Sink = std::function<void(const char*, std::size_t)>;

// The path in UTF-8, for messages and names (string() would give the ANSI code page on Windows).
inline std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The path that the UTF-8 `text` names.
inline std::filesystem::path FromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// What a name in the source folder is, the name itself looked at (a link is not followed).
struct HostEntry {
  enum Kind { kFile, kFolder, kLink, kOther } kind = kFile;
  // The Unix permission bits. Windows has none: files get 0644, read-only files 0444 and
  // folders 0755, what a Linux folder made with the usual umask holds, so that the same folder
  // packs to the same bytes on both systems.
  uint32_t permissions = 0;
  std::time_t modified = 0;  // seconds, rounded down
  uint64_t size = 0;         // of a file
};

// Throws std::runtime_error (Slovak, naming the path) when the name cannot be looked at.
HostEntry LookAt(const std::filesystem::path& host);

// Calls `sink` with the file's contents in pieces. Throws halv::Error naming the path.
void ReadPieces(const std::filesystem::path& host, const Sink& sink);

// Writes `output` through `fill`, which gets the sink of the new file's bytes: a temporary file
// beside it that takes the name only when `fill` has returned and the contents are on the disk,
// so `output` is the new file whole or stays as it was; the temporary file is gone after a
// failure. The file is executable (on Linux, as far as the umask allows). Throws halv::Error
// naming the path, and whatever `fill` throws.
void WriteExecutable(const std::filesystem::path& output, const std::function<void(const Sink&)>& fill);

// The local time of `time` in local, as std::localtime gives it.
std::tm ToLocalTime(std::time_t time);

}  // namespace halv::pack
