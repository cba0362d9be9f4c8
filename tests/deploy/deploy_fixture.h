#pragma once

// A Halvora installation in a temporary Windows namespace, for the file deployment's tests: the
// installation at C:\KORVEN\Halvora with its payload folder Temp\Upg, a shell that records what
// the progress window showed at each event pump, and the upgrade's state pointing at both.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/scripted_shell.h"
#include "support/temp_root.h"
#include "ui/background_window.h"
#include "util/upgrade_state.h"

namespace halv::deploy {

inline constexpr const char* kTarget = "C:\\KORVEN\\Halvora\\";
inline constexpr const char* kSource = "C:\\KORVEN\\Halvora\\Temp\\Upg\\";
// The same folders below drive C, as host paths are written.
inline constexpr const char* kInstall = "KORVEN/Halvora/";
inline constexpr const char* kPayload = "KORVEN/Halvora/Temp/Upg/";

// What the progress window showed at one event pump: the step description and the text of the
// progress bar (both of its labels, when the bar's end splits the text).
struct Frame {
  std::string step;
  std::string bar;
  bool operator==(const Frame&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Frame& frame);

class RecordingShell : public testing::ScriptedShell {
 public:
  explicit RecordingShell(const ui::BackgroundWindow& window) : window_(window) {}
  std::vector<Frame> frames;
  void DoEvents() override;

 private:
  const ui::BackgroundWindow& window_;
};

class DeployTest : public ::testing::Test {
 protected:
  // The test runs in drive C, so that a path without a drive ("\\x") stays in the namespace.
  DeployTest();
  ~DeployTest() override;
  // An empty installation again: drive C holds only the payload folder, no box or frame is
  // recorded, the window and the state are new.
  void Reset();

  // Host files and folders below drive C ("KORVEN/Halvora/Data/x.ini").
  std::filesystem::path C(const std::string& below_c) const { return root.DriveC() / below_c; }
  void Put(const std::string& below_c, const std::string& bytes) { root.Put("drive_c/" + below_c, bytes); }
  void MakeFolder(const std::string& below_c) { std::filesystem::create_directories(C(below_c)); }
  void MakeReadOnly(const std::string& below_c);
  bool IsReadOnly(const std::string& below_c) const;
  // Everything below a folder of drive C: relative path ("/" between components, folders ending
  // in "/") → contents ("" for folders).
  std::map<std::string, std::string> Tree(const std::string& below_c) const;
  // The texts of the message boxes shown so far.
  std::vector<std::string> BoxTexts() const;
  // The upgrade log's text.
  std::string Log() const;

  testing::TempRoot root;
  std::filesystem::path previous_folder_ = std::filesystem::current_path();
  ui::BackgroundWindow window;
  RecordingShell shell{window};
  UpgradeState state;
};

}  // namespace halv::deploy
