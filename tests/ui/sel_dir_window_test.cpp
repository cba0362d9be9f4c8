#include "ui/sel_dir_window.h"

#include <gtest/gtest.h>

#include "support/scripted_shell.h"

namespace halv::ui {
namespace {

using std::chrono::milliseconds;

class SelDirWindowTest : public ::testing::Test {
 protected:
  void Show() {
    w_.Form_Load();
    w_.visible = true;
    w_.Form_Activate();
  }
  void Ticks(int n) { shell_.AdvanceTime(milliseconds(200 * n)); }

  testing::ScriptedShell shell_;
  SelDirWindow w_{shell_};
};

TEST_F(SelDirWindowTest, CountsDownInHalfEvenSecondsAndContinuesOnThe51stTick) {
  Show();
  EXPECT_EQ(w_.Action, -1);
  struct Step {
    int ticks;  // since activation
    const char* label;
    std::string tag;
  } steps[] = {{1, "10 s", "2"},  {3, "9 s", "6"},   {37, "3 s", "74"},
               {47, "1 s", "94"}, {48, "0 s", "96"}, {50, "0 s", "100"}};
  int done = 0;
  for (const Step& s : steps) {
    Ticks(s.ticks - done);
    done = s.ticks;
    EXPECT_EQ(w_.lblRemain.caption, s.label) << s.ticks;
    EXPECT_EQ(w_.Picture1.tag, s.tag) << s.ticks;
    EXPECT_TRUE(w_.visible);
  }
  EXPECT_EQ(w_.Action, -1);
  Ticks(1);
  EXPECT_FALSE(w_.visible);
  EXPECT_EQ(w_.Action, 1);
  EXPECT_FALSE(w_.TimerRunning());
  EXPECT_TRUE(shell_.boxes.empty());
}

TEST_F(SelDirWindowTest, BrowsingPausesAndResumesWithTheRemainingTime) {
  for (bool chosen : {true, false}) {
    SelDirWindow w(shell_);
    w.Form_Load();
    w.Form_Activate();
    int remaining_while_browsing = -1;
    w.on_browse = [&] {
      remaining_while_browsing = w.RemainingMs();
      Ticks(20);  // the user takes four seconds in the browser: the countdown does not move
      return chosen;
    };
    Ticks(15);
    const int beeps = shell_.beeps;
    w.cmdBrowse_Click();
    EXPECT_EQ(remaining_while_browsing, 7000);
    EXPECT_EQ(w.RemainingMs(), 7000);
    EXPECT_TRUE(w.TimerRunning());
    EXPECT_EQ(shell_.beeps - beeps, chosen ? 0 : 1);
    Ticks(36);
    EXPECT_EQ(w.Action, 1);  // the time-out goes on with the folder shown
  }
}

TEST_F(SelDirWindowTest, CancelAsksAndNoLeavesTheCountdownStopped) {
  Show();
  Ticks(5);
  shell_.answers = {Answer::kNo};
  w_.cmdCancel_Click();
  ASSERT_EQ(shell_.boxes.size(), 1u);
  EXPECT_EQ(shell_.boxes[0].text, "(Potrebné zmeny doteraz neprebehli...)\r\nChcete naozaj ukončiť upgrade?");
  EXPECT_EQ(shell_.boxes[0].title, "Zrušiť upgrade?");
  EXPECT_EQ(shell_.boxes[0].icon, Icon::kExclamation);
  EXPECT_EQ(shell_.boxes[0].buttons, Buttons::kYesNo);
  Ticks(100);
  EXPECT_TRUE(w_.visible);
  EXPECT_EQ(w_.RemainingMs(), 9000);
  shell_.answers = {Answer::kYes};
  w_.cmdCancel_Click();
  EXPECT_FALSE(w_.visible);
  EXPECT_EQ(w_.Action, -1);
}

TEST_F(SelDirWindowTest, KeysAndCloseBoxDependOnTheVariant) {
  struct Case {
    bool countdown_only;
    int key, shift;
    bool swallowed;
  } cases[] = {{false, 13, 0, false}, {false, 27, 0, false},         {true, 13, 0, true},
               {true, 27, 0, true},   {true, 13, kShiftMask, false}, {true, 'A', 0, false}};
  for (const Case& c : cases) {
    SelDirWindow w(shell_);
    w.Form_Load();
    w.frame2_visible = !c.countdown_only;
    w.Form_Activate();
    EXPECT_EQ(w.Form_KeyDown(c.key, c.shift), c.swallowed);
    EXPECT_EQ(w.Action, c.swallowed ? 1 : -1);
  }
  // The close box: the cancel question with the choice part, straight on without it.
  shell_.answers = {Answer::kNo};
  Show();
  EXPECT_TRUE(w_.Form_QueryUnload(kUnloadFromControlMenu));
  EXPECT_EQ(shell_.boxes.size(), 1u);
  EXPECT_TRUE(w_.visible);
  w_.frame2_visible = false;
  EXPECT_TRUE(w_.Form_QueryUnload(kUnloadFromControlMenu));
  EXPECT_EQ(w_.Action, 1);
  EXPECT_FALSE(w_.visible);
  EXPECT_FALSE(w_.Form_QueryUnload(1));  // other reasons go ahead
}

TEST_F(SelDirWindowTest, CarriesTheTextsOfTheWindow) {
  EXPECT_EQ(w_.caption, "Halvora - Upgrade");
  EXPECT_EQ(
      w_.Label1.caption,
      "Ak máte Halvoru nainštalovanú v inom ako implicitnom adresári (t.j. C:\\ KORVEN\\ Halvora),\r\n"
      "musíte teraz nájsť adresár s programom Halvora. Kliknite na žltú ikonku a vyberte adresár. Upgrade "
      "potom vykoná potrebné úpravy.\r\n"
      "Ak používate implicitný adresár, stlačte <Enter>, kliknite na \"OK\", alebo počkajte na automatické "
      "pokračovanie.");
  EXPECT_EQ(w_.Label3.caption, "Čas do automatického pokračovania upgradu:");
  EXPECT_EQ(w_.lblRemain.caption, "10 s");
  EXPECT_EQ(w_.cmdOK.caption, "O K");
  EXPECT_EQ(w_.cmdCancel.caption, "Storno");
}

}  // namespace
}  // namespace halv::ui
