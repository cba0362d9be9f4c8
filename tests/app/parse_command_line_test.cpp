// The command line read into the run mode, the folder and the Q flag, for long command lines
// and for letters whose capitals are more than one letter.
#include "app/parse_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_shell.h"
#include "support/temp_root.h"

namespace halv::app {
namespace {

std::string Repeated(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += s;
  return out;
}

TEST(ParseCommandLineTest, SwitchesCountOneLetterEachAsWindowsComparesLetters) {
  testing::TempRoot root;
  root.Put("drive_c/KORVEN/Halvora/Halvora.ini", "");
  struct Case {
    std::string arguments;
    std::string mode;  // gsRunMode
    bool linked;
    std::string folder;
  };
  const std::vector<Case> cases = {
      {Repeated("/X", 16000), Repeated("X", 16000), false, ""},
      {Repeated("/silent ", 8000), Repeated("DF", 8000), false, ""},
      {Repeated("/A /q /dir=C:\\KORVEN\\Halvora ", 4000), Repeated("A", 4000), true, "C:\\KORVEN\\Halvora\\"},
      // The long s folds to "s", so this is the silent switch as well.
      {"/ſILENT", "DF", false, ""},
      // Letters whose capital is more than one letter stay as they are.
      {"/ﬁ", "ﬁ", false, ""},
      {"/ß /d", "ßD", false, ""},
      {"/ŉ", "ŉ", false, ""},
      {"/ä/ǆ", "ÄǄ", false, ""},
      {"/Quick /dIR=c:\\korven\\halvora", "", true, "c:\\korven\\halvora\\"},
      // The folder switch compares small letters: the small letter of "İ" is "i", while the
      // dotless "ı" is a small letter of its own.
      {"/DİR=C:\\KORVEN\\Halvora", "", false, "C:\\KORVEN\\Halvora\\"},
      {"/dır=C:\\KORVEN\\Halvora", "D", false, ""},
  };
  for (const Case& c : cases) {
    UpgradeState state;
    testing::ScriptedShell shell;
    ParseCommandLine(c.arguments, state, root.Env(), shell);
    EXPECT_EQ(state.gsRunMode, c.mode) << c.arguments.substr(0, 40);
    EXPECT_EQ(state.gbUpdateLinked, c.linked) << c.arguments.substr(0, 40);
    EXPECT_EQ(state.gsCmdDir, c.folder) << c.arguments.substr(0, 40);
    EXPECT_TRUE(shell.boxes.empty()) << c.arguments.substr(0, 40);
  }
}

}  // namespace
}  // namespace halv::app
