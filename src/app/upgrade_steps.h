#pragma once

// The operations of installation discovery, file deployment and the database upgrade that the
// driver calls, by their names. The driver is written against this seam; the production steps
// reach the real modules, and tests record the calls.

#include <memory>
#include <string>

#include "ui/controls.h"

namespace halv::app {

// clsUpg as the driver uses it: one database step on one database, errors gathered in ErrorLog.
class Upgrader {
 public:
  virtual ~Upgrader() = default;

  ui::PictureBox* ProgBar = nullptr;
  ui::Label* InfoLabel1 = nullptr;
  ui::Label* InfoLabel2 = nullptr;
  ui::Label* DescLabel = nullptr;

  // True when the step succeeded; on false, ErrorLog holds the reasons.
  virtual bool DoUpgrade(const std::string& TrgFile, int StepNum, int DbIndex, const std::string& sDbVer,
                         bool& bPrepocet) = 0;
  // Before the first database is migrated: whether the database fits its template's structure.
  // On false the conflict has been shown and ErrorLog holds it, with those of the databases
  // checked before it.
  virtual bool CheckStructure(const std::string& TrgFile, int DbIndex) = 0;
  virtual std::string ErrorLog() const = 0;
};

class UpgradeSteps {
 public:
  virtual ~UpgradeSteps() = default;

  virtual void FindInstallFolder(bool use_command_line_folder) = 0;
  virtual void BuildDbList() = 0;
  virtual void PrepareSourceFolder() = 0;
  virtual void DeleteMatchingFiles(const std::string& folder, const std::string& pattern,
                                   bool delete_matching) = 0;
  // True when gsSourceDir holds this run's payload, unpacked whole; otherwise the reason has been
  // shown and nothing of the installation has changed.
  virtual bool ExtractPayload() = 0;
  // True when the pass ran to its end; `not_copied` counts its entries that failed.
  virtual bool CopyUpgradeFiles(const std::string& mode, const std::string& pattern,
                                const std::string& keep_list, bool quiet, int& not_copied) = 0;
  // Raises when the communicator files cannot be set aside and checked.
  virtual void SaveCommunicatorFiles() = 0;
  virtual void DeleteOldLibs() = 0;
  virtual void CopyUpgraderToData(const std::string& folder) = 0;
  virtual void CopyHalvDir() = 0;
  virtual void RestoreCommunicatorFiles() = 0;
  virtual void StampVersions() = 0;
  virtual void CleanSourceFolder() = 0;
  virtual std::unique_ptr<Upgrader> NewUpgrader() = 0;
};

}  // namespace halv::app
