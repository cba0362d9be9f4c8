#pragma once

// The work copies of the payload's work folder "TempBkp", which the structure migration and the
// compaction share, and the files a database leaves beside itself.

#include <string>

#include "platform/env.h"

namespace halv::dbupgrade {

// The work folder inside the payload folder `source_dir` (which ends in "\").
std::string WorkFolder(const std::string& source_dir);

// Deletes the rollback journal that the engine keeps beside the database file `path` while it
// writes ("-journal" appended to the name), if there is one.
void DeleteJournal(platform::Env& env, const std::string& path);

// Deletes the database file `path` together with the rollback journal that the engine keeps
// beside it while it writes ("-journal" appended to the name). A run that died while writing
// leaves that journal behind, and the engine would play it back into the next file of the same
// name, a fresh copy of a template, corrupting it; so the journal goes first. Missing files are
// no error; a file that cannot be deleted throws.
void DeleteDatabaseFile(platform::Env& env, const std::string& path);

// Deletes every work copy "db#.mdb" (letter case ignored, "#" one digit) of `folder` with its
// journal, and journals of such copies left without their file. Other names stay.
void DeleteWorkCopies(platform::Env& env, const std::string& folder);

// Puts the complete file `replacement` in the place of `target` in one atomic step, so that the
// target's name holds the old file or the new one at every instant, never neither; the
// replacement's name is gone afterwards. Where the two lie on different volumes (a database on a
// network share), the replacement is first copied beside the target under the name "~Upg_" +
// the target's name, and that copy is put in place. Throws when the target is held or read-only;
// the target is then unchanged.
void PlaceFile(platform::Env& env, const std::string& target, const std::string& replacement);

}  // namespace halv::dbupgrade
