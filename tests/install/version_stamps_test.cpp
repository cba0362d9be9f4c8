// Version stamps: "HalvDbVer" only moves forward, compared in the normalised form, and the stamping
// of all listed databases shows its progress and goes past databases it cannot open.

#include "install/version_stamps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "dao/constants.h"
#include "dao/dao_handles.h"
#include "support/scripted_shell.h"
#include "support/temp_root.h"
#include "util/log.h"
#include "util/version.h"

namespace halv::install {
namespace {

constexpr const char* kDb = "C:\\Db\\Halvora.mdb";

struct Stamp {
  int type = 0;
  std::string value;
  bool operator==(const Stamp&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Stamp& s) {
  return out << "type " << s.type << " \"" << s.value << "\"";
}

class VersionStampsTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(root.DriveC() / "Db"); }

  // A database, with "HalvDbVer" when `stored` is given.
  void MakeDatabase(const std::string& path, const std::optional<std::string>& stored) {
    auto db = engine.CreateDatabase(path, dao::dbLangCzech);
    if (stored)
      db->Properties().Append(db->CreateProperty("HalvDbVer", dao::dbText, dao::Value(*stored)));
    db->Close();
  }

  // The stamp as a fresh open of the file finds it.
  std::optional<Stamp> ReadStamp(const std::string& path) {
    auto db = engine.OpenDatabase(path);
    std::optional<Stamp> stamp;
    if (dao::ExistsInCollection(&db->Properties(), "HalvDbVer")) {
      const dao::Property& p = db->Properties().Item("HalvDbVer");
      stamp = Stamp{p.Type(), p.Value().AsText()};
    }
    db->Close();
    return stamp;
  }

  testing::TempRoot root;
  dao::DBEngine engine{root.Env()};
};

struct WriteCase {
  const char* name;
  std::optional<std::string> stored;
  std::string version;
  std::string expected;
};

class WriteDbVersionCase : public VersionStampsTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteDbVersionCase, MovesTheStampOnlyForward) {
  const WriteCase& c = GetParam();
  MakeDatabase(kDb, c.stored);

  auto db = engine.OpenDatabase(kDb);
  WriteDbVersion(db.get(), c.version);
  db->Close();

