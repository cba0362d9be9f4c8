// Unpacking the payload through the real HalvXUpg.exe that halvpack builds, in folders whose
// paths hold blanks, as the upgrade program starts it.

#include "deploy/payload.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "deploy/deploy_fixture.h"
#include "platform/error.h"
#include "tools/payload_fixture.h"
#include "tools/run_program.h"

namespace halv::deploy {
namespace {
namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

constexpr const char* kProgramFolder = "C:\\Program Files\\Halv Upgrade";
constexpr const char* kProgramHost = "Program Files/Halv Upgrade/";
constexpr const char* kInstallation = "C:\\Program Files\\Halvora\\";
constexpr const char* kUpg = "Program Files/Halvora/Temp/Upg/";

// The Env of an upgrade program that lies in `own`, recording the command lines it runs.
class ProgramEnv : public platform::EnvWrapper {
 public:
  ProgramEnv(platform::Env& target, std::string own) : EnvWrapper(target), own_(std::move(own)) {}
  std::string OwnFolder() override {
    if (own_.empty())
      throw Error(kErrInternal, "Priečinok programu sa nepodarilo zistiť.");
    return own_;
  }
  int RunProcess(const std::string& command_line) override {
    command_lines.push_back(command_line);
    return EnvWrapper::RunProcess(command_line);
  }
  std::vector<std::string> command_lines;

 private:
  std::string own_;
};

class PayloadTest : public DeployTest {
 protected:
  PayloadTest() {
    // The extractor is a program of its own: it finds the namespace as every program does.
    if (const char* prefix = std::getenv("WINEPREFIX"))
      previous_prefix_ = prefix;
    ::setenv("WINEPREFIX", root.Root().c_str(), 1);
    state.gsTargetDir = kInstallation;
    state.gsSourceDir = std::string(kInstallation) + "Temp\\Upg";
    MakeFolder(kUpg);
    MakeFolder(kProgramHost);
  }
  ~PayloadTest() override {
    if (previous_prefix_)
      ::setenv("WINEPREFIX", previous_prefix_->c_str(), 1);
    else
      ::unsetenv("WINEPREFIX");
  }

  // A vendor's payload folder, packed by the real halvpack into HalvXUpg.exe beside the program.
  std::string Pack(const Files& files) {
    const fs::path folder = root.Root() / "vendor";
    fs::remove_all(folder);
    for (const auto& [name, bytes] : files)
      root.Put("vendor/" + name, bytes);
    const fs::path exe = C(kProgramHost) / kPayloadName;
    const testing::Outcome packed =
        testing::RunProgram({HALV_HALVPACK, folder.string(), "-o", exe.string()}, root.Root());
    EXPECT_EQ(packed.exit_code, 0) << packed.err;
    return testing::ReadBytes(exe);
  }

