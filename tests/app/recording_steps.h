/*
 * Replaces the real work of the upgrade in the driver tests: a step turns its name and arguments
 * into one text, hands it to StepsScript::Call, and only then changes UpgradeState or returns its
 * scripted answer. A test fills the script before the run and reads the record after it.
 * RecordingSteps and the upgrader it creates refer to the same StepsScript, so their calls land in
 * one list in the order they were made. A scripted failure is thrown from Call, so the failing
 * step leaves the state as it was.
 */
#pragma once

// Steps that record the driver's calls and answer from a script, with an upgrader that does the
// same per database step. The script and the record outlive the steps, which the driver owns.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/upgrade_steps.h"
#include "platform/error.h"
#include "util/upgrade_state.h"

namespace halv::app {

struct StepsScript {
  // --- the script ---
  std::string target_dir = "C:\\KORVEN\\Halvora\\";
  std::vector<DbListEntry> databases;
  bool extracted = true;
  bool manifest_result = true;
  int manifest_not_copied = 0;
  std::string failing_call;  // calls that start with this raise an error
  // Answers of clsUpg.DoUpgrade by (file, step); missing ones are true.
  std::map<std::pair<std::string, int>, bool> answers;
  std::string error_log = "Upgrade databázy: chyba\r\n";
  std::set<std::string> conflicts;  // files whose clsUpg.CheckStructure answers false
  bool no_upgrader = false;         // NewUpgrader gives nothing (its failing_call raises instead)

  // --- the record ---
  std::vector<std::string> calls;
  // Not owned; the label has to be alive whenever DoUpgrade is called.
  const ui::Label* description = nullptr;  // recorded at each clsUpg.DoUpgrade call when set
  std::vector<std::string> descriptions;

  // Records first and throws second, so a failing call is still found in the list. The match is by
  // prefix, and the test for an empty failing_call is needed because an empty prefix would match
  // every call.
  void Call(const std::string& what) {
    calls.push_back(what);
    if (!failing_call.empty() && what.rfind(failing_call, 0) == 0)
      throw Error(kErrFileNotFound, "zlyhalo " + what);
  }
};

class RecordingUpgrader : public Upgrader {
 public:
  explicit RecordingUpgrader(StepsScript& script) : script_(script) {}
  bool DoUpgrade(const std::string& file, int step, int index, const std::string& version, bool&) override {
    // Taken before Call, so the caption is kept even when this very call raises.
    if (script_.description != nullptr)
      script_.descriptions.push_back(script_.description->caption);
    script_.Call("clsUpg.DoUpgrade(" + file + "," + std::to_string(step) + "," + std::to_string(index) + "," +
                 version + "," + (DescLabel == nullptr ? "no label" : "label") + ")");
    // Looked up with find, so that asking for an unscripted step gives true and adds no entry to
    // the map.
    auto it = script_.answers.find({file, step});
    return it == script_.answers.end() || it->second;
  }
  bool CheckStructure(const std::string& file, int index) override {
    script_.Call("clsUpg.CheckStructure(" + file + "," + std::to_string(index) + ")");
    return script_.conflicts.count(file) == 0;
  }
  std::string ErrorLog() const override { return script_.error_log; }

 private:
  StepsScript& script_;
};

class RecordingSteps : public UpgradeSteps {
 public:
  RecordingSteps(UpgradeState& state, StepsScript& script) : state_(state), s_(script) {}

  void FindInstallFolder(bool use) override {
    s_.Call("FindInstallFolder(" + std::string(use ? "true" : "false") + ")");
    state_.gsTargetDir = s_.target_dir;
  }
  void BuildDbList() override {
    s_.Call("BuildDbList");
    state_.gDbList = s_.databases;
  }
  void PrepareSourceFolder() override {
    s_.Call("PrepareSourceFolder");
    // Left without the closing backslash; the ExtractPayload record shows the folder as the driver
    // holds it at that moment.
    state_.gsSourceDir = s_.target_dir + "Temp\\Upg";
  }
  void DeleteMatchingFiles(const std::string& folder, const std::string& pattern, bool matching) override {
    s_.Call("DeleteMatchingFiles(" + folder + "," + pattern + "," + (matching ? "true" : "false") + ")");
  }
  bool ExtractPayload() override {
    s_.Call("ExtractPayload(" + state_.gsSourceDir + ")");
    return s_.extracted;
  }
  bool CopyUpgradeFiles(const std::string& mode, const std::string& pattern, const std::string& keep,
                        bool quiet, int& not_copied) override {
    s_.Call("CopyUpgradeFiles(" + mode + "," + pattern + "," + keep + "," + (quiet ? "true" : "false") + ")");
    // Only the pass with an empty mode reports files not copied. The others write 0, so the
    // caller's variable is set on each normal return.
    not_copied = mode.empty() ? s_.manifest_not_copied : 0;
    return s_.manifest_result;
  }
  void SaveCommunicatorFiles() override { s_.Call("SaveCommunicatorFiles"); }
  void DeleteOldLibs() override { s_.Call("DeleteOldLibs"); }
  void CopyUpgraderToData(const std::string& folder) override {
    s_.Call("CopyUpgraderToData(" + folder + ")");
  }
  void CopyHalvDir() override { s_.Call("CopyHalvDir"); }
  void RestoreCommunicatorFiles() override { s_.Call("RestoreCommunicatorFiles"); }
  void StampVersions() override { s_.Call("StampVersions"); }
  void CleanSourceFolder() override { s_.Call("CleanSourceFolder"); }
  // The call is recorded before no_upgrader is read, so with both scripted the raised error wins
  // over the null answer.
  std::unique_ptr<Upgrader> NewUpgrader() override {
    s_.Call("NewUpgrader");
    return s_.no_upgrader ? nullptr : std::make_unique<RecordingUpgrader>(s_);
  }

 private:
  UpgradeState& state_;
  StepsScript& s_;
};

}  // namespace halv::app