  EXPECT_EQ(ReadStamp(kDb), (Stamp{dao::dbText, c.expected}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteDbVersionCase,
    ::testing::Values(WriteCase{"MissingIsCreated", std::nullopt, "3.10.0.8", "3.10.0.8"},
                      WriteCase{"OlderIsReplacedAsGiven", "3.9.0.12", "3.10.0.8", "3.10.0.8"},
                      WriteCase{"NewerIsKept", "3.10.0.8", "3.9.0.12", "3.10.0.8"},
                      WriteCase{"EqualIsKept", "3.10.0.8", "3.10.0.8", "3.10.0.8"},
                      WriteCase{"EqualOnceNormalisedIsUntouched", "03.10.00.0008", "3.10.0.8",
                                "03.10.00.0008"},
                      WriteCase{"EmptyIsReplaced", "", "3.0.0.6", "3.0.0.6"},
                      WriteCase{"PlainNumberComparedAsItIsAndKept", "12", "3.10.0.8", "12"},
                      WriteCase{"PlainNumberComparedAsItIsAndReplaced", "0", "3.10.0.8", "3.10.0.8"},
                      WriteCase{"NewOfAnotherFormComparedAsItIs", "3.10.0.8", "4", "4"}),
    [](const ::testing::TestParamInfo<WriteCase>& p) { return p.param.name; });

TEST(WriteDbVersion, WithoutADatabaseDoesNothing) {
  EXPECT_NO_THROW(WriteDbVersion(nullptr, "3.10.0.8"));
}

struct NormalizeCase {
  std::string text;
  std::string expected;
};

void PrintTo(const NormalizeCase& c, std::ostream* out) {
  *out << '"' << c.text << '"';
}

class NormalizeVersionCase : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeVersionCase, PadsThePartsOfVersions) {
  EXPECT_EQ(NormalizeVersion(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NormalizeVersionCase,
                         ::testing::Values(NormalizeCase{"3.10.0.8", "03.10.0000.0008"},
                                           NormalizeCase{"3.9.0.12", "03.09.0000.0012"},
                                           NormalizeCase{"03.09.0000.0012", "03.09.0000.0012"},
                                           NormalizeCase{"10.2.3", "10.02.0003"},
                                           NormalizeCase{"123.4.56789.1", "123.04.56789.0001"},
                                           NormalizeCase{"3.1.x.8", "03.01.x.0008"},
                                           NormalizeCase{"3.1.0.8 beta", "03.01.0000.8 beta"},
                                           NormalizeCase{"3.10", "3.10"}, NormalizeCase{"12", "12"},
                                           NormalizeCase{"v3.1.2", "v3.1.2"}, NormalizeCase{"", ""}));

TEST_F(VersionStampsTest, ExistsInCollectionAnswersWithoutFailing) {
  MakeDatabase(kDb, "3.0.0.6");
  auto db = engine.OpenDatabase(kDb);
  EXPECT_TRUE(dao::ExistsInCollection(&db->Properties(), "halvdbver"));
  EXPECT_FALSE(dao::ExistsInCollection(&db->Properties(), "HalvDbVerX"));
  EXPECT_FALSE(dao::ExistsInCollection(&db->Properties(), ""));
  EXPECT_FALSE(dao::ExistsInCollection(static_cast<dao::Properties*>(nullptr), "HalvDbVer"));
  EXPECT_TRUE(dao::ExistsInCollection(&db->TableDefs(), "MSysObjects"));
  EXPECT_FALSE(dao::ExistsInCollection(&db->TableDefs(), "tbl_kalendar"));
  db->Close();
  // The look-up of a closed database fails; a failure means no member, even of one every database has.
  auto closed = engine.OpenDatabase(kDb);
  closed->Close();
  EXPECT_FALSE(dao::ExistsInCollection(&closed->Properties(), "Name"));
}

// Records what the progress window showed at each pump of the event loop, once per change.
class RecordingShell : public testing::ScriptedShell {
 public:
  ui::BackgroundWindow* window = nullptr;
  std::vector<std::pair<std::string, std::string>> states;  // fraStep caption, bar percent

  void DoEvents() override {
    const std::pair<std::string, std::string> now{window->fraStep.caption, window->prgPart.tag};
    if (states.empty() || states.back() != now)
      states.push_back(now);
    ScriptedShell::DoEvents();
  }
};

TEST_F(VersionStampsTest, StampsEveryListedDatabaseGoingPastThoseItCannotOpenOrWrite) {
  const std::string main_db = "C:\\Db\\Halvora.mdb";
  const std::string missing_db = "C:\\Db\\Chyba.mdb";
  const std::string read_only_db = "C:\\Db\\Archiv.mdb";
  const std::string data_db = "C:\\Db\\HalvDta.mdb";
  MakeDatabase(main_db, std::nullopt);
  MakeDatabase(read_only_db, "1.0.0.1");
  root.Env().SetFileAttributes(read_only_db, platform::kAttrReadOnly);
  MakeDatabase(data_db, "1.0.0.1");
  UpgradeState state;
  state.gDbList = {{main_db, 1, "1.0.0.0", true, false, false},
                   {missing_db, 2, "1.0.0.0", true, false, false},
                   {read_only_db, 2, "1.0.0.0", true, false, false},
                   {data_db, 2, "1.0.0.0", false, true, false}};  // stamped although not upgraded
  ui::BackgroundWindow window;
  RecordingShell shell;
  shell.window = &window;

  StampVersions(state, root.Env(), shell, window, engine);

  const Stamp stamped{dao::dbText, std::string(util::kDbVersionText)};
  EXPECT_EQ(ReadStamp(main_db), stamped);
  EXPECT_FALSE(root.Env().FileExists(missing_db));
  EXPECT_EQ(ReadStamp(read_only_db), (Stamp{dao::dbText, "1.0.0.1"}));
  EXPECT_EQ(ReadStamp(data_db), stamped);
  EXPECT_TRUE(shell.boxes.empty());
  // Those it went past are in the upgrade log, and only those.
  const std::string log = root.Env().ReadFile(std::string(util::kLogPath));
  for (const std::string& db : {missing_db, read_only_db})
    EXPECT_NE(log.find("modDbVersion.StampVersions: " + db + ": "), std::string::npos) << log;
  EXPECT_EQ(log.find(main_db), std::string::npos) << log;
  EXPECT_EQ(log.find(data_db), std::string::npos) << log;

  const std::string text = "Zapisujem verzie ...";
  EXPECT_EQ(shell.states,
            (std::vector<std::pair<std::string, std::string>>{
                {text, "0"}, {text, "25"}, {text, "50"}, {text, "75"}, {text, "100"}, {"", "100"}}));
  EXPECT_EQ(window.fraStep.caption, "");
  EXPECT_EQ(window.prgPart.tag, "100");
  EXPECT_EQ(window.lblStep1.caption, "100 %");
  ASSERT_FALSE(window.prgPart.drawing.empty());
  EXPECT_EQ(window.prgPart.drawing.back().right, window.prgPart.rect.width);
  EXPECT_EQ(window.prgPart.drawing.back().color, ui::kSysHighlight);
  // No database stays open.
  EXPECT_NO_THROW(root.Env().DeleteFile(main_db));
}

TEST_F(VersionStampsTest, EmptyListStillFillsTheBar) {
  UpgradeState state;
  ui::BackgroundWindow window;
  RecordingShell shell;
  shell.window = &window;

  StampVersions(state, root.Env(), shell, window, engine);

  const std::string text = "Zapisujem verzie ...";
  EXPECT_EQ(shell.states,
            (std::vector<std::pair<std::string, std::string>>{{text, "0"}, {text, "100"}, {"", "100"}}));
}

}  // namespace
}  // namespace halv::install
