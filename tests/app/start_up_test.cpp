// The start of the program as a user or an installer meets it: command line, run mode, the
// question or refusal shown, the payload check and the exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "app/main_program.h"
#include "support/scripted_shell.h"
#include "support/temp_root.h"
#include "util/end_program.h"

namespace halv::app {
namespace {

using ui::Answer;
using ui::Buttons;
using ui::Icon;

constexpr const char* kHalvoraQuestion = "Chcete upgradovať Halvoru na verziu 3.0.6?";
constexpr const char* kDbQuestion = "Chcete upgradovať databázy na verziu 3.0.6?";
constexpr const char* kRefusal = "Program nemožno spustiť týmto spôsobom!";
constexpr const char* kNoPayload = "Neexistuje zdrojový súbor upgradu!";

// The upgrade program started from C:\HalvUpg, where the payload may lie.
class StartedFrom : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  std::string OwnFolder() override { return "C:\\HalvUpg"; }
};

struct Case {
  const char* what;
  std::string arguments;
  std::vector<Answer> answers;
  std::string mode;    // after the judgement
  std::string folder;  // gsCmdDir
  bool linked;
  std::string box;  // the text of the one box shown, "" for none
  int exit_code;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

class StartUpTest : public ::testing::TestWithParam<Case> {
 protected:
  StartUpTest() : env_(root_.Env()) {
    root_.Put("drive_c/HalvUpg/HalvXUpg.exe", "payload");
    root_.Put("drive_c/KORVEN/Halvora/Halvora.ini", "[Database]\r\n");
    root_.Put("drive_c/Iná Inštalácia/Halvora.ini", "");
  }
  testing::TempRoot root_;
  StartedFrom env_;
  testing::ScriptedShell shell_;
};

TEST_P(StartUpTest, JudgesTheCommandLine) {
  const Case& c = GetParam();
  shell_.answers.assign(c.answers.begin(), c.answers.end());
  UpgradeState state;
  EXPECT_EQ(RunMain(state, env_, shell_, c.arguments), c.exit_code);
  EXPECT_EQ(state.gsRunMode, c.mode);
  EXPECT_EQ(state.gsCmdDir, c.folder);
  EXPECT_EQ(state.gbUpdateLinked, c.linked);
  EXPECT_EQ(shell_.unanswered, 0);
  if (c.box.empty()) {
    EXPECT_TRUE(shell_.boxes.empty());
    return;
  }
  ASSERT_EQ(shell_.boxes.size(), 1u);
  const auto& box = shell_.boxes[0];
  EXPECT_EQ(box.text, c.box);
  if (c.box == kRefusal) {
    EXPECT_EQ(box.title, "Upgrade Halvora");
    EXPECT_EQ(box.icon, Icon::kCritical);
    EXPECT_EQ(box.buttons, Buttons::kOkOnly);
  } else {
    EXPECT_EQ(box.title, "Halv Upgrade");
    EXPECT_EQ(box.icon, Icon::kQuestion);
    EXPECT_EQ(box.buttons, Buttons::kYesNo);
  }
}

constexpr int kNotDone = util::kExitNotDone;
const Answer kYes = Answer::kYes;
const Answer kNo = Answer::kNo;

INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpTest,
    ::testing::Values(
        Case{"no arguments", "", {kYes}, "DF", "", false, kHalvoraQuestion, kNotDone},
        Case{"no to the question", "", {kNo}, "DF", "", false, kHalvoraQuestion, kNotDone},
        Case{"silent", "/silent", {kYes}, "DF", "", false, kHalvoraQuestion, kNotDone},
        Case{"silent in capitals", "/SILENT", {kYes}, "DF", "", false, kHalvoraQuestion, kNotDone},
        Case{"silent in mixed case", "/SiLeNt", {kYes}, "DF", "", false, kHalvoraQuestion, kNotDone},
        Case{"A asks nothing", "/A", {}, "A", "", false, "", kNotDone},
        Case{"X alone is refused", "/X", {}, "X", "", false, kRefusal, kNotDone},
        Case{"X with D asks nothing", "/X /D", {}, "XD", "", false, "", kNotDone},
        Case{"D asks the database question", "/D", {kYes}, "D", "", false, kDbQuestion, kNotDone},
        Case{
            "D and F ask the Halvora question", "/D /F", {kYes}, "DF", "", false, kHalvoraQuestion, kNotDone},
        Case{"F alone", "/f", {kYes}, "F", "", false, kHalvoraQuestion, kNotDone},
        Case{"Q alone", "/Q", {kYes}, "DF", "", true, kHalvoraQuestion, kNotDone},
        Case{"quick sets the flag only", "/A /quick", {}, "A", "", true, "", kNotDone},
        Case{"folder with trailing backslash",
             "/A /dir=C:\\KORVEN\\Halvora\\",
             {},
             "A",
             "C:\\KORVEN\\Halvora\\",
             false,
             "",
             kNotDone},
        Case{"folder in quotes",
             "/A /dir=\"C:\\KORVEN\\Halvora\"",
             {},
             "A",
             "C:\\KORVEN\\Halvora\\",
             false,
             "",
             kNotDone},
        Case{"DIR= in capitals keeps the value's case",
             "/A /DIR=c:\\korven\\HALVORA",
             {},
             "A",
             "c:\\korven\\HALVORA\\",
             false,
             "",
             kNotDone},
        Case{"folder with blanks and accents",
             "/A /dir=\"C:\\Iná Inštalácia\"",
             {},
             "A",
             "C:\\Iná Inštalácia\\",
             false,
             "",
             kNotDone},
        Case{"empty folder switch adds D", "/dir=", {kYes}, "D", "", false, kDbQuestion, kNotDone},
        Case{"missing folder is dropped", "/A /dir=C:\\Nie", {}, "A", "", false, "", kNotDone},
        Case{"a later missing folder overrides",
             "/A /dir=C:\\KORVEN\\Halvora /dir=C:\\Nie",
             {},
             "A",
             "",
             false,
             "",
             kNotDone},
        Case{"bare word", "abc", {}, "A", "", false, "", kNotDone},
        Case{"only first letters count", "/Delta /Fox", {kYes}, "DF", "", false, kHalvoraQuestion, kNotDone},
        Case{"switches without blanks", "/A/F", {}, "AF", "", false, "", kNotDone},
        Case{"letters are upper-cased", "/ä /d", {kYes}, "ÄD", "", false, kDbQuestion, kNotDone},
        Case{"unknown letters only are refused", "/Z /Y", {}, "ZY", "", false, kRefusal, kNotDone}));

TEST(PayloadCheckTest, MissingPayloadEndsTheProgramWithItsMessage) {
  testing::TempRoot root;
  StartedFrom env(root.Env());
  testing::ScriptedShell shell;
  EXPECT_EQ(Main(env, shell, "/A"), util::kExitNotDone);
  ASSERT_EQ(shell.boxes.size(), 1u);
  EXPECT_EQ(shell.boxes[0].text, kNoPayload);
  EXPECT_EQ(shell.boxes[0].title, "Upgrade nemožno uskutočniť");
  EXPECT_EQ(shell.boxes[0].icon, Icon::kCritical);
}

TEST(PayloadCheckTest, PayloadIsLookedForInTheProgramsOwnFolder) {
  testing::TempRoot root;
  root.Put("drive_c/HalvUpg/halvxupg.EXE", "payload");
  root.Put("drive_c/Iné/HalvXUpg.exe", "payload");
  StartedFrom env(root.Env());
  testing::ScriptedShell shell;
  EXPECT_EQ(Main(env, shell, "/A"), util::kExitNotDone);
  EXPECT_TRUE(shell.boxes.empty());
  ASSERT_NE(shell.shown, nullptr);
  EXPECT_EQ(shell.shown->caption, "Upgrade Halvora");
}

TEST(StartUpKeysTest, EscEndsTheProgramOnlyAfterTheFirstActivation) {
  testing::TempRoot root;
  root.Put("drive_c/HalvUpg/HalvXUpg.exe", "payload");
  StartedFrom env(root.Env());
  for (bool activated : {false, true}) {
    testing::ScriptedShell shell;
    shell.activate_on_show = activated;
    shell.answers = {Answer::kYes};
    // The user presses Esc while the question is up; the program ends at the next event pump.
    shell.on_box = [&](const auto&) { shell.shown->KeyDown(ui::kKeyEscape, 0); };
    Main(env, shell, "/D");
    EXPECT_EQ(shell.EndRequested(), activated);
  }
}

}  // namespace
}  // namespace halv::app
