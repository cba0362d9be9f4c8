#pragma once

// An installation in a temporary Windows namespace with the code-list template "UpgD.mdb" of the
// payload, the main and the data database, a fixed clock and a record of the files written and
// deleted and of the settings read.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dao/engine.h"
#include "dbupgrade/code_list_update.h"
#include "support/scripted_shell.h"
#include "support/temp_root.h"
#include "util/upgrade_state.h"

namespace halv::dbupgrade::testing {

inline constexpr const char* kInstall = "C:\\KORVEN\\Halvora\\";
inline constexpr const char* kMainDb = "C:\\KORVEN\\Halvora\\Data\\Halvora.mdb";
inline constexpr const char* kDataDb = "C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb";
inline constexpr const char* kTemplate = "C:\\KORVEN\\Halvora\\Temp\\Upg\\UpgD.mdb";
inline constexpr platform::LocalTime kNow{2026, 12, 31, 7, 15, 2};
inline constexpr const char* kProbe = "tmp_halv-pc_261231071502.txt";

// The real Env of the namespace with the clock standing at kNow, noting what passes through it.
class RecordingEnv : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  std::vector<std::string> written;
  std::vector<std::string> deleted;
  std::vector<std::string> settings_read;  // section "/" key

  void WriteFile(const std::string& p, const std::string& b) override {
    written.push_back(p);
    EnvWrapper::WriteFile(p, b);
  }
  void DeleteFile(const std::string& p) override {
    deleted.push_back(p);
    EnvWrapper::DeleteFile(p);
  }
  platform::LocalTime Now() override { return kNow; }
  std::string GetProfileString(const std::string& s, const std::string& k, const std::string& d,
                               std::size_t m, const std::string& f) override {
    settings_read.push_back(s + "/" + k);
    return EnvWrapper::GetProfileString(s, k, d, m, f);
  }
};

class CodeListTest : public ::testing::Test {
 protected:
  CodeListTest();

  // A new database at `path` with the Jet SQL statements run in it; closed.
  void MakeDb(const std::string& path, const std::vector<std::string>& statements);
  // Every row of `sql` in `path`, its fields joined by "|" (Null as "Null").
  std::vector<std::string> Rows(const std::string& path, const std::string& sql);
  // The names of the linked tables of `path`.
  std::vector<std::string> Links(const std::string& path);

  // The statements that create a table of each code list under `prefix` + its name, with a few
  // rows; `with_expressions` false leaves out the expression texts.
  static std::vector<std::string> CodeLists(const std::string& prefix, bool with_expressions = true);
  // The statements that create the standard texts table `table` with one statement per row
  // "key, name" (the other columns are derived from the key).
  static std::vector<std::string> StandardTexts(const std::string& table,
                                                const std::vector<std::pair<int, std::string>>& rows);

  // The template and a main and a data database as a shipped installation has them.
  void MakeInstallation();
  // The database at `path` holding the user's code lists (CodeLists("tbl_") with the user's
  // own calendar days and standard texts).
  void MakeUserDataDb(const std::string& path, bool with_expressions = true);

  // An update context on this installation that notes every progress drawn.
  CodeListContext Context();

  halv::testing::TempRoot root_;
  RecordingEnv env_{root_.Env()};
  halv::testing::ScriptedShell shell_;
  dao::DBEngine engine_{env_};
  UpgradeState state_;
  std::string error_log_;
  std::vector<std::pair<int, std::string>> progress_;
};

// The number of non-overlapping occurrences of `what` in `text`.
int Occurrences(const std::string& text, const std::string& what);

}  // namespace halv::dbupgrade::testing
