#pragma once

// The folder the payload goes into. As in the Windows namespace, every component that exists
// is found without regard to letter case (the exact spelling first) and new ones are made as
// written, so a payload's "Data\x.mdb" lands in an existing "DATA". Each folder is listed once
// and then remembered, so unpacking thousands of files costs one listing per folder, not one
// per file.
//
// Every component is opened from its parent's descriptor and never through a symbolic link: a
// link inside the target (to a folder elsewhere, say) would let the payload write outside it,
// so a link on an entry's way is an error, not a way.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sfx/unique_fd.h"

namespace halv::sfx {

class TargetTree {
 public:
  // `folder` is the open target folder, `windows` its Windows path (for messages).
  TargetTree(UniqueFd folder, std::string windows);

  // Checks, changing nothing, that the entry of these components (a folder when `folder`) can
  // be written: no component is longer than the file system's names, each component on its way
  // that exists is a real folder, and a file meets neither a folder nor a link under its own
  // name. Throws SfxError(kExitUnsafeEntry) for a symbolic link and SfxError(kExitCannotWrite)
  // for a name too long, and for a file where a folder goes or the reverse.
  void Check(const std::vector<std::string>& components, bool folder);

  // Makes the folder of these components exist, with those between it and the root, and
  // returns it open. Throws as Check does, and SfxError(kExitCannotWrite) when one cannot be
  // made.
  UniqueFd MakeFolder(const std::vector<std::string>& components);

  // Where the file of these components (at least one) goes: its folder, made and open, and
  // its name there (the spelling of an existing file, or the archive's).
  struct Place {
    UniqueFd folder;
    std::string name;
    std::string key;  // of the folder, for Added
  };
  Place FilePlace(const std::vector<std::string>& components);
  // Records that the file of `place` now exists.
  void Added(const Place& place);

  // The Windows path of the components under the target folder.
  std::string WindowsPath(const std::vector<std::string>& components) const;

 private:
  struct Listing {
    std::unordered_set<std::string> names;
    std::unordered_map<std::string, std::string> by_folded_name;  // folded name → first name
  };
  // An open folder below the root and its key: the existing names on the way, "/" before each.
  struct Opened {
    UniqueFd fd;
    std::string key;
  };
  // The folder of the first `count` components. Missing ones are made when `make`; without
  // it the walk stops at the first missing one and gives false.
  bool Walk(const std::vector<std::string>& components, std::size_t count, bool make, Opened& opened);
  Listing& ListingOf(int folder, const std::string& key, const std::string& windows);
  // The name under which `name` exists in `folder`, or "" when it does not.
  std::string Existing(int folder, const std::string& key, const std::string& name,
                       const std::string& windows);
  static void Remember(Listing& listing, const std::string& name);

  UniqueFd root_;
  std::string windows_;
  std::unordered_map<std::string, Listing> listings_;  // by key
};

}  // namespace halv::sfx
