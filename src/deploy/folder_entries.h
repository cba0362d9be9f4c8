#pragma once

// Every entry of a folder, hidden ones (a name starting with ".") too. The Env lists only the
// normal entries, as the Windows listing does; a whole folder that is copied or emptied must not
// leave its hidden files behind.

#include <string>
#include <vector>

#include "platform/env.h"

namespace halv::deploy {

struct FolderEntries {
  std::vector<std::string> files;    // regular files
  std::vector<std::string> folders;  // folders, never a link to one
  std::vector<std::string> links;    // links of any kind, never followed
};

// The names of the entries of `folder`, in the order the file system lists them; empty lists
// when the folder does not exist. A link is listed as a link, whatever it points to, so that no
// copy or deletion reaches through it.
FolderEntries ListEntries(platform::Env& env, const std::string& folder);

}  // namespace halv::deploy
