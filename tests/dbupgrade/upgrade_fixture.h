#pragma once

// An installation with a payload folder in a temporary Windows namespace, an engine and a
// scripted shell, and helpers that build databases from Jet SQL and read them back.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dao/engine.h"
#include "dbupgrade/clsUpg.h"
#include "support/scripted_shell.h"
#include "support/temp_root.h"
#include "ui/controls.h"
#include "util/upgrade_state.h"

namespace halv::dbupgrade::testing {

inline constexpr const char* kData = "C:\\KORVEN\\Halvora\\Data\\";
inline constexpr const char* kPayload = "C:\\KORVEN\\Halvora\\Temp\\Upg\\";
inline constexpr const char* kWork = "C:\\KORVEN\\Halvora\\Temp\\Upg\\TempBkp\\";

class UpgradeTest : public ::testing::Test {
 protected:
  UpgradeTest();

  // A new database at `path` (a Windows path) with the Jet SQL statements run in it; closed.
  void MakeDb(const std::string& path, const std::vector<std::string>& statements);
  // Every row of `sql` in `path`, its fields joined by "|" (Null as "Null").
  std::vector<std::string> Rows(const std::string& path, const std::string& sql);
  // The names of the local tables of `path`, in catalogue order.
  std::vector<std::string> Tables(const std::string& path);
  // The names of the files of a folder (Windows path), sorted.
  std::vector<std::string> Files(const std::string& folder);
  std::string Bytes(const std::string& path) { return root_.Env().ReadFile(path); }
  bool Exists(const std::string& path) { return root_.Env().FileExists(path); }
  // An upgrader on this installation with the progress controls set.
  std::unique_ptr<clsUpg> NewUpgrader(platform::Env* env = nullptr);

  halv::testing::TempRoot root_;
  halv::testing::ScriptedShell shell_;
  dao::DBEngine engine_;
  UpgradeState state_;
  ui::PictureBox bar_;
  ui::Label label1_;
  ui::Label label2_;
};

}  // namespace halv::dbupgrade::testing
