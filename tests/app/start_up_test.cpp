// The start of the program as a user or an installer meets it: command line, run mode, the
// question or refusal shown, the payload check and the exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "app/main_program.h"
#include "app/recording_steps.h"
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
// Also decides in the test body which title, icon and buttons are expected: a box with this text
// is a refusal, and one with another text is a yes/no question.
constexpr const char* kRefusal = "Program nemožno spustiť týmto spôsobom!";
constexpr const char* kNoPayload = "Neexistuje zdrojový súbor upgradu!";

// The upgrade program started from C:\HalvUpg, where the payload may lie.
class StartedFrom : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  std::string OwnFolder() override { return "C:\\HalvUpg"; }
};

// One command line with the answers the user gives and the state expected afterwards.
struct Case {
  const char* what;
  std::string arguments;
  std::vector<Answer> answers;
  // Never empty in the table, even without a mode switch: no arguments or "/Q" alone give "DF",
  // and the bare word "abc" gives "A".
  std::string mode;    // after the judgement
  std::string folder;  // gsCmdDir
  bool linked;
  std::string box;  // the text of the one box shown, "" for none
  bool accepted;    // the driver went on to the upgrade proper
};

// GoogleTest finds this function by the argument's type, so it has to stay in the namespace of
// Case. With it a failure names the case; without it the parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

// Runs the program with steps that stop the upgrade proper at its first pass.
int RunWith(platform::Env& env, testing::ScriptedShell& shell, const std::string& arguments,
            StepsScript& script, UpgradeState& state) {
  // The false answer ends the run right after the manifest pass, before the database steps. An
  // accepted start therefore ends with kExitFailed, which sets it apart from kExitNotDone for a
  // start that was refused or declined.
  script.manifest_result = false;
  return RunMain(state, env, shell, arguments, [&](UpgradeState& s, ui::BackgroundWindow&) {
    return std::make_unique<RecordingSteps>(s, script);
  });
}

// GoogleTest builds a new fixture for each case, so folders, boxes and answers do not carry over
// from one command line to the next.
class StartUpTest : public ::testing::TestWithParam<Case> {
 protected:
  // Two installations exist for the folder switch, one with a blank and accents in its name.
  // "C:\Nie" is deliberately not created: the cases that name it expect an empty gsCmdDir.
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
  StepsScript script;
  const int code = RunWith(env_, shell_, c.arguments, script, state);
  // The failure code is the good outcome here, because RunWith stops each accepted run on purpose.
  EXPECT_EQ(code, c.accepted ? util::kExitFailed : util::kExitNotDone);
  // The recorded calls confirm the exit code independently: a start that is not accepted must not
  // have reached even the first step.
  EXPECT_EQ(script.calls.empty(), !c.accepted);
  EXPECT_EQ(state.gsRunMode, c.mode);
  EXPECT_EQ(state.gsCmdDir, c.folder);
  EXPECT_EQ(state.gbUpdateLinked, c.linked);
  EXPECT_EQ(shell_.unanswered, 0);
  if (c.box.empty()) {
    EXPECT_TRUE(shell_.boxes.empty());
    return;
  }
  // Stops the test unless there is exactly one box, since the next line takes the first element.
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

const Answer kYes = Answer::kYes;
const Answer kNo = Answer::kNo;

// The letters in the mode decide what is asked. F, alone or with D, asks about Halvora; D without
// F asks about the databases; a mode with A asks nothing. X is refused alone but passes silently
// with D. Only the first letter of a switch counts, so "/Delta /Fox" reads as "DF", while
// "/silent" is a word of its own with the same result. An empty "/dir=" adds D, and so leads to
// the database question, whereas a named folder adds no letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpTest,
    ::testing::Values(
        Case{"no arguments", "", {kYes}, "DF", "", false, kHalvoraQuestion, true},
        Case{"no to the question", "", {kNo}, "DF", "", false, kHalvoraQuestion, false},
        Case{"silent", "/silent", {kYes}, "DF", "", false, kHalvoraQuestion, true},
        Case{"silent in capitals", "/SILENT", {kYes}, "DF", "", false, kHalvoraQuestion, true},
        Case{"silent in mixed case", "/SiLeNt", {kYes}, "DF", "", false, kHalvoraQuestion, true},
        Case{"A asks nothing", "/A", {}, "A", "", false, "", true},
        Case{"X alone is refused", "/X", {}, "X", "", false, kRefusal, false},
        // Its capital is "FI", but a switch is one letter compared as one letter.
        Case{"a ligature is no F", "/\uFB01", {}, "\uFB01", "", false, kRefusal, false},
        Case{"X with D asks nothing", "/X /D", {}, "XD", "", false, "", true},
        Case{"D asks the database question", "/D", {kYes}, "D", "", false, kDbQuestion, true},
        Case{"D and F ask the Halvora question", "/D /F", {kYes}, "DF", "", false, kHalvoraQuestion, true},
        Case{"F alone", "/f", {kYes}, "F", "", false, kHalvoraQuestion, true},
        Case{"Q alone", "/Q", {kYes}, "DF", "", true, kHalvoraQuestion, true},
        Case{"quick sets the flag only", "/A /quick", {}, "A", "", true, "", true},
        Case{"folder with trailing backslash",
             "/A /dir=C:\\KORVEN\\Halvora\\",
             {},
             "A",
             "C:\\KORVEN\\Halvora\\",
             false,
             "",
             true},
        Case{"folder in quotes",
             "/A /dir=\"C:\\KORVEN\\Halvora\"",
             {},
             "A",
             "C:\\KORVEN\\Halvora\\",
             false,
             "",
             true},
        Case{"DIR= in capitals keeps the value's case",
             "/A /DIR=c:\\korven\\HALVORA",
             {},
             "A",
             "c:\\korven\\HALVORA\\",
             false,
             "",
             true},
        Case{"folder with blanks and accents",
             "/A /dir=\"C:\\Iná Inštalácia\"",
             {},
             "A",
             "C:\\Iná Inštalácia\\",
             false,
             "",
             true},
        Case{"empty folder switch adds D", "/dir=", {kYes}, "D", "", false, kDbQuestion, true},
        Case{"missing folder is dropped", "/A /dir=C:\\Nie", {}, "A", "", false, "", true},
        Case{"a later missing folder overrides",
             "/A /dir=C:\\KORVEN\\Halvora /dir=C:\\Nie",
             {},
             "A",
             "",
             false,
             "",
             true},
        Case{"bare word", "abc", {}, "A", "", false, "", true},
        Case{"only first letters count", "/Delta /Fox", {kYes}, "DF", "", false, kHalvoraQuestion, true},
        Case{"switches without blanks", "/A/F", {}, "AF", "", false, "", true},
        Case{"letters are upper-cased", "/ä /d", {kYes}, "ÄD", "", false, kDbQuestion, true},
        Case{"unknown letters only are refused", "/Z /Y", {}, "ZY", "", false, kRefusal, false}));

