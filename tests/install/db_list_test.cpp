// The list of databases to upgrade: what the installation's Data folder holds, and the shared
// data database that Halvora.ini may point to on another computer.

#include "install/db_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "dao/constants.h"
#include "platform/error.h"
#include "platform/text.h"
#include "support/scripted_shell.h"
#include "support/temp_root.h"
#include "util/version.h"

namespace halv::install {
namespace {

constexpr const char* kTarget = "C:\\KORVEN\\Halvora\\";
constexpr const char* kLocalMain = "C:\\KORVEN\\Halvora\\Data\\Halvora.mdb";
constexpr const char* kLocalData = "C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb";
constexpr const char* kShared = "\\\\server\\share\\Halv\\Data\\HalvDta.mdb";
// This computer's own share of the installation, as other computers reach it.
constexpr const char* kOwnShare = "\\\\pc01\\KORVEN\\Halv\\Data\\HalvDta.mdb";

class DbListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.gsTargetDir = kTarget;
    state.gsComputerName = "PC01";
    state.gDbList.push_back({"C:\\stale.mdb", 1, "0.0.0.0", true, false, false});  // from an earlier build
    std::filesystem::create_directories(root.DriveC() / "KORVEN/Halvora/Data");
    std::filesystem::create_directories(root.Root() / "dosdevices/unc/server/share/Halv/Data");
    std::filesystem::create_directories(root.Root() / "dosdevices/unc/pc01/KORVEN/Halv/Data");
  }

  void MakeDatabase(const std::string& path) { engine.CreateDatabase(path, dao::dbLangCzech)->Close(); }
  void Configure(const std::string& ini) { root.Put("drive_c/KORVEN/Halvora/Halvora.ini", ini); }
  void ConfigurePath(const std::string& path) { Configure("[VozizDta]\r\nPath=" + path + "\r\n"); }
  // What the engine says about the file; the network check must pass it on as it stands.
  std::string OpenFailure(const std::string& path) {
    try {
      engine.OpenDatabase(path);
    } catch (const Error& e) {
      return e.Description();
    }
    return "";
  }

  testing::TempRoot root;
  testing::ScriptedShell shell;
  dao::DBEngine engine{root.Env()};
  UpgradeState state;
};

DbListEntry Expected(const std::string& file, int db_index, bool network) {
  return {file, db_index, std::string(util::kDbVersionText), true, network, false};
}

void ExpectList(const UpgradeState& state, const std::vector<DbListEntry>& expected) {
  ASSERT_EQ(state.gDbCount(), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i + 1));
    const DbListEntry& got = state.gDbList[i];
    EXPECT_EQ(got.sFileName, expected[i].sFileName);
    EXPECT_EQ(got.DbIndex, expected[i].DbIndex);
    EXPECT_EQ(got.sDbVer, expected[i].sDbVer);
    EXPECT_EQ(got.bUpgrade, expected[i].bUpgrade);
    EXPECT_EQ(got.bNetwork, expected[i].bNetwork);
    EXPECT_EQ(got.bPrepocet, expected[i].bPrepocet);
  }
}

TEST_F(DbListTest, OnlyTheDataDatabaseIsListedWhenAloneInData) {
  MakeDatabase(kLocalData);

  BuildDbList(state, root.Env(), shell, engine);

  ExpectList(state, {Expected(kLocalData, 2, false)});
  EXPECT_TRUE(shell.boxes.empty());
}

TEST_F(DbListTest, SharedDataDatabaseIsListedThirdWithTheFileNameOfItsFolder) {
  MakeDatabase(kLocalMain);
  MakeDatabase(kLocalData);
  MakeDatabase(kShared);
  ConfigurePath("\\\\Server\\Share\\Halv\\Data\\halvdta.MDB");

  BuildDbList(state, root.Env(), shell, engine);

  ExpectList(state, {Expected(kLocalMain, 1, false), Expected(kLocalData, 2, false),
                     Expected("\\\\Server\\Share\\Halv\\Data\\HalvDta.mdb", 2, true)});
  EXPECT_TRUE(shell.boxes.empty());
  // The test open has let go of the file.
  EXPECT_NO_THROW(root.Env().DeleteFile(kShared));
}

struct LeftOutCase {
  const char* name;
  const char* ini;  // contents of Halvora.ini, "{C}" standing for drive C:'s host folder; nullptr: no file
};

class SharedDatabaseLeftOut : public DbListTest, public ::testing::WithParamInterface<LeftOutCase> {};

