#include <optional>
#include <string>
#include <vector>

#include "dbupgrade/backup.h"
#include "dbupgrade/clsUpg.h"
#include "dbupgrade/structure_check.h"
#include "dbupgrade/table_structure.h"
#include "dbupgrade/work_files.h"
#include "util/log.h"
#include "util/resume_next.h"
#include "util/strings.h"

namespace halv::dbupgrade {
namespace {

// How many lines of the rows that did not carry over the message box shows; the log has all.
constexpr std::size_t kShownLines = 20;

// The rows that did not reach the new structure live on only in the backup: each goes to the
// upgrade log, and the user sees the first of them.
void ReportLostRows(platform::Env& env, ui::Shell& shell, const std::string& file,
                    const std::string& errors) {
  const std::vector<std::string> lines = util::Lines(errors);
  if (lines.empty())
    return;
  std::string shown = file + "\r\n";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    util::WriteLog(env, "clsUpg.UpgradeStructure: " + file + ": " + lines[i]);
    if (i <= kShownLines)  // the heading and the first lines under it
      shown += lines[i] + "\r\n";
  }
  if (lines.size() > kShownLines + 1) {
    shown += "... a ďalšie riadky: " + std::to_string(lines.size() - kShownLines - 1) +
             " (úplný zoznam je v súbore " + std::string(util::kLogPath) + ")";
  }
  shell.MessageBox(shown, ui::kProgramTitle, ui::Buttons::kOkOnly, ui::Icon::kExclamation);
}

// The tables of the user's database that the new structure has no place for are gone from it;
// their rows live on only in the backup. Each goes to the upgrade log.
void LogTablesLeftBehind(platform::Env& env, dao::DBEngine& engine, const std::string& file,
                         const std::string& backup) {
  const std::optional<Structure> old_tables = ReadStructure(engine, backup);
  const std::optional<Structure> new_tables = ReadStructure(engine, file);
  if (!old_tables || !new_tables)
    return;
  for (const auto& [key, table] : *old_tables) {
    if (new_tables->count(key) == 0) {
      util::WriteLog(env, "clsUpg.UpgradeStructure: " + file + ": tabuľka " + table.name +
                              " v novej štruktúre nie je; jej údaje zostali v zálohe " + backup);
    }
  }
}

}  // namespace

std::string TemplateName(int DbIndex) {
  if (DbIndex == 1)
    return "Halvora.mdb";
  if (DbIndex == 2)
    return "HalvDta.mdb";
  throw Error(kErrInternal, "Pre databázu druhu " + std::to_string(DbIndex) + " neexistuje šablóna.");
}

bool clsUpg::CheckStructure(const std::string& TrgFile, int DbIndex) {
  std::string conflicts;
  bool fits = true;
  util::ResumeNext([](const Error&) {},
                   [&] {
                     fits = CheckStructures(state_.gsSourceDir + TemplateName(DbIndex), TrgFile, conflicts,
                                            engine_, shell_);
                   });
  if (!fits)
    AppendErrorLog("Upgrade databázy: " + conflicts);
  return fits;
}

bool clsUpg::UpgradeStructure(const std::string& TrgFile, int DbIndex, std::string& reason) {
  const std::string work = WorkFolder(state_.gsSourceDir);
  util::ResumeNext([](const Error&) {}, [&] { env_.CreateFolder(work); });

  bool placed = false;
  std::string errors;
  std::string backup;
  util::ResumeNext(
      [&](const Error& e) {
        const std::string text = "Chyba pri napĺňaní nových štruktúr: " + e.Description();
        shell_.MessageBox(text, ui::kProgramTitle, ui::Buttons::kOkOnly, ui::Icon::kCritical);
        if (!placed)
          reason = text;
      },
      [&] {
        const std::string name = TemplateName(DbIndex);
        std::string file_name;
        const std::string folder = util::DirOfFile(env_, TrgFile, true, file_name);
        if (folder.empty())
          throw Error(kErrFileNotFound, "Súbor " + TrgFile + " sa nenašiel.");
        backup = folder + "Zaloha_" + name;
        const std::string work_copy = work + "\\db" + std::to_string(DbIndex) + ".mdb";

        DeleteWorkCopies(env_, work);
        env_.CopyFile(state_.gsSourceDir + name, work_copy, false);
        if (!AppendDefaults(work_copy, TrgFile, ProgBar, InfoLabel1, InfoLabel2, errors, engine_, shell_)) {
          reason = errors;  // AppendDefaults has told the user
          errors.clear();
          return;
        }
        // The backup is complete before the user's file is touched, and the new file takes the
        // user's name in one step: at every instant the name holds the old or the new database.
        TakeBackup(env_, engine_, TrgFile, backup, state_.gsSourceDir + name);
        PlaceFile(env_, TrgFile, work_copy);

        placed = true;
        ShowProgress(100, "");
        DeleteWorkCopies(env_, work);
      });
  if (placed) {
    util::ResumeNext([](const Error&) {}, [&] { ReportLostRows(env_, shell_, TrgFile, errors); });
    util::ResumeNext([](const Error&) {}, [&] { LogTablesLeftBehind(env_, engine_, TrgFile, backup); });
  }
  return placed;
}

}  // namespace halv::dbupgrade
