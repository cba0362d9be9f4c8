#pragma once

// The Windows namespace on the host, laid out as Wine lays out a prefix: drive "X:" is
// <root>/dosdevices/x: (a link or a folder); without that entry "C:" is <root>/drive_c and "Z:"
// is "/"; "\\server\share\rest" is <root>/dosdevices/unc/server/share/rest.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace halv::platform {

class WinNamespace {
 public:
  explicit WinNamespace(std::filesystem::path root);

  const std::filesystem::path& Root() const { return root_; }

  // The host path of a Windows path. "\" and "/" both separate, doubled separators collapse,
  // "." and ".." are applied, and a path without a drive is relative to the current folder.
  // Every component that exists is found without regard to letter case (an exact match first);
  // components that do not exist are kept as written. Throws for a drive the prefix lacks.
  std::filesystem::path ToHost(const std::string& windows_path) const;

  // The same look-up, with what it found there: file operations need the stat of the path they
  // resolve, and the look-up has mostly taken it already.
  struct Found {
    std::filesystem::path host;
    bool exists = false;
    struct stat st {};  // links followed; valid when `exists`
    // The last component is a symbolic link, whether or not it reaches anything: what writes or
    // deletes a name must not go through it.
    bool link = false;
    // The stat of the folder that holds the last component, when the look-up had to take it (a
    // name not spelt as it exists): a new file written there needs it again.
    bool has_folder = false;
    struct stat folder {};
  };
  Found Locate(const std::string& windows_path) const;

  // The Windows path of a host path: the drive (or UNC share) whose host root is the longest
  // prefix of it; everything else is under "Z:\". Links are followed first.
  std::string ToWindows(const std::filesystem::path& host_path) const;

 private:
  struct Location {
    std::string base;                // host folder the components start from
    std::vector<std::string> parts;  // components after it, "." and ".." applied
  };
  Location Parse(const std::string& windows_path) const;
  std::string DriveRoot(char letter, const std::string& windows_path) const;

  std::filesystem::path root_;
  std::string dosdevices_;  // with its trailing separator
  std::string drive_c_;
};

}  // namespace halv::platform
