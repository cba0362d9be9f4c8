#pragma once

// What the two sides of the whole-upgrade comparison left: the rows of every table that holds
// the user's data, in every database of a folder.

#include <filesystem>
#include <map>
#include <string>

namespace halv::bench {

// The row count of every table of every database file (".mdb") in `folder`, keyed
// "file: table"; the engine's own catalogue (MSys...) is left out.
std::map<std::string, long> RowCounts(const std::filesystem::path& folder);

// Prints each table whose rows differ between `ours` and `bound`, or that one of them lacks;
// true when there is none.
bool SameRowCounts(const std::map<std::string, long>& ours, const std::map<std::string, long>& bound);

}  // namespace halv::bench
