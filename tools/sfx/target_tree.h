#pragma once

// The folder the payload goes into. As in the Windows namespace, every component that exists
// is found without regard to letter case (the exact spelling first) and new ones are made as
// written, so a payload's "Data\x.mdb" lands in an existing "DATA". Each folder is listed once
// and then remembered, so unpacking thousands of files costs one listing per folder, not one
// per file.

#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace halv::sfx {

class TargetTree {
 public:
  // `host` is the existing target folder, `windows` its Windows path (for messages).
  TargetTree(std::filesystem::path host, std::string windows);

  // Makes the folder of these components exist, with those between it and the root, and
  // returns its host path. Throws SfxError(kExitCannotWrite) when one cannot be made or a
  // file stands in its place.
  std::filesystem::path MakeFolder(const std::vector<std::string>& components);

  // The host path of the file of these components (at least one), its folder made.
  std::filesystem::path FilePath(const std::vector<std::string>& components);
  // Records that the file of these components (as FilePath gave it) now exists.
  void Added(const std::filesystem::path& file);

  // The Windows path of the components under the target folder.
  std::string WindowsPath(const std::vector<std::string>& components) const;

 private:
  struct Listing {
    std::unordered_set<std::string> names;
    std::unordered_map<std::string, std::string> by_folded_name;  // folded name → first name
  };
  Listing& ListingOf(const std::filesystem::path& folder);
  // The name under which `name` exists in `folder`, or "" when it does not.
  std::string Existing(const std::filesystem::path& folder, const std::string& name);
  static void Remember(Listing& listing, const std::string& name);

  std::filesystem::path host_;
  std::string windows_;
  std::unordered_map<std::string, Listing> listings_;               // by host folder
  std::unordered_map<std::string, std::filesystem::path> folders_;  // by components joined with "/"
};

}  // namespace halv::sfx
