#include "dbupgrade/backup.h"

#include <map>
#include <optional>
#include <set>
#include <utility>

#include "dao/database.h"
#include "dbupgrade/work_files.h"
#include "platform/text.h"
#include "util/resume_next.h"

namespace halv::dbupgrade {
namespace {

// What the structure migration gives a database: its ordinary tables and their fields, by
// name as Jet compares names. Nothing when the file does not open or cannot be read whole.
using Structure = std::map<std::string, std::set<std::string>>;

std::optional<Structure> StructureOf(dao::DBEngine& engine, const std::string& path) {
  std::optional<Structure> structure;
  util::ResumeNext([](const Error&) {},
                   [&] {
                     auto db = engine.OpenDatabase(path);
                     Structure tables;
                     dao::TableDefs& defs = db->TableDefs();
                     for (int i = 0, count = defs.Count(); i < count; ++i) {
                       dao::TableDef& table = defs.Item(i);
                       if (table.Attributes() != 0)
                         continue;
                       std::set<std::string>& fields = tables[text::FoldCase(table.Name())];
                       for (int f = 0, fields_count = table.Fields().Count(); f < fields_count; ++f)
                         fields.insert(text::FoldCase(table.Fields().Item(f).Name()));
                     }
                     db->Close();
                     structure = std::move(tables);
                   });
  return structure;
}

}  // namespace

void TakeBackup(platform::Env& env, dao::DBEngine& engine, const std::string& file, const std::string& backup,
                const std::string& template_file) {
  // A journal beside the backup is no part of it: the backup is a copy, never written in place.
  util::ResumeNext([](const Error&) {}, [&] { DeleteJournal(env, backup); });
  if (env.FileExists(backup)) {
    const std::optional<Structure> target = StructureOf(engine, template_file);
    const std::optional<Structure> kept = StructureOf(engine, backup);
    if (target && kept && *kept != *target && StructureOf(engine, file) == target)
      return;
  }
  env.CopyFile(file, backup, false);
  // Rows that do not carry over live on only in the backup: it is on the disk first.
  env.FlushFile(backup);
}

}  // namespace halv::dbupgrade
