#include "deploy/deploy_fixture.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/text.h"

namespace halv::deploy {
namespace fs = std::filesystem;

std::ostream& operator<<(std::ostream& out, const Frame& frame) {
  return out << "{\"" << frame.step << "\", \"" << frame.bar << "\"}";
}

void RecordingShell::DoEvents() {
  ScriptedShell::DoEvents();
  std::string bar = window_.lblStep1.caption;
  if (window_.lblStep2.visible)
    bar += window_.lblStep2.caption;
  frames.push_back({window_.fraStep.caption, bar});
}

DeployTest::DeployTest() {
  Reset();
  fs::current_path(root.DriveC());
}

DeployTest::~DeployTest() {
  fs::current_path(previous_folder_);
}

void DeployTest::Reset() {
  // drive C itself stays: it is the current folder.
  for (const auto& entry : fs::directory_iterator(root.DriveC()))
    fs::remove_all(entry.path());
  MakeFolder(kPayload);
  shell.boxes.clear();
  shell.frames.clear();
  window = ui::BackgroundWindow();
  state = UpgradeState();
  state.gsTargetDir = kTarget;
  state.gsSourceDir = kSource;
}

std::string DeployTest::Log() const {
  return text::DecodeCp1250(root.Get("drive_c/Upg.log"));
}

void DeployTest::MakeReadOnly(const std::string& below_c) {
  fs::permissions(C(below_c), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

bool DeployTest::IsReadOnly(const std::string& below_c) const {
  return (fs::status(C(below_c)).permissions() & fs::perms::owner_write) == fs::perms::none;
}

std::map<std::string, std::string> DeployTest::Tree(const std::string& below_c) const {
  std::map<std::string, std::string> tree;
  const fs::path folder = C(below_c);
  if (!fs::exists(folder))
    return tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).generic_string();
    if (entry.is_directory()) {
      tree[name + "/"] = "";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      tree[name] = bytes.str();
    }
  }
  return tree;
}

std::vector<std::string> DeployTest::BoxTexts() const {
  std::vector<std::string> texts;
  for (const testing::ScriptedShell::Box& box : shell.boxes) {
    EXPECT_EQ(box.title, ui::kProgramTitle);
    EXPECT_EQ(box.buttons, ui::Buttons::kOkOnly);
    EXPECT_EQ(box.icon, ui::Icon::kCritical);
    texts.push_back(box.text);
  }
  return texts;
}

}  // namespace halv::deploy
