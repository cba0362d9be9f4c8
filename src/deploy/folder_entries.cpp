/*
 * Walks one host folder directly and sorts its entries into files, folders and links, ending
 * quietly with what it has gathered when the walk reports an error.
 */
#include "deploy/folder_entries.h"

#include <filesystem>
#include <system_error>

namespace halv::deploy {

FolderEntries ListEntries(platform::Env& env, const std::string& folder) {
  namespace fs = std::filesystem;
  FolderEntries entries;
  if (!env.FolderExists(folder))
    return entries;
  std::error_code ec;
  for (fs::directory_iterator it(env.HostPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The entry itself, not what a link points to.
    const fs::file_status status = it->symlink_status(ec);
    if (ec)
      break;
    // Entries of other kinds, such as sockets or devices, go into none of the lists.
    if (fs::is_symlink(status))
      entries.links.push_back(name);
    else if (fs::is_directory(status))
      entries.folders.push_back(name);
    else if (fs::is_regular_file(status))
      entries.files.push_back(name);
  }
  return entries;
}

}  // namespace halv::deploy
