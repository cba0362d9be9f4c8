#pragma once

// Windows paths on Windows. The real Env takes them as they stand, written out in full; an Env
// made on a root (for tests and tools) lays them out below it as a Wine prefix does, so that the
// same tests run on both systems: drive "X:" is <root>\dosdevices\x: when that folder exists,
// "C:" is otherwise <root>\drive_c, "\\server\share\rest" is <root>\dosdevices\unc\server\share\rest.
// Letter case is the file system's business: it finds every name without regard to it.

#include <filesystem>
#include <string>

namespace halv::platform::win32 {

class DriveMap {
 public:
  // `root` empty: the real namespace.
  explicit DriveMap(std::filesystem::path root);

  // The host path of a Windows path. "\" and "/" both separate, doubled separators collapse,
  // "." and ".." are applied, and a path without a drive is relative to the current folder.
  // Throws for a drive that the root lacks.
  std::filesystem::path ToHost(const std::string& windows_path) const;

  // The Windows path of a host path: below a root, the drive (or share) whose folder is the
  // longest prefix of it; anything else, and every path of the real namespace, as it stands.
  std::string ToWindows(const std::filesystem::path& host_path) const;

 private:
  std::filesystem::path root_;
};

}  // namespace halv::platform::win32