// The root holds no payload file. Mode A asks no question, so the single box must be the message
// about the payload, and the program ends before a step is called.
TEST(PayloadCheckTest, MissingPayloadEndsTheProgramWithItsMessage) {
  testing::TempRoot root;
  StartedFrom env(root.Env());
  testing::ScriptedShell shell;
  StepsScript script;
  UpgradeState state;
  EXPECT_EQ(RunWith(env, shell, "/A", script, state), util::kExitNotDone);
  EXPECT_TRUE(script.calls.empty());
  ASSERT_EQ(shell.boxes.size(), 1u);
  EXPECT_EQ(shell.boxes[0].text, kNoPayload);
  EXPECT_EQ(shell.boxes[0].title, "Upgrade nemožno uskutočniť");
  EXPECT_EQ(shell.boxes[0].icon, Icon::kCritical);
}

// The payload beside the program is written as "halvxupg.EXE" and must still be found, as Windows
// ignores letter case in file names. kExitFailed together with recorded calls shows that the start
// got past the payload check and was stopped only by RunWith.
TEST(PayloadCheckTest, PayloadIsLookedForInTheProgramsOwnFolder) {
  testing::TempRoot root;
  root.Put("drive_c/HalvUpg/halvxupg.EXE", "payload");
  root.Put("drive_c/Iné/HalvXUpg.exe", "payload");
  StartedFrom env(root.Env());
  testing::ScriptedShell shell;
  StepsScript script;
  UpgradeState state;
  EXPECT_EQ(RunWith(env, shell, "/A", script, state), util::kExitFailed);
  EXPECT_FALSE(script.calls.empty());
  EXPECT_TRUE(shell.boxes.empty());
}

// The same key press is tried on a window that was never activated and on one that was; only the
// second may turn it into a request to end.
TEST(StartUpKeysTest, EscEndsTheProgramOnlyAfterTheFirstActivation) {
  testing::TempRoot root;
  root.Put("drive_c/HalvUpg/HalvXUpg.exe", "payload");
  StartedFrom env(root.Env());
  for (bool activated : {false, true}) {
    testing::ScriptedShell shell;
    shell.activate_on_show = activated;
    // The question is answered with yes, so a request to end cannot come from a declined start and
    // must come from the key. Mode D is used below because it shows a question, which the box hook
    // needs.
    shell.answers = {Answer::kYes};
    // The user presses Esc while the question is up; the program ends at the next event pump.
    shell.on_box = [&](const auto&) { shell.shown->KeyDown(ui::kKeyEscape, 0); };
    StepsScript script;
    UpgradeState state;
    // The exit code is left unread, since the test concerns only whether the end was requested.
    RunWith(env, shell, "/D", script, state);
    EXPECT_EQ(shell.EndRequested(), activated);
  }
}

}  // namespace
}  // namespace halv::app
