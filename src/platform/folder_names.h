#pragma once

// Finding a name in a folder without regard to letter case. The folded names of a folder are
// kept between look-ups while the folder's modification time stays the same, and the program's
// own new entries are added as it makes them, so that making thousands of files in one folder
// does not read the whole folder for every one of them.

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace halv::platform {

// The entry of `folder` that equals `name` without regard to case ("" when none): the exact
// spelling wins, and among several case variants the first in code point order.
std::string FindEntryNoCase(const std::filesystem::path& folder, const std::string& name);

// The same for a `name` known not to exist as written in `folder`, whose stat the caller has.
std::string FindOtherCase(const std::filesystem::path& folder, const struct stat& folder_stat,
                          const std::string& name);

// Tells the cache that this program has just made the entry `name` in `folder`.

void NoteNewEntry(const std::filesystem::path& folder, const std::string& name);

}  // namespace halv::platform
