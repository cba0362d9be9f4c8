// Compaction through the work file, and the atomic placement of the compacted copy.

#include <gtest/gtest.h>

#include "dbupgrade/failing_env.h"
#include "dbupgrade/upgrade_fixture.h"

namespace halv::dbupgrade::testing {
namespace {

// Runs DefragDatabase on real database files and checks that the data survives whether the
// compacted copy is placed or not. Each test builds its databases in the data folder with
// MakeWithRows, takes their rows or bytes beforehand, and compares them afterwards. Failures are
// provoked by holding the file or by an Env whose ReplaceFile throws. Listing the data and work
// folders then shows that no temporary copy stays behind.
class CompactionTest : public UpgradeTest {
 protected:
  void MakeWithRows(const std::string& path, int rows) {
    std::vector<std::string> statements{
        "CREATE TABLE t (id LONG, txt TEXT(50), CONSTRAINT PrimaryKey PRIMARY KEY (id))"};
    for (int i = 1; i <= rows; ++i)
      statements.push_back("INSERT INTO t VALUES (" + std::to_string(i) + ", 'riadok " + std::to_string(i) +
                           "')");
    // Integer division sets the cut: 40 rows keep ids 1 to 20, and 10 rows keep 1 to 5.
    statements.push_back("DELETE FROM t WHERE id > " + std::to_string(rows / 2));
    MakeDb(path, statements);
  }
  const std::string main_db_ = std::string(kData) + "Halvora.mdb";
  const std::string data_db_ = std::string(kData) + "HalvDta.mdb";
};

TEST_F(CompactionTest, AMissingFileAnswersTrueAndOnlyMakesTheWorkFolder) {
  auto upg = NewUpgrader();
  EXPECT_TRUE(upg->DefragDatabase(std::string(kData) + "Nie.mdb"));
  EXPECT_EQ(upg->ErrorLog(), "");
  EXPECT_TRUE(root_.Env().FolderExists(kWork));
  EXPECT_EQ(Files(kWork), std::vector<std::string>{});
  EXPECT_EQ(Files(kData), std::vector<std::string>{});
}

TEST_F(CompactionTest, TwoInARowPassThroughTheSameWorkFile) {
  MakeWithRows(main_db_, 40);
  MakeWithRows(data_db_, 60);
  // What a run that died while compacting left behind.
  std::filesystem::create_directories(root_.DriveC() / "KORVEN/Halvora/Temp/Upg/TempBkp");
  // Neither leftover is a valid database or journal, so the run succeeds only if they don't get in
  // the way of the new work file.
  root_.Env().WriteFile(std::string(kWork) + "db1.mdb", "napoly");
  root_.Env().WriteFile(std::string(kWork) + "db1.mdb-journal", "napoly");
  // Rows are compared, not bytes, because compaction rewrites the file; the ORDER BY keeps storage
  // order out of the result.
  const auto main_before = Rows(main_db_, "SELECT * FROM t ORDER BY id");
  const auto data_before = Rows(data_db_, "SELECT * FROM t ORDER BY id");
  const std::size_t main_size = Bytes(main_db_).size();

  auto upg = NewUpgrader();
  EXPECT_TRUE(upg->DefragDatabase(main_db_));
  EXPECT_TRUE(upg->DefragDatabase(data_db_));
  EXPECT_EQ(upg->ErrorLog(), "");
  EXPECT_EQ(Rows(main_db_, "SELECT * FROM t ORDER BY id"), main_before);
  EXPECT_EQ(Rows(data_db_, "SELECT * FROM t ORDER BY id"), data_before);
  // Equal size passes too, as so small a database may have no whole page to give up.
  EXPECT_LE(Bytes(main_db_).size(), main_size);
  EXPECT_EQ(Files(kWork), std::vector<std::string>{});
  EXPECT_EQ(Files(kData), (std::vector<std::string>{"HalvDta.mdb", "Halvora.mdb"}));
}

TEST_F(CompactionTest, ADatabaseHeldElsewhereIsLeftAlone) {
  MakeWithRows(main_db_, 10);
  const std::string before = Bytes(main_db_);
  auto hold = root_.Env().HoldFile(main_db_);
  std::string engine_text;
  try {
    // Compacting the held file directly yields the engine's own message, which the log must repeat
    // after its prefix.
    engine_.CompactDatabase(main_db_, "C:\\probe.mdb", dao::dbLangCzech);
  } catch (const Error& e) {
    engine_text = e.Description();
  }
  ASSERT_NE(engine_text, "");

  auto upg = NewUpgrader();
  EXPECT_FALSE(upg->DefragDatabase(main_db_));
  EXPECT_EQ(upg->ErrorLog(), "Defragmentácia " + main_db_ + ": " + engine_text);
  hold.reset();
  EXPECT_EQ(Bytes(main_db_), before);
}

TEST_F(CompactionTest, APlacementThatFailsKeepsTheDatabase) {
  MakeWithRows(main_db_, 10);
  const std::string before = Bytes(main_db_);
  FailingReplaceEnv env(root_.Env());
  // Every replacement fails, so a second attempt from another path can't succeed either.
  env.fails = [](const std::string&, const std::string&) { return true; };
  auto upg = NewUpgrader(&env);
  EXPECT_FALSE(upg->DefragDatabase(main_db_));
  // rfind from position 0 tests only the prefix; the text after it is left open.
  EXPECT_EQ(upg->ErrorLog().rfind("Defragmentácia " + main_db_ + ": ", 0), 0u);
  EXPECT_EQ(upg->ErrorLog().find('\n'), std::string::npos);
  EXPECT_EQ(Bytes(main_db_), before);
  EXPECT_EQ(Files(kData), std::vector<std::string>{"Halvora.mdb"});
}

TEST_F(CompactionTest, APlacementAcrossVolumesGoesThroughACopyBesideTheDatabase) {
  MakeWithRows(main_db_, 10);
  const auto before = Rows(main_db_, "SELECT * FROM t ORDER BY id");
  FailingReplaceEnv env(root_.Env());
  env.fails = [](const std::string&, const std::string& replacement) {
    // Only a replacement coming from the work folder fails; one from beside the database goes
    // through.
    return replacement.find("TempBkp") != std::string::npos;
  };
  auto upg = NewUpgrader(&env);
  EXPECT_TRUE(upg->DefragDatabase(main_db_)) << upg->ErrorLog();
  // The counter rises before the throw, so the failed call and the successful one make two.
  EXPECT_EQ(env.replaces, 2);
  EXPECT_EQ(Rows(main_db_, "SELECT * FROM t ORDER BY id"), before);
  EXPECT_EQ(Files(kData), std::vector<std::string>{"Halvora.mdb"});
  EXPECT_EQ(Files(kWork), std::vector<std::string>{});
}

}  // namespace
}  // namespace halv::dbupgrade::testing