// Every database that a wrong rule could list is there and opens, so only the rule of the case
// keeps the shared one out.
TEST_P(SharedDatabaseLeftOut, WithoutAMessage) {
  MakeDatabase(kLocalMain);
  MakeDatabase(kLocalData);
  MakeDatabase(kShared);
  MakeDatabase(kOwnShare);
  root.Env().CopyFile(kShared, "\\\\server\\share\\Halv\\Data\\HalvDta.mdb.old", true);
  // A share of another name onto the installation's own folder.
  std::filesystem::create_directories(root.Root() / "dosdevices/unc/nas");
  std::filesystem::create_symlink(root.DriveC() / "KORVEN/Halvora", root.Root() / "dosdevices/unc/nas/halv");
  if (GetParam().ini != nullptr) {
    std::string ini = GetParam().ini;
    std::string drive_c = root.DriveC().string();
    std::replace(drive_c.begin(), drive_c.end(), '/', '\\');
    if (const auto at = ini.find("{C}"); at != std::string::npos)
      ini.replace(at, 3, drive_c);
    Configure(ini);
  }

  BuildDbList(state, root.Env(), shell, engine);

  ExpectList(state, {Expected(kLocalMain, 1, false), Expected(kLocalData, 2, false)});
  EXPECT_TRUE(shell.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedDatabaseLeftOut,
    ::testing::Values(
        LeftOutCase{"NoSettingsFile", nullptr},
        LeftOutCase{"NoSection", "[Database]\r\nPath=\\\\server\\share\\Halv\\Data\\HalvDta.mdb\r\n"},
        LeftOutCase{"PathNotEndingInHalvDtaMdb",
                    "[VozizDta]\r\nPath=\\\\server\\share\\Halv\\Data\\HalvDta.mdb.old\r\n"},
        LeftOutCase{"OwnDataFolderInOtherCase",
                    "[VozizDta]\r\nPath=c:\\korven\\HALVORA\\data\\HALVDTA.mdb\r\n"},
        LeftOutCase{"OwnShareInOtherCase",
                    "[VozizDta]\r\nPath=\\\\Pc01\\korven\\HALV\\Data\\HalvDta.mdb\r\n"},
        // Other spellings of the installation's own data database.
        LeftOutCase{"OwnDataFolderThroughItsParent",
                    "[VozizDta]\r\nPath=C:\\KORVEN\\Halvora\\Data\\..\\Data\\HalvDta.mdb\r\n"},
        LeftOutCase{"OwnDataFolderWithADot",
                    "[VozizDta]\r\nPath=C:\\KORVEN\\.\\Halvora\\Data\\HalvDta.mdb\r\n"},
        LeftOutCase{"OwnDataFolderOnDriveZ",
                    "[VozizDta]\r\nPath=Z:{C}\\KORVEN\\Halvora\\Data\\HalvDta.mdb\r\n"},
        LeftOutCase{"OwnDataFolderThroughAnotherShare",
                    "[VozizDta]\r\nPath=\\\\nas\\halv\\Data\\HalvDta.mdb\r\n"},
        LeftOutCase{"FileMissing", "[VozizDta]\r\nPath=\\\\server\\share\\Halv\\Old\\HalvDta.mdb\r\n"},
        // The check is of the configured file, not of the one listed beside it.
        LeftOutCase{"ConfiguredFileMissingBesideASharedOne",
                    "[VozizDta]\r\nPath=\\\\server\\share\\Halv\\Data\\StaraHalvDta.mdb\r\n"},
        LeftOutCase{"ShareMissing", "[VozizDta]\r\nPath=\\\\other\\share\\Halv\\Data\\HalvDta.mdb\r\n"}),
    [](const ::testing::TestParamInfo<LeftOutCase>& p) { return p.param.name; });

struct UnopenableCase {
  const char* name;
  const char* bytes;
};

class UnopenableSharedDatabase : public DbListTest, public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenableSharedDatabase, IsReportedAndLeftOut) {
  MakeDatabase(kLocalMain);
  MakeDatabase(kLocalData);
  root.Put("dosdevices/unc/server/share/Halv/Data/HalvDta.mdb", GetParam().bytes);
  ConfigurePath(kShared);
  const std::string description = OpenFailure(kShared);
  ASSERT_NE(description.find("Nerozpoznaný formát databázy"), std::string::npos) << description;

  BuildDbList(state, root.Env(), shell, engine);

  ExpectList(state, {Expected(kLocalMain, 1, false), Expected(kLocalData, 2, false)});
  ASSERT_EQ(shell.boxes.size(), 1u);
  EXPECT_EQ(shell.boxes[0].text, "Kontrola sieťovej databázy: " + description);
  EXPECT_EQ(shell.boxes[0].title, "Halv Upgrade");
  EXPECT_EQ(shell.boxes[0].buttons, ui::Buttons::kOkOnly);
  EXPECT_EQ(shell.boxes[0].icon, ui::Icon::kCritical);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnopenableSharedDatabase,
                         ::testing::Values(UnopenableCase{"NotADatabase", "Toto nie je databáza.\r\n"},
                                           UnopenableCase{"EmptyFile", ""}),
                         [](const ::testing::TestParamInfo<UnopenableCase>& p) { return p.param.name; });

// A listing of the Data folder that fails for the data database.
class FailingDataListing : public platform::EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) override {
    if (text::EqualsNoCase(pattern, "HalvDta.mdb"))
      throw Error(kErrDeviceIo, "Chyba pri čítaní adresára " + folder + ".");
    return EnvWrapper::ListFiles(folder, pattern);
  }
};

TEST_F(DbListTest, FailureEndsTheListSilentlyKeepingEarlierEntries) {
  MakeDatabase(kLocalMain);
  MakeDatabase(kLocalData);
  // Were the network check still run, this file would be reported.
  root.Put("dosdevices/unc/server/share/Halv/Data/HalvDta.mdb", "Toto nie je databáza.");
  ConfigurePath(kShared);
  FailingDataListing env(root.Env());

  BuildDbList(state, env, shell, engine);

  ExpectList(state, {Expected(kLocalMain, 1, false)});
  EXPECT_TRUE(shell.boxes.empty());
}

}  // namespace
}  // namespace halv::install
