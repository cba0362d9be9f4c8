#include "install/find_install_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scripted_shell.h"
#include "support/temp_root.h"
#include "util/end_program.h"

namespace halv::install {
namespace {

constexpr const char* kFailed = "Upgrade bol neúspešný a treba ho zopakovať.";

// A temporary machine with drive D:, the globals and the scripted user of one search.
struct Discovery {
  Discovery() {
    std::filesystem::create_directories(root_.Root() / "dosdevices");
    std::filesystem::create_directories(root_.Root() / "d_disk");
    std::filesystem::create_symlink(root_.Root() / "d_disk", root_.Root() / "dosdevices" / "d:");
  }
  // An installation: the program, and the data folder when `with_data`.
  void Install(const std::string& host_folder, bool with_program = true, bool with_data = true) {
    if (with_program)
      root_.Put(host_folder + "/HALVORA.EXE", "exe");
    if (with_data)
      root_.Put(host_folder + "/Data/halvdta.mdb", "db");
    if (!with_program && !with_data)
      std::filesystem::create_directories(root_.Root() / host_folder);
  }
  // Runs the search; the exit code when the program ended, -1 when it returned.
  int Find(bool use_command_folder = true) {
    try {
      FindInstallFolder(use_command_folder, state_, root_.Env(), shell_, owner_);
      return -1;
    } catch (const util::ProgramEnd& end) {
      return end.exit_code;
    }
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& b : shell_.boxes)
      texts.push_back(b.text);
    return texts;
  }

  testing::TempRoot root_;
  testing::ScriptedShell shell_;
  UpgradeState state_;
  ui::BackgroundWindow owner_;
  std::string proposed_;  // lblDir.tag when the window showed
};

class FindInstallFolderTest : public ::testing::Test, public Discovery {};

TEST_F(FindInstallFolderTest, ProposesTheFirstCandidateWithTheProgram) {
  struct Case {
    const char* what;
    std::string command_folder;
    std::vector<std::string> installed;  // host folders with Halvora.exe (no data folder)
    std::string proposed;
  } cases[] = {
      {"command folder first", "D:\\Iná\\", {"d_disk/Iná", "drive_c/KORVEN/Halvora"}, "D:\\Iná\\"},
      {"command folder without the program",
       "D:\\Iná\\",
       {"drive_c/KORVEN/Halvora"},
       "C:\\KORVEN\\Halvora\\"},
      {"only Program Files", "", {"drive_c/Program Files/Halvora"}, "C:\\Program Files\\Halvora\\"},
  };
  for (const Case& c : cases) {
    Discovery t;
    t.state_.gsCmdDir = c.command_folder;
    if (!c.command_folder.empty())
      std::filesystem::create_directories(t.root_.Root() / "d_disk/Iná");
    for (const std::string& f : c.installed)
      t.Install(f, true, false);
    t.owner_.caption = "Upgrade Halvora verzia 3.0.6";
    t.shell_.on_modal = [&](ui::SelDirWindow& w) {
      t.proposed_ = w.lblDir.tag;
      EXPECT_EQ(w.caption, "Upgrade Halvora verzia 3.0.6");
      EXPECT_EQ(w.lblDir.caption, DisplayForm(c.proposed));
      EXPECT_TRUE(w.frame2_visible);
      w.cmdOK_Click();
    };
    EXPECT_EQ(t.Find(), -1) << c.what;
    EXPECT_EQ(t.proposed_, c.proposed) << c.what;
    EXPECT_EQ(t.state_.gsTargetDir, c.proposed) << c.what;  // accepted without a look at its data
  }
}

TEST_F(FindInstallFolderTest, BrowsedFolderMustHoldProgramAndData) {
  Install("d_disk/Bez programu", false, true);
  Install("d_disk/Bez dát", true, false);
  Install("d_disk/Apps/Halvora");
  shell_.folders = {"D:\\Bez programu", "D:\\Bez dát\\", "D:\\Apps\\Halvora"};
  EXPECT_EQ(Find(), -1);
  EXPECT_EQ(state_.gsTargetDir, "D:\\Apps\\Halvora\\");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Zadaný adresár neobsahuje program Halvora!",
                                                  "Zadaný adresár neobsahuje podadresár s dátami!"}));
  EXPECT_EQ(shell_.browse_titles.front(), "Nájdite adresár s programom Halvora:");
  EXPECT_EQ(shell_.boxes[0].icon, ui::Icon::kCritical);
}

TEST_F(FindInstallFolderTest, CancelEndsTheProgramWithoutAnUpgrade) {
  struct Case {
    const char* what;
    bool installed;
  } cases[] = {{"browser cancelled", false}, {"window cancelled", true}};
  for (const Case& c : cases) {
    Discovery t;
    if (c.installed)
      t.Install("drive_c/KORVEN/Halvora");
    t.shell_.answers = {ui::Answer::kYes};
    t.shell_.on_modal = [](ui::SelDirWindow& w) { w.cmdCancel_Click(); };
    EXPECT_EQ(t.Find(), util::kExitNotDone) << c.what;
    EXPECT_EQ(t.BoxTexts().back(), kFailed) << c.what;
    EXPECT_EQ(t.state_.gsTargetDir, "") << c.what;
  }
}

TEST_F(FindInstallFolderTest, CountdownOnlyWindowContinuesWithTheFoundFolderWhateverTheKey) {
  Install("drive_c/KORVEN/Halvora");
  state_.gsRunMode = "XD";
  shell_.on_modal = [](ui::SelDirWindow& w) {
    EXPECT_FALSE(w.frame2_visible);
    EXPECT_EQ(w.Frame1.top, 0);
    EXPECT_EQ(w.rect.height, 735 + 550);
    EXPECT_TRUE(w.Form_KeyDown(27, 0));
  };
  EXPECT_EQ(Find(), -1);
  EXPECT_EQ(state_.gsTargetDir, "C:\\KORVEN\\Halvora\\");
}

TEST_F(FindInstallFolderTest, BrowseButtonKeepsTheProposalOnCancelAndTakesAValidFolder) {
  Install("drive_c/KORVEN/Halvora");
  Install("d_disk/Apps/Halvora");
  Install("d_disk/Prázdny", false, false);
  shell_.folders = {"", "D:\\Prázdny", "D:\\Apps\\Halvora"};
  shell_.on_modal = [&](ui::SelDirWindow& w) {
    w.cmdBrowse_Click();  // cancelled: a beep, the proposal stays
    EXPECT_EQ(w.lblDir.tag, "C:\\KORVEN\\Halvora\\");
    w.cmdBrowse_Click();  // an empty folder first, then a good one
    EXPECT_EQ(w.lblDir.caption, "D:\\ Apps\\ Halvora\\ ");
    shell_.AdvanceTime(std::chrono::seconds(11));  // the time-out goes on with the new folder
  };
  EXPECT_EQ(Find(), -1);
  EXPECT_EQ(shell_.beeps, 1);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Zadaný adresár neobsahuje potrebné súbory!"}));
  EXPECT_EQ(state_.gsTargetDir, "D:\\Apps\\Halvora\\");
}

TEST(DisplayFormTest, BreaksPathsAfterEveryBackslashButTheNetworkPrefix) {
  EXPECT_EQ(DisplayForm("C:\\KORVEN\\Halvora\\"), "C:\\ KORVEN\\ Halvora\\ ");
  EXPECT_EQ(DisplayForm("\\\\srv\\apps\\Halvora\\"), "\\\\srv\\ apps\\ Halvora\\ ");
}

}  // namespace
}  // namespace halv::install
