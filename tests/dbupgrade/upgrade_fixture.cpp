/*
 * Builds the installation that the upgrade tests share and reads its results back. The constructor
 * makes the data and payload folders and points the upgrade state at them. The helpers open
 * databases through the same engine the upgrader gets, so what a test writes and what the upgrader
 * sees lie under one temporary root.
 */
#include "dbupgrade/upgrade_fixture.h"

#include <algorithm>

#include "dao/convert.h"
#include "support/databases.h"

namespace halv::dbupgrade::testing {

// The work folder TempBkp is deliberately not created here, so a test can tell from its absence
// that no step made it.
UpgradeTest::UpgradeTest() : engine_(root_.Env()) {
  std::filesystem::create_directories(root_.DriveC() / "KORVEN/Halvora/Data");
  std::filesystem::create_directories(root_.DriveC() / "KORVEN/Halvora/Temp/Upg");
  state_.gsTargetDir = "C:\\KORVEN\\Halvora\\";
  state_.gsSourceDir = kPayload;
  bar_.rect = {0, 0, 6000, 300};
  label1_.rect = {100, 50, 0, 200};
  label2_.rect = {100, 50, 0, 200};
}

void UpgradeTest::MakeDb(const std::string& path, const std::vector<std::string>& statements) {
  halv::testing::MakeDatabase(engine_, path, statements);
}

std::vector<std::string> UpgradeTest::Rows(const std::string& path, const std::string& sql) {
  return halv::testing::Rows(engine_, path, sql);
}

std::vector<std::string> UpgradeTest::Tables(const std::string& path) {
  std::vector<std::string> out;
  auto db = engine_.OpenDatabase(path);
  for (int i = 0; i < db->TableDefs().Count(); ++i) {
    // System and linked tables carry attribute flags; only plain local tables have 0.
    if (db->TableDefs().Item(i).Attributes() == 0)
      out.push_back(db->TableDefs().Item(i).Name());
  }
  return out;
}

std::vector<std::string> UpgradeTest::Files(const std::string& folder) {
  std::vector<std::string> names = root_.Env().ListFiles(folder, "*");
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<clsUpg> UpgradeTest::NewUpgrader(platform::Env* env) {
  // Only the upgrader's own file calls go through a given env; engine_ stays on root_.Env().
  auto upgrader = std::make_unique<clsUpg>(state_, env != nullptr ? *env : root_.Env(), shell_, engine_);
  upgrader->ProgBar = &bar_;
  upgrader->InfoLabel1 = &label1_;
  upgrader->InfoLabel2 = &label2_;
  return upgrader;
}

}  // namespace halv::dbupgrade::testing
