#pragma once

// clsUpg: the database upgrader. The driver creates one per run, hands it the progress controls of
// the main window and calls DoUpgrade for each database in step 1 (structure migration), step 2
// (code-list data) and step 3 (compaction). Each call collects its own errors in ErrorLog.
//
// The user's database must exist, whole, under its own name at every instant: every step builds
// its result in a work file of the payload folder and puts it in place with one atomic replace,
// only once the result is complete and the backup of the old file exists.

#include <string>

#include "dao/database.h"
#include "dao/engine.h"
#include "platform/env.h"
#include "ui/controls.h"
#include "ui/shell.h"
#include "util/upgrade_state.h"

namespace halv::dbupgrade {

class clsUpg {
 public:
  // `state` gives the payload folder (gsSourceDir, ending in "\"), the installation folder and the
  // run's flags; all four must outlive the upgrader.
  clsUpg(const UpgradeState& state, platform::Env& env, ui::Shell& shell, dao::DBEngine& engine);
  ~clsUpg();
  clsUpg(const clsUpg&) = delete;
  clsUpg& operator=(const clsUpg&) = delete;

  // Set by the owner; not owned (the window outlives the upgrader). Any of them may be null.
  ui::PictureBox* ProgBar = nullptr;
  ui::Label* InfoLabel1 = nullptr;
  ui::Label* InfoLabel2 = nullptr;
  ui::Label* DescLabel = nullptr;

  // Runs step `StepNum` (1 migration, 2 code lists, 3 compaction; any other does nothing) on the
  // database file `TrgFile` of kind `DbIndex` (1 "Halvora.mdb", 2 "HalvDta.mdb"). True when the
  // step succeeded; otherwise ErrorLog says why. `sDbVer` and `bPrepocet` are carried for the
  // caller and not read.
  bool DoUpgrade(const std::string& TrgFile, int StepNum, int DbIndex, const std::string& sDbVer,
                 bool& bPrepocet);
  // Before step 1 migrates any database: whether the database `TrgFile` of kind `DbIndex` fits
  // the structure of its template. On a conflict, the box "Kontrola štruktúr" is shown, ErrorLog
  // gets the entry that step 1 would give, and the answer is false. ErrorLog is not cleared, so
  // that the entries of every database checked in a row stand together.
  bool CheckStructure(const std::string& TrgFile, int DbIndex);
  // The errors of the latest DoUpgrade call, or of the CheckStructure calls since.
  const std::string& ErrorLog() const { return error_log_; }

  // Draws `percent` with `caption` on the progress bar and lets the window repaint; does nothing
  // at all unless ProgBar and both labels are set.
  void ShowProgress(int percent, const std::string& caption);

  // --- the step operations -----------------------------------------------------------------
  // Step 1: gives `TrgFile` the structure of the template of kind `DbIndex`, keeping its rows and
  // leaving the old file as "Zaloha_" + name beside it. False when the file keeps its old
  // structure; `reason` then holds what the user was shown.
  bool UpgradeStructure(const std::string& TrgFile, int DbIndex, std::string& reason);
  // Step 2: the code lists of the main database and of the data database, from the open
  // code-list template "UpgD.mdb". True when the update succeeded.
  bool UpdateMainCalendar(dao::Database& templ);
  bool UpdateDataCodeLists(dao::Database& templ);
  // Step 3: compacts `file` through the work file; true when it was compacted and replaced or
  // does not exist. Failures are appended to ErrorLog.
  bool DefragDatabase(const std::string& file);

  // For the step operations: an entry appended to ErrorLog as it stands.
  void AppendErrorLog(const std::string& entry) { error_log_ += entry; }
  const UpgradeState& State() const { return state_; }
  platform::Env& Env() { return env_; }
  ui::Shell& Shell() { return shell_; }

 private:
  const UpgradeState& state_;
  platform::Env& env_;
  ui::Shell& shell_;
  dao::DBEngine& engine_;
  std::string error_log_;
};

}  // namespace halv::dbupgrade
