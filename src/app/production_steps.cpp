#include "app/production_steps.h"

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
  NotInThisBuild("PrepareSourceFolder");
}
void ProductionSteps::DeleteMatchingFiles(const std::string&, const std::string&, bool) {
  NotInThisBuild("DeleteMatchingFiles");
}
void ProductionSteps::ExtractPayload() {
  NotInThisBuild("ExtractPayload");
}
bool ProductionSteps::CopyUpgradeFiles(const std::string&, const std::string&, const std::string&, bool) {
  NotInThisBuild("CopyUpgradeFiles");
}
void ProductionSteps::SaveCommunicatorFiles() {
  NotInThisBuild("SaveCommunicatorFiles");
}
void ProductionSteps::DeleteOldLibs() {
  NotInThisBuild("DeleteOldLibs");
}
void ProductionSteps::CopyUpgraderToData(const std::string&) {
  NotInThisBuild("CopyUpgraderToData");
}
void ProductionSteps::CopyHalvDir() {
  NotInThisBuild("CopyHalvDir");
}
void ProductionSteps::RestoreCommunicatorFiles() {
  NotInThisBuild("RestoreCommunicatorFiles");
}
void ProductionSteps::StampVersions() {
  install::StampVersions(state_, shell_, window_, engine_);
}
void ProductionSteps::CleanSourceFolder() {
  NotInThisBuild("CleanSourceFolder");
}
std::unique_ptr<Upgrader> ProductionSteps::NewUpgrader() {
  NotInThisBuild("clsUpg");
}

}  // namespace halv::app
