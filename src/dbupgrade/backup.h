#pragma once

// The backup "Zaloha_" + name beside a database: the user's database as it was before its
// upgrade, taken before the migration touches the user's file.

#include <string>

#include "dao/engine.h"
#include "platform/env.h"

namespace halv::dbupgrade {

// Makes `backup` the copy of the database `file` from before its upgrade from `template_file`,
// on the disk before the function returns. A run that did not finish may have migrated the
// database already: it then has the template's tables and fields, while the backup that run
// made has those of the version before. That backup is the only copy from before the upgrade
// and stays, so that a second run never replaces it with the migrated file. Throws when the
// copy fails.
void TakeBackup(platform::Env& env, dao::DBEngine& engine, const std::string& file, const std::string& backup,
                const std::string& template_file);

}  // namespace halv::dbupgrade
