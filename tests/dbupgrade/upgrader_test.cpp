// The upgrader's dispatch: which step runs, what ErrorLog holds and what the driver is answered.

#include <gtest/gtest.h>

#include "dbupgrade/upgrade_fixture.h"

namespace halv::dbupgrade::testing {
namespace {

// The database and its template share a file name but lie in different folders, data and payload.
// They have no table in common, so row 7 can only come from the old file and row 1 only from the
// template.
class UpgraderTest : public UpgradeTest {
 protected:
  const std::string main_db_ = std::string(kData) + "Halvora.mdb";

  void MakeMainDatabase() {
    MakeDb(main_db_, {"CREATE TABLE tbl_stare (id LONG)", "INSERT INTO tbl_stare VALUES (7)"});
  }
  void MakeMainTemplate() {
    MakeDb(std::string(kPayload) + "Halvora.mdb",
           {"CREATE TABLE tbl_nove (id LONG)", "INSERT INTO tbl_nove VALUES (1)"});
  }
};

TEST_F(UpgraderTest, EmptyFileNameRunsNoStepAndSaysSoWithoutLineEnd) {
  // Upg.mdb is present, so its absence cannot be what makes the call fail.
  MakeDb(std::string(kPayload) + "Upg.mdb", {});
  auto upg = NewUpgrader();
  bool recalculate = false;
  EXPECT_FALSE(upg->DoUpgrade("", 3, 1, "", recalculate));
  EXPECT_EQ(upg->ErrorLog(), "Nekorektne zadaný adresár s dátami.");
  EXPECT_FALSE(Exists(std::string(kWork) + "db1.mdb"));
  EXPECT_FALSE(root_.Env().FolderExists(kWork));
}

TEST_F(UpgraderTest, StepsOutsideOneToThreeAnswerTrue) {
  MakeMainDatabase();
  const std::string before = Bytes(main_db_);
  auto upg = NewUpgrader();
  // 0 and 4 are the nearest values on either side of the valid steps 1 to 3.
  for (int step : {0, 4}) {
    bool recalculate = false;
    EXPECT_TRUE(upg->DoUpgrade(main_db_, step, 1, "", recalculate)) << step;
    EXPECT_EQ(upg->ErrorLog(), "") << step;
  }
  EXPECT_EQ(Bytes(main_db_), before);
  EXPECT_FALSE(root_.Env().FolderExists(kWork));
}

// A missing Upg.mdb costs the answer but not the migration: the call returns false, yet the
// database already has the template's table and the backup holds the old row 7.
TEST_F(UpgraderTest, StepOneWithoutUpgMdbStillMigratesAndAnswersFalse) {
  MakeMainDatabase();
  MakeMainTemplate();
  auto upg = NewUpgrader();
  bool recalculate = false;
  EXPECT_FALSE(upg->DoUpgrade(main_db_, 1, 1, "", recalculate));
  // Finding the prefix at position 0 checks only how the entry starts; the engine's own wording
  // after it is left open.
  EXPECT_EQ(upg->ErrorLog().rfind("Upgrade databázy: ", 0), 0u) << upg->ErrorLog();
  EXPECT_EQ(upg->ErrorLog().substr(upg->ErrorLog().size() - 2), "\r\n");
  EXPECT_EQ(Tables(main_db_), std::vector<std::string>{"tbl_nove"});
  EXPECT_EQ(Rows(std::string(kData) + "Zaloha_Halvora.mdb", "SELECT id FROM tbl_stare"),
            std::vector<std::string>{"7"});

  // The next call starts afresh.
  EXPECT_TRUE(upg->DoUpgrade(main_db_, 4, 1, "", recalculate));
  // Step 4 runs nothing, so an empty log here shows that DoUpgrade clears the entries of the call
  // before.
  EXPECT_EQ(upg->ErrorLog(), "");
}

TEST_F(UpgraderTest, FailedMigrationAnswersFalseWithTheReasonItShowed) {
  MakeMainDatabase();
  // With Upg.mdb in place, the missing template is the only failure, and the log must hold exactly
  // one entry.
  MakeDb(std::string(kPayload) + "Upg.mdb", {});
  const std::string before = Bytes(main_db_);
  auto upg = NewUpgrader();
  bool recalculate = false;
  // No template in the payload.
  EXPECT_FALSE(upg->DoUpgrade(main_db_, 1, 1, "", recalculate));
  ASSERT_EQ(shell_.boxes.size(), 1u);
  // Comparing the whole log ties it to the message box: the same text, framed by the step's prefix
  // and a line end.
  EXPECT_EQ(upg->ErrorLog(), "Upgrade databázy: " + shell_.boxes[0].text + "\r\n");
  EXPECT_EQ(shell_.boxes[0].text.rfind("Chyba pri napĺňaní nových štruktúr: ", 0), 0u);
  EXPECT_EQ(Bytes(main_db_), before);
}

TEST_F(UpgraderTest, StepTwoOpensTheCodeListTemplate) {
  MakeMainDatabase();
  auto upg = NewUpgrader();
  bool recalculate = false;
  // Without "UpgD.mdb" the step fails and says why.
  EXPECT_FALSE(upg->DoUpgrade(main_db_, 2, 3, "", recalculate));
  EXPECT_EQ(upg->ErrorLog().rfind("Upgrade databázy: ", 0), 0u);

  // A kind of database without code lists: the template opens and closes again, nothing else.
  MakeDb(std::string(kPayload) + "UpgD.mdb", {"CREATE TABLE upg_tbl_Kalendar (id LONG)"});
  const std::string before = Bytes(main_db_);
  // The same upgrader is used again after its failure, so this also shows that a failed step two
  // does not spoil the next one.
  EXPECT_TRUE(upg->DoUpgrade(main_db_, 2, 3, "", recalculate));
  EXPECT_EQ(upg->ErrorLog(), "");
  EXPECT_EQ(Bytes(main_db_), before);
  root_.Env().DeleteFile(std::string(kPayload) + "UpgD.mdb");  // closed again
}

// Kind 1 does have code lists, unlike kind 3 in the test above, so here the template opens and the
// failure comes from the update itself. Only a non-empty log is asked for, not its wording.
TEST_F(UpgraderTest, StepTwoHandsOnAFailedUpdate) {
  // An installation without its main database: the calendar cannot be updated.
  MakeDb(std::string(kPayload) + "UpgD.mdb", {"CREATE TABLE upg_tbl_Kalendar (id LONG)"});
  auto upg = NewUpgrader();
  bool recalculate = false;
  EXPECT_FALSE(upg->DoUpgrade(main_db_, 2, 1, "", recalculate));
  EXPECT_NE(upg->ErrorLog(), "");
}

TEST_F(UpgraderTest, StepThreeCompacts) {
  MakeMainDatabase();
  auto upg = NewUpgrader();
  bool recalculate = false;
  EXPECT_TRUE(upg->DoUpgrade(main_db_, 3, 1, "", recalculate)) << upg->ErrorLog();
  EXPECT_EQ(upg->ErrorLog(), "");
  // Compacting rewrites the file, so the row is read back to show that the data came through.
  EXPECT_EQ(Rows(main_db_, "SELECT id FROM tbl_stare"), std::vector<std::string>{"7"});

  // The hold lasts to the end of the test and keeps the database in use, so the second compaction
  // fails. Its entry names the file, unlike the entries of steps one and two.
  auto hold = root_.Env().HoldFile(main_db_);
  EXPECT_FALSE(upg->DoUpgrade(main_db_, 3, 1, "", recalculate));
  EXPECT_EQ(upg->ErrorLog().rfind("Defragmentácia " + main_db_ + ": ", 0), 0u) << upg->ErrorLog();
}

TEST_F(UpgraderTest, ShowProgressNeedsAllThreeControls) {
  auto upg = NewUpgrader();
  upg->ShowProgress(40, "Dáta");
  EXPECT_EQ(bar_.tag, "40");
  // The text is spread over two labels; joining the captions checks it without fixing where it is
  // split.
  EXPECT_EQ(label1_.caption + label2_.caption, "Dáta: 40 %");
  EXPECT_EQ(shell_.event_pumps, 2);  // the bar's own pass and the upgrader's

  // Only the upgrader's pointer is cleared; bar_ itself lives on, so its tag can still be read. It
  // stays at 40 and no further events are pumped, which shows that the call for 60 did nothing.
  upg->ProgBar = nullptr;
  upg->ShowProgress(60, "Dáta");
  EXPECT_EQ(bar_.tag, "40");
  EXPECT_EQ(shell_.event_pumps, 2);
}

}  // namespace
}  // namespace halv::dbupgrade::testing
