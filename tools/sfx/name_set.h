#pragma once

// The entry names of one payload as Windows will see them. Windows folds letter case, so two
// names that differ in case only are one file there, and a payload holding both would leave
// whichever came last; the same goes for the folders a name passes through ("Data/x" and
// "DATA/y" would make the folder's spelling depend on the order). A name may occur once, and
// a name cannot be a file and a folder at the same time.

#include <string>
#include <string_view>
#include <unordered_map>

namespace halv::payload {

class NameSet {
 public:
  // Adds the entry `name` (a folder when `folder`; components as NameComponents splits
  // them). Returns why it cannot be added (Slovak, naming both names), or "" when it was.
  std::string Add(std::string_view name, bool folder);

 private:
  struct Seen {
    std::string spelling;  // the components so far, joined with "/"
    bool folder = false;
    bool named = false;  // an entry of its own, not only a folder on another entry's way
  };
  std::unordered_map<std::string, Seen> by_folded_path_;
};

}  // namespace halv::payload
