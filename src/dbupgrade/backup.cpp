#include "dbupgrade/backup.h"

#include <optional>

#include "dbupgrade/table_structure.h"
#include "dbupgrade/work_files.h"
#include "util/resume_next.h"

namespace halv::dbupgrade {

void TakeBackup(platform::Env& env, dao::DBEngine& engine, const std::string& file, const std::string& backup,
                const std::string& template_file) {
  // A journal beside the backup is no part of it: the backup is a copy, never written in place.
  util::ResumeNext([](const Error&) {}, [&] { DeleteJournal(env, backup); });
  if (env.FileExists(backup)) {
    const std::optional<Structure> target = ReadStructure(engine, template_file);
    const std::optional<Structure> kept = ReadStructure(engine, backup);
    const std::optional<Structure> now =
        target && kept && !SameStructure(*kept, *target) ? ReadStructure(engine, file) : std::nullopt;
    if (now && SameStructure(*now, *target))
      return;
  }
  env.CopyFile(file, backup, false);
  // Rows that do not carry over live on only in the backup: it is on the disk first.
  env.FlushFile(backup);
}

}  // namespace halv::dbupgrade