  std::optional<std::string> previous_prefix_;
};

TEST_F(PayloadTest, ExtractPayloadLeavesThisRunsWholePayloadOrNothing) {
  const Files payload = {{"Upg.ini", "[UpgGlobal]\r\nFileCount=0\r\n"},
                         {"Novinky.rtf", "{\\rtf1 Novinky}"},
                         {"Templates/Reports/Faktúra.rtf", "{\\rtf1 Faktúra}"},
                         {"HalvDir/Lib/Nová.dll", "nová"}};
  const std::string good = Pack(payload);
  const std::string without_manifest = Pack({{"Novinky.rtf", "{\\rtf1 Novinky}"}});
  const testing::ArchiveRange archive = testing::ArchiveRangeOf(good);
  const fs::path exe = C(kProgramHost) / kPayloadName;
  const std::string program = "C:\\Program Files\\Halv Upgrade\\HalvXUpg.exe";
  const std::string failed = "Chyba pri dekompresii '" + program + "': Rozbaľovanie skončilo s chybou ";
  struct Case {
    const char* label;
    std::function<void()> make;
    Files unpacked;
    std::string box_start;  // "" = no box
    std::string box_middle = "";
  } cases[] = {
      {"a good payload over an older one",
       [&] { testing::WriteBytes(exe, good); },
       {{"HalvDir/", ""},
        {"HalvDir/Lib/", ""},
        {"HalvDir/Lib/Nová.dll", "nová"},
        {"Novinky.rtf", "{\\rtf1 Novinky}"},
        {"Templates/", ""},
        {"Templates/Reports/", ""},
        {"Templates/Reports/Faktúra.rtf", "{\\rtf1 Faktúra}"},
        {"Upg.ini", "[UpgGlobal]\r\nFileCount=0\r\n"}},
       ""},
      {"a truncated payload", [&] { testing::WriteBytes(exe, good.substr(0, good.size() - 1)); }, {}, failed},
      {"a tampered payload",
       [&] {
         std::string bytes = good;
         bytes[archive.offset + archive.size / 2] ^= 0x20;
         testing::WriteBytes(exe, bytes);
       },
       {},
       failed},
      {"a payload with a ../ entry",
       [&] {
         testing::WriteSelfExtractor(exe, testing::Zip({{testing::ZipItem::kFile, "Dobrý.txt", "dobrý"},
                                                        {testing::ZipItem::kFile, "../Zlý.txt", "zlý"}}));
       },
       {},
       failed},
      {"a payload without its manifest",
       [&] { testing::WriteBytes(exe, without_manifest); },
       {},
       "Chyba pri dekompresii '" + program +
           "': Rozbalený balík nemá súbor C:\\Program Files\\Halvora\\Temp\\Upg\\Upg.ini."},
  };
  for (const Case& c : cases) {
    fs::remove_all(C(kUpg));
    // What an earlier run left: its manifest, a read-only file, a hidden one, a folder tree, links.
    Put(std::string(kUpg) + "Upg.ini", "starý");
    Put(std::string(kUpg) + "Starý.dll", "starý");
    MakeReadOnly(std::string(kUpg) + "Starý.dll");
    Put(std::string(kUpg) + "HalvDir/.skrytý", "starý");
    Put(std::string(kUpg) + "HalvDir/Lib/Stará.dll", "stará");
    // Links to what lies elsewhere go as links.
    Put("Iné/Cudzí.txt", "cudzí");
    fs::create_directory_symlink(C("Iné"), C(std::string(kUpg) + "Odkaz"));
    fs::create_symlink(C("Iné/Cudzí.txt"), C(std::string(kUpg) + "HalvDir/Odkaz.txt"));
    c.make();
    shell.boxes.clear();
    ProgramEnv env(root.Env(), kProgramFolder);

    EXPECT_EQ(ExtractPayload(state, env, shell), c.box_start.empty()) << c.label;

    EXPECT_EQ(env.command_lines,
              std::vector<std::string>{"\"C:\\Program Files\\Halv Upgrade\\HalvXUpg.exe\" "
                                       "/dir=\"C:\\Program Files\\Halvora\\Temp\\Upg\" /silent "})
        << c.label;
    EXPECT_EQ(Tree(kUpg), c.unpacked) << c.label;
    EXPECT_EQ(Tree("Iné"), (Files{{"Cudzí.txt", "cudzí"}})) << c.label;
    Files temp{{"Upg/", ""}};
    for (const auto& [name, bytes] : c.unpacked)
      temp["Upg/" + name] = bytes;
    EXPECT_EQ(Tree("Program Files/Halvora/Temp"), temp) << c.label << ": nothing lands beside the folder";
    const std::vector<std::string> boxes = BoxTexts();
    if (c.box_start.empty()) {
      EXPECT_TRUE(boxes.empty()) << c.label;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.label;
      EXPECT_EQ(boxes[0].rfind(c.box_start, 0), 0u) << c.label << ": " << boxes[0];
      EXPECT_TRUE(boxes[0].ends_with("\r\n\r\nUpgrade sa nevykonal, inštalácia zostala bez zmeny."))
          << c.label << ": " << boxes[0];
    }
  }
}

TEST_F(PayloadTest, RunAndWaitQuotesAProgramPathWithBlanksAndSkipsWhatCannotStart) {
  const std::string exe = Pack({{"Popis.txt", "popis"}});
  Put("Halv/HalvXUpg.exe", exe);
  fs::permissions(C("Halv/HalvXUpg.exe"), fs::perms::owner_exec, fs::perm_options::add);
  Put("Halv/Text.exe", "nie je program");
  struct Case {
    const char* label;
    std::string program;
    bool started;
    std::vector<std::string> command_lines;
  } cases[] = {
      {"a path with blanks",
       "C:\\Program Files\\Halv Upgrade\\HalvXUpg.exe",
       true,
       {"\"C:\\Program Files\\Halv Upgrade\\HalvXUpg.exe\" /dir=\"C:\\Program Files\\Halvora\\Temp\\Upg\" "
        "/silent "}},
      {"a path without blanks",
       "C:\\Halv\\HalvXUpg.exe",
       true,
       {"C:\\Halv\\HalvXUpg.exe /dir=\"C:\\Program Files\\Halvora\\Temp\\Upg\" /silent "}},
      {"a missing program", "C:\\Halv\\Chýba.exe", false, {}},
      {"a file that does not start",
       "C:\\Halv\\Text.exe",
       false,
       {"C:\\Halv\\Text.exe /dir=\"C:\\Program Files\\Halvora\\Temp\\Upg\" /silent "}},
  };
  for (const Case& c : cases) {
    fs::remove_all(C(kUpg));
    ProgramEnv env(root.Env(), kProgramFolder);
    EXPECT_EQ(RunAndWait(env, c.program, "/dir=\"C:\\Program Files\\Halvora\\Temp\\Upg\" /silent"), c.started)
        << c.label;
    EXPECT_EQ(env.command_lines, c.command_lines) << c.label;
    EXPECT_EQ(Tree(kUpg), (c.started ? Files{{"Popis.txt", "popis"}} : Files{})) << c.label;
  }
}

TEST_F(PayloadTest, ExtractPayloadSaysWhenItCannotRunTheProgram) {
  const std::string unchanged = "\r\n\r\nUpgrade sa nevykonal, inštalácia zostala bez zmeny.";
  struct Case {
    const char* label;
    std::string own;  // "" = the program's folder cannot be found
    std::string box;
  } cases[] = {
      {"no payload beside the program", kProgramFolder,
       "Chyba pri dekompresii 'C:\\Program Files\\Halv Upgrade\\HalvXUpg.exe': Program C:\\Program "
       "Files\\Halv Upgrade\\HalvXUpg.exe sa nepodarilo spustiť." +
           unchanged},
      {"the program's own folder unknown", "",
       "Chyba pri dekompresii 'HalvXUpg.exe': Priečinok programu sa nepodarilo zistiť." + unchanged},
  };
  for (const Case& c : cases) {
    shell.boxes.clear();
    ProgramEnv env(root.Env(), c.own);
    EXPECT_FALSE(ExtractPayload(state, env, shell)) << c.label;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box}) << c.label;
    EXPECT_TRUE(env.command_lines.empty()) << c.label;
  }
}

TEST_F(DeployTest, FindProgramForAProgramIsTheProgramItself) {
  Put("Halv/HalvXUpg.exe", "x");
  EXPECT_EQ(FindProgramFor(root.Env(), "C:\\Halv\\HalvXUpg.exe"), "C:\\Halv\\HalvXUpg.exe");
  EXPECT_EQ(FindProgramFor(root.Env(), "C:\\Halv\\Chýba.exe"), "");
  EXPECT_EQ(FindProgramFor(root.Env(), "C:\\Halv"), "");
}

}  // namespace
}  // namespace halv::deploy
