/*
 * Connects the upgrade driver to the code that does the work: each step passes the run's shared
 * state and environment on to an install or deploy function, and what one step leaves in the state
 * is there for the next. The order of the steps is the driver's; nothing here checks it. For the
 * database steps the driver gets a wrapper around clsUpg, which works with the same state and
 * database engine.
 */
#include "app/production_steps.h"

#include "dbupgrade/clsUpg.h"
#include "deploy/communicator.h"
#include "deploy/halv_dir.h"
#include "deploy/libraries.h"
#include "deploy/manifest_copy.h"
#include "deploy/payload.h"
#include "deploy/source_folder.h"
#include "deploy/upgrader_copy.h"
#include "install/db_list.h"
#include "install/find_install_folder.h"
#include "install/version_stamps.h"

namespace halv::app {
void ProductionSteps::FindInstallFolder(bool use_command_line_folder) {
  install::FindInstallFolder(use_command_line_folder, state_, env_, shell_, window_);
}
void ProductionSteps::BuildDbList() {
  install::BuildDbList(state_, env_, shell_, engine_);
}
void ProductionSteps::PrepareSourceFolder() {
  deploy::PrepareSourceFolder(state_, env_);
}
void ProductionSteps::DeleteMatchingFiles(const std::string& folder, const std::string& pattern,
                                          bool delete_matching) {
  // The flag is turned round on the way: the driver's true arrives as false.
  deploy::DeleteMatchingFiles(env_, folder, pattern, !delete_matching);
}
bool ProductionSteps::ExtractPayload() {
  return deploy::ExtractPayload(state_, env_, shell_);
}
bool ProductionSteps::CopyUpgradeFiles(const std::string& mode, const std::string& pattern,
                                       const std::string& keep_list, bool quiet, int& not_copied) {
  // The count goes on by address, so the failures land in the driver's own variable, which later
  // helps decide the exit code.
  return deploy::CopyUpgradeFiles(mode, pattern, keep_list, quiet, state_, env_, shell_, window_,
                                  &not_copied);
}
void ProductionSteps::SaveCommunicatorFiles() {
  deploy::SaveCommunicatorFiles(state_, env_);
}
void ProductionSteps::DeleteOldLibs() {
  deploy::DeleteOldLibs(state_, env_);
}
void ProductionSteps::CopyUpgraderToData(const std::string& folder) {
  deploy::CopyUpgraderToData(folder, state_, env_);
}
void ProductionSteps::CopyHalvDir() {
  deploy::CopyHalvDir(state_, env_);
}
void ProductionSteps::RestoreCommunicatorFiles() {
  deploy::RestoreCommunicatorFiles(state_, env_);
}
void ProductionSteps::StampVersions() {
  install::StampVersions(state_, env_, shell_, window_, engine_);
}
void ProductionSteps::CleanSourceFolder() {
  deploy::CleanSourceFolder(state_, env_);
}
namespace {

// The driver's view of clsUpg: the controls it hands over reach the upgrader at every call.
class ProductionUpgrader final : public Upgrader {
 public:
  ProductionUpgrader(const UpgradeState& state, platform::Env& env, ui::Shell& shell, dao::DBEngine& engine)
      : upgrader_(state, env, shell, engine) {}

  bool DoUpgrade(const std::string& TrgFile, int StepNum, int DbIndex, const std::string& sDbVer,
                 bool& bPrepocet) override {
    // Copied at each call because the driver sets these fields only after the upgrader is made and
    // changes DescLabel between steps: null in step 1, the step frame in steps 2 and 3. A single
    // copy in the constructor would hold only nulls.
    upgrader_.ProgBar = ProgBar;
    upgrader_.InfoLabel1 = InfoLabel1;
    upgrader_.InfoLabel2 = InfoLabel2;
    upgrader_.DescLabel = DescLabel;
    return upgrader_.DoUpgrade(TrgFile, StepNum, DbIndex, sDbVer, bPrepocet);
  }
  bool CheckStructure(const std::string& TrgFile, int DbIndex) override {
    // Hands over no controls: the driver's checks come before its first DoUpgrade, so upgrader_
    // has not received them yet.
    return upgrader_.CheckStructure(TrgFile, DbIndex);
  }
  std::string ErrorLog() const override { return upgrader_.ErrorLog(); }

 private:
  dbupgrade::clsUpg upgrader_;
};

}  // namespace

std::unique_ptr<Upgrader> ProductionSteps::NewUpgrader() {
  // The driver calls this once per run, so the checks and all three steps go through one clsUpg,
  // and the log read after a failure is that object's.
  return std::make_unique<ProductionUpgrader>(state_, env_, shell_, engine_);
}

}  // namespace halv::app
