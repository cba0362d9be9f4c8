// The auxiliary copies and clean-ups around the manifest copy: the communicator files, the old
// libraries, the payload's HalvDir tree, the copy of the upgrade program in Data\Upg.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "deploy/communicator.h"
#include "deploy/deploy_fixture.h"
#include "deploy/halv_dir.h"
#include "deploy/libraries.h"
#include "deploy/upgrader_copy.h"
#include "platform/error.h"
#include "platform/host_errors.h"

namespace halv::deploy {
namespace {

using Files = std::map<std::string, std::string>;

// The upgrade program runs from a folder of the test's choosing.
class OwnFolderEnv : public platform::EnvWrapper {
 public:
  OwnFolderEnv(platform::Env& target, std::string own) : EnvWrapper(target), own_(std::move(own)) {}
  std::string OwnFolder() override { return own_; }

 private:
  std::string own_;
};

class MaintenanceTest : public DeployTest {
 protected:
  // Puts files below drive C; a name ending in "/" is a folder.
  void PutAll(const std::string& below_c, const Files& files) {
    for (const auto& [name, bytes] : files) {
      if (name.back() == '/')
        MakeFolder(below_c + name);
      else
        Put(below_c + name, bytes);
    }
  }
  Files Installation() const {
    Files files = Tree(kInstall);
    std::erase_if(files, [](const auto& item) { return item.first.rfind("Temp/", 0) == 0; });
    return files;
  }
  // Runs `fn` and gives the description of what it raised, "" when nothing.
  template <typename Fn>
  static std::string Failure(Fn&& fn) {
    try {
      fn();
    } catch (const Error& e) {
      return e.Description();
    }
    return "";
  }
};

TEST_F(MaintenanceTest, CommunicatorFilesSurviveTheLibraryRefresh) {
  struct Case {
    const char* label;
    Files installation_before;
    Files installation_after;
  } cases[] = {
      {"saved before, restored after",
       {{"Lib/Communicator.mdb", "moje správy"},
        {"Lib/KvCommunicatorLib.ini", "moje nastavenia"},
        {"Lib/Stará.dll", "stará"}},
       {{"Lib/", ""},
        {"Lib/Communicator.mdb", "moje správy"},
        {"Lib/KvCommunicatorLib.ini", "moje nastavenia"},
        {"Lib/Nová.dll", "nová"},
        {"Halvora.exe", "nový"}}},
      {"an installation without them gets the payload's",
       {{"Lib/Stará.dll", "stará"}},
       {{"Lib/", ""},
        {"Lib/Communicator.mdb", "prázdna"},
        {"Lib/Nová.dll", "nová"},
        {"Halvora.exe", "nový"}}},
  };
  for (const Case& c : cases) {
    Reset();
    PutAll(kInstall, c.installation_before);
    PutAll(kPayload, {{"HalvDir/Lib/Communicator.mdb", "prázdna"},
                      {"HalvDir/Lib/Nová.dll", "nová"},
                      {"HalvDir/Halvora.exe", "nový"}});
    // The driver's order.
    SaveCommunicatorFiles(state, root.Env());
    DeleteOldLibs(state, root.Env());
    EXPECT_EQ(Failure([&] { CopyHalvDir(state, root.Env()); }), "") << c.label;
    RestoreCommunicatorFiles(state, root.Env());
    EXPECT_EQ(Installation(), c.installation_after) << c.label;
    // Back in Lib, the copies are gone: a later run finds none to take for its own.
    EXPECT_EQ(Tree(std::string(kInstall) + "Temp/"), (Files{{"Upg/", ""},
                                                            {"Upg/HalvDir/", ""},
                                                            {"Upg/HalvDir/Lib/", ""},
                                                            {"Upg/HalvDir/Lib/Communicator.mdb", "prázdna"},
                                                            {"Upg/HalvDir/Lib/Nová.dll", "nová"},
                                                            {"Upg/HalvDir/Halvora.exe", "nový"}}))
        << c.label;
  }
}

// A Temp folder that nothing can be written into, as for a user without the right to.
class ClosedTempEnv : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  void CopyFile(const std::string& s, const std::string& t, bool f) override {
    if (t.find("\\Temp\\") != std::string::npos)
      throw platform::FileError(EACCES, t);
    EnvWrapper::CopyFile(s, t, f);
  }
};

TEST_F(MaintenanceTest, CommunicatorFilesAreSavedWholeOrTheSavingSaysWhy) {
  const Files mine = {{"Lib/Communicator.mdb", "moje správy"},
                      {"Lib/KvCommunicatorLib.ini", "moje nastavenia"}};
  struct Case {
    const char* label;
    Files installation;  // besides the user's two files, when `mine`
    bool mine;
    std::vector<std::string> read_only;
    bool closed_temp;
    std::string failure;
    Files temp;  // afterwards
  } cases[] = {
      {"both saved",
       {},
       true,
       {},
       false,
       "",
       {{"Communicator.mdb", "moje správy"}, {"KvCommunicatorLib.ini", "moje nastavenia"}}},
      {"copies of an earlier run are replaced",
       {{"Temp/Communicator.mdb", "staré"}, {"Temp/KvCommunicatorLib.ini", "staré"}},
       true,
       {},
       false,
       "",
       {{"Communicator.mdb", "moje správy"}, {"KvCommunicatorLib.ini", "moje nastavenia"}}},
      {"without the user's files no earlier copy stays to come back",
       {{"Temp/Communicator.mdb", "staré"}, {"Temp/KvCommunicatorLib.ini", "staré"}},
       false,
       {},
       false,
       "",
       {}},
      {"Temp cannot be written",
       {},
       true,
       {},
       true,
       "Prístup k C:\\KORVEN\\Halvora\\Temp\\Communicator.mdb bol odmietnutý.",
       {}},
      {"a folder in the place of the copy",
       {{"Temp/Communicator.mdb/x.txt", "x"}},
       true,
       {},
       false,
       "C:\\KORVEN\\Halvora\\Temp\\Communicator.mdb je priečinok, nie súbor.",
       {{"Communicator.mdb/", ""}, {"Communicator.mdb/x.txt", "x"}}},
      {"a read-only copy of an earlier run",
       {{"Temp/KvCommunicatorLib.ini", "staré"}},
       true,
       {"Temp/KvCommunicatorLib.ini"},
       false,
       "Prístup k C:\\KORVEN\\Halvora\\Temp\\KvCommunicatorLib.ini bol odmietnutý.",
       {{"Communicator.mdb", "moje správy"}, {"KvCommunicatorLib.ini", "staré"}}},
      {"a read-only copy of an earlier run, the user's file missing",
       {{"Temp/KvCommunicatorLib.ini", "staré"}},
       false,
       {"Temp/KvCommunicatorLib.ini"},
       false,
       "Prístup k C:\\KORVEN\\Halvora\\Temp\\KvCommunicatorLib.ini bol odmietnutý.",
       {{"KvCommunicatorLib.ini", "staré"}}},
  };
  for (const Case& c : cases) {
    Reset();
    std::filesystem::remove_all(C(kPayload));
    PutAll(kInstall, c.installation);
    if (c.mine)
      PutAll(kInstall, mine);
    for (const std::string& name : c.read_only)
      MakeReadOnly(kInstall + name);
    ClosedTempEnv closed(root.Env());
    platform::Env& env = c.closed_temp ? closed : root.Env();
    EXPECT_EQ(Failure([&] { SaveCommunicatorFiles(state, env); }), c.failure) << c.label;
    EXPECT_EQ(Tree(std::string(kInstall) + "Temp/"), c.temp) << c.label;
    if (c.mine) {
      EXPECT_EQ(Tree(std::string(kInstall) + "Lib/"),
                (Files{{"Communicator.mdb", "moje správy"}, {"KvCommunicatorLib.ini", "moje nastavenia"}}))
          << c.label;
    }
  }
}

TEST_F(MaintenanceTest, DeleteOldLibsEmptiesLibAndLibNetAndTakesTheDlls) {
  struct Case {
    const char* label;
    Files before;
    std::vector<std::string> read_only;
    Files after;
    bool fails = false;
    Files payload = {};  // below HalvDir
  } cases[] = {
      {"everything deletable",
       {{"Lib/a.dll", "a"},
        {"Lib/b.ocx", "b"},
        {"Lib/Sub/c.dll", "c"},
        {"Lib/Sub/Hlbšie/d.txt", "d"},
        {"Lib/Prázdny/", ""},
        {"LibNet/n.dll", "n"},
        {"LibNet/Net/x.cfg", "x"},
        {"Halvora.exe", "program"},
        {"HalvLib.dll", "h"},
        {"ZLIB.DLL", "z"},
        {"Data/Halvora.mdb", "dáta"},
        {"Data/x.dll", "x"}},
       {},
       {{"Data/", ""},
        {"Data/Halvora.mdb", "dáta"},
        {"Data/x.dll", "x"},
        {"Halvora.exe", "program"},
        {"Lib/", ""},
        {"LibNet/", ""}}},
      {"read-only files stay, and say so",
       {{"Lib/Sub/c.dll", "c"}, {"Lib/Chránená.dll", "r"}, {"Chránená.dll", "r"}},
       {"Lib/Chránená.dll", "Chránená.dll"},
       {{"Chránená.dll", "r"}, {"Lib/", ""}, {"Lib/Chránená.dll", "r"}},
       true},
      // Until its new file takes its place, each file that the new libraries bring keeps its old one.
      {"what the new libraries bring stays for them to replace",
       {{"Lib/a.dll", "a"},
        {"Lib/Sub/c.dll", "c"},
        {"Lib/Sub/d.dll", "d"},
        {"Lib/Iný/e.dll", "e"},
        {"LibNet/n.dll", "n"},
        {"HalvLib.dll", "h"},
        {"ZLIB.DLL", "z"}},
       {},
       {{"Lib/", ""},
        {"Lib/a.dll", "a"},
        {"Lib/Sub/", ""},
        {"Lib/Sub/c.dll", "c"},
        {"LibNet/", ""},
        {"ZLIB.DLL", "z"}},
       false,
       {{"Lib/A.DLL", "nová"}, {"Lib/SUB/C.dll", "nová"}, {"Lib/Nová/x.dll", "x"}, {"zlib.dll", "nová"}}},
      {"no Lib, no LibNet, no DLL", {{"Halvora.exe", "program"}}, {}, {{"Halvora.exe", "program"}}},
  };
  for (const Case& c : cases) {
    Reset();
    PutAll(kInstall, c.before);
    for (const std::string& name : c.read_only)
      MakeReadOnly(kInstall + name);
    std::filesystem::remove_all(C(kPayload));
    PutAll(std::string(kPayload) + "HalvDir/", c.payload);
    EXPECT_EQ(Failure([&] { DeleteOldLibs(state, root.Env()); }).empty(), !c.fails) << c.label;
    EXPECT_EQ(Installation(), c.after) << c.label;
  }
}

TEST_F(MaintenanceTest, CopyHalvDirCopiesFoldersThenFilesAndStopsAtTheFirstFailure) {
  struct Case {
    const char* label;
    Files payload;  // below HalvDir
    Files before;   // the installation
    std::vector<std::string> read_only;
    std::string failure;
    Files after;
  } cases[] = {
      {"folders merged, files replaced",
       {{"Halvora.exe", "nový"},
        {"Reports/Template/PD.rtf", "nový"},
        {"Lib/Nová.dll", "nová"},
        {"Prázdny/", ""}},
       {{"Halvora.exe", "starý"}, {"Reports/Template/PD.rtf", "starý"}, {"Reports/Vlastná.rtf", "moja"}},
       {},
       "",
       {{"Halvora.exe", "nový"},
        {"Lib/", ""},
        {"Lib/Nová.dll", "nová"},
        {"Prázdny/", ""},
        {"Reports/", ""},
        {"Reports/Template/", ""},
        {"Reports/Template/PD.rtf", "nový"},
        {"Reports/Vlastná.rtf", "moja"}}},
      {"hidden files and folders too, over hidden files there",
       {{".htaccess", "nový"},
        {"Halvora.exe", "nový"},
        {"Lib/.verzia", "3.0.6"},
        {"Lib/Nová.dll", "nová"},
        {".nastavenia/Predvolené.ini", "nové"},
        {".nastavenia/.posledné", "nové"},
        {".nastavenia/Pod/.x", "x"}},
       {{".htaccess", "starý"}, {"Lib/.verzia", "3.0.4"}, {".nastavenia/Vlastné.ini", "moje"}},
       {},
       "",
       {{".htaccess", "nový"},
        {".nastavenia/", ""},
        {".nastavenia/.posledné", "nové"},
        {".nastavenia/Pod/", ""},
        {".nastavenia/Pod/.x", "x"},
        {".nastavenia/Predvolené.ini", "nové"},
        {".nastavenia/Vlastné.ini", "moje"},
        {"Halvora.exe", "nový"},
        {"Lib/", ""},
        {"Lib/.verzia", "3.0.6"},
        {"Lib/Nová.dll", "nová"}}},
      {"files but no subfolders: nothing is copied",
       {{"Halvora.exe", "nový"}},
       {{"Halvora.exe", "starý"}},
       {},
       "Žiadny priečinok nezodpovedá C:\\KORVEN\\Halvora\\Temp\\Upg\\HalvDir\\*.",
       {{"Halvora.exe", "starý"}}},
      {"no HalvDir at all",
       {},
       {},
       {},
       "Žiadny priečinok nezodpovedá C:\\KORVEN\\Halvora\\Temp\\Upg\\HalvDir\\*.",
       {}},
      {"a read-only target stops the files",
       {{"Halvora.exe", "nový"}, {"Lib/Nová.dll", "nová"}},
       {{"Halvora.exe", "starý"}},
       {"Halvora.exe"},
       "Prístup k C:\\KORVEN\\Halvora\\Halvora.exe bol odmietnutý.",
       {{"Halvora.exe", "starý"}, {"Lib/", ""}, {"Lib/Nová.dll", "nová"}}},
  };
  for (const Case& c : cases) {
    Reset();
    if (!c.payload.empty())
      PutAll(std::string(kPayload) + "HalvDir/", c.payload);
    PutAll(kInstall, c.before);
    for (const std::string& name : c.read_only)
      MakeReadOnly(kInstall + name);
    EXPECT_EQ(Failure([&] { CopyHalvDir(state, root.Env()); }), c.failure) << c.label;
    EXPECT_EQ(Installation(), c.after) << c.label;
  }
}

TEST_F(MaintenanceTest, CopyUpgraderToDataKeepsTheProgramAndItsPayloadForModesAAndF) {
  const Files full = {{"HalvUpgr.exe", "program"}, {"Upg.exe", "starý program"}, {"HalvXUpg.exe", "balík"}};
  const Files copied = {{"HalvXUpg.exe", "balík"}, {"Upg.exe", "program"}};
  constexpr const char* kProgramFolder = "C:\\Program Files\\Halv Upgrade";
  constexpr const char* kProgramHost = "Program Files/Halv Upgrade/";
  struct Case {
    const char* label;
    std::string mode;
    std::string own;       // the upgrade program's folder
    std::string own_host;  // the same below drive C
    Files own_files;
    Files data_upg;  // Data\Upg afterwards
    bool made = true;
  } cases[] = {
      {"mode A", "A", kProgramFolder, kProgramHost, full, copied},
      {"mode F, the program under its short name",
       "F",
       kProgramFolder,
       kProgramHost,
       {{"Upg.exe", "starý program"}, {"HalvXUpg.exe", "balík"}},
       {{"HalvXUpg.exe", "balík"}, {"Upg.exe", "starý program"}}},
      {"modes D and A", "DA", kProgramFolder, kProgramHost, full, copied},
      {"mode D only", "D", kProgramFolder, kProgramHost, full, {}, false},
      {"started from Data\\Upg itself", "A", "C:\\korven\\HALVORA\\data\\Upg", "KORVEN/Halvora/Data/Upg/",
       full, full},
  };
  for (const Case& c : cases) {
    Reset();
    MakeFolder("KORVEN/Halvora/Data");
    PutAll(c.own_host, c.own_files);
    MakeReadOnly(c.own_host + "HalvXUpg.exe");
    OwnFolderEnv env(root.Env(), c.own);
    state.gsRunMode = c.mode;
    CopyUpgraderToData(std::string(kTarget) + "Data\\Upg\\", state, env);
    EXPECT_EQ(std::filesystem::is_directory(C("KORVEN/Halvora/Data/Upg")), c.made) << c.label;
    EXPECT_EQ(Tree("KORVEN/Halvora/Data/Upg"), c.data_upg) << c.label;
    if (c.data_upg == copied) {
      EXPECT_FALSE(IsReadOnly("KORVEN/Halvora/Data/Upg/HalvXUpg.exe")) << c.label << ": archive only";
    }
  }
}

}  // namespace
}  // namespace halv::deploy
