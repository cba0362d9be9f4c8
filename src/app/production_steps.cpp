#include "app/production_steps.h"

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
#include "platform/error.h"

namespace halv::app {
namespace {

[[noreturn]] void NotInThisBuild(const std::string& name) {
  throw Error(kErrInternal, name + ": táto časť upgradu ešte nie je súčasťou programu.");
}

}  // namespace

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
  deploy::DeleteMatchingFiles(env_, folder, pattern, !delete_matching);
}
void ProductionSteps::ExtractPayload() {
  deploy::ExtractPayload(state_, env_, shell_);
}
bool ProductionSteps::CopyUpgradeFiles(const std::string& mode, const std::string& pattern,
                                       const std::string& keep_list, bool quiet) {
  return deploy::CopyUpgradeFiles(mode, pattern, keep_list, quiet, state_, env_, shell_, window_);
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
  install::StampVersions(state_, shell_, window_, engine_);
}
void ProductionSteps::CleanSourceFolder() {
  deploy::CleanSourceFolder(state_, env_);
}
std::unique_ptr<Upgrader> ProductionSteps::NewUpgrader() {
  NotInThisBuild("clsUpg");
}

}  // namespace halv::app
