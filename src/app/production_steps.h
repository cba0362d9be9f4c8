/*
 * Declares the steps that do a real upgrade, behind the interface the driver is written against.
 * One object serves the whole run: it keeps references to the caller's state, environment, shell
 * and window, and owns the database engine that several steps use.
 */
#pragma once

#include "app/upgrade_steps.h"
#include "dao/engine.h"
#include "platform/env.h"
#include "ui/background_window.h"
#include "ui/shell.h"
#include "util/upgrade_state.h"

namespace halv::app {

// The steps of a real run: the installation discovery, the file deployment and the database
// upgrade of the program's modules.
class ProductionSteps final : public UpgradeSteps {
 public:
  ProductionSteps(UpgradeState& state, platform::Env& env, ui::Shell& shell, ui::BackgroundWindow& window)
      : state_(state), env_(env), shell_(shell), window_(window), engine_(env) {}

  void FindInstallFolder(bool use_command_line_folder) override;
  void BuildDbList() override;
  void PrepareSourceFolder() override;
  void DeleteMatchingFiles(const std::string& folder, const std::string& pattern,
                           bool delete_matching) override;
  bool ExtractPayload() override;
  bool CopyUpgradeFiles(const std::string& mode, const std::string& pattern, const std::string& keep_list,
                        bool quiet, int& not_copied) override;
  void SaveCommunicatorFiles() override;
  void DeleteOldLibs() override;
  void CopyUpgraderToData(const std::string& folder) override;
  void CopyHalvDir() override;
  void RestoreCommunicatorFiles() override;
  void StampVersions() override;
  void CleanSourceFolder() override;
  std::unique_ptr<Upgrader> NewUpgrader() override;

 private:
  // These four are borrowed and must outlive this object. RunMain sees to it for the window by
  // creating the steps after the form, so they are destroyed first.
  UpgradeState& state_;
  platform::Env& env_;
  ui::Shell& shell_;
  ui::BackgroundWindow& window_;
  // Shared by BuildDbList, StampVersions and the upgrader from NewUpgrader.
  dao::DBEngine engine_;
};

}  // namespace halv::app
