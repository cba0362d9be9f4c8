// The files of the structure migration: the work copy, the backup and the user's database, in
// success and in each way the migration can fail.

#include <gtest/gtest.h>

#include "dbupgrade/failing_env.h"
#include "dbupgrade/upgrade_fixture.h"
#include "util/log.h"

namespace halv::dbupgrade::testing {
namespace {

class MigrationTest : public UpgradeTest {
 protected:
  // A data database with a table that the new structure drops, and a template with a new table:
  // the two share no table, so the migration carries no rows.
  void MakeDataDatabase() {
    MakeDb(trg_,
           {"CREATE TABLE tbl_stare (id LONG, txt TEXT(20))", "INSERT INTO tbl_stare VALUES (1, 'jeden')"});
  }
  void MakeDataTemplate() {
    MakeDb(std::string(kPayload) + "HalvDta.mdb",
           {"CREATE TABLE tbl_nove (id LONG)", "INSERT INTO tbl_nove VALUES (5)"});
  }
  void MakeOldBackup() { MakeDb(backup_, {"CREATE TABLE tbl_predtym (id LONG)"}); }

  const std::string trg_ = std::string(kData) + "HalvDta.mdb";
  const std::string backup_ = std::string(kData) + "Zaloha_HalvDta.mdb";
  const std::string work_copy_ = std::string(kWork) + "db2.mdb";
};

TEST_F(MigrationTest, SuccessKeepsTheOldFileAsBackupAndLeavesNoWorkCopy) {
  MakeDataDatabase();
  MakeDataTemplate();
  MakeOldBackup();
  std::filesystem::create_directories(root_.DriveC() / "KORVEN/Halvora/Temp/Upg/TempBkp");
  for (const char* leftover : {"db1.mdb", "DB2.MDB", "db2.mdb-journal", "db10.mdb", "dbx.mdb"})
    root_.Env().WriteFile(std::string(kWork) + leftover, "zvyšok");
  const std::string before = Bytes(trg_);

  std::string reason;
  EXPECT_TRUE(NewUpgrader()->UpgradeStructure(trg_, 2, reason)) << reason;
  EXPECT_EQ(reason, "");
  EXPECT_TRUE(shell_.boxes.empty());
  EXPECT_EQ(Tables(trg_), std::vector<std::string>{"tbl_nove"});
  EXPECT_EQ(Rows(trg_, "SELECT id FROM tbl_nove"), std::vector<std::string>{"5"});
  EXPECT_EQ(Bytes(backup_), before);
  EXPECT_EQ(Files(kWork), (std::vector<std::string>{"db10.mdb", "dbx.mdb"}));
  EXPECT_EQ(Files(kData), (std::vector<std::string>{"HalvDta.mdb", "Zaloha_HalvDta.mdb"}));
  EXPECT_EQ(bar_.tag, "100");
  // The table the new structure dropped is named in the upgrade log.
  const std::string log = root_.Env().ReadFile(std::string(util::kLogPath));
  EXPECT_NE(log.find("clsUpg.UpgradeStructure: " + trg_ + ": tabu"), std::string::npos) << log;
  EXPECT_NE(log.find(" tbl_stare "), std::string::npos) << log;
  EXPECT_EQ(log.find("tbl_nove"), std::string::npos) << log;
}

TEST_F(MigrationTest, APlacementAcrossVolumesGoesThroughACopyBesideTheDatabase) {
  MakeDataDatabase();
  MakeDataTemplate();
  FailingReplaceEnv env(root_.Env());
  // A rename out of the payload folder fails, as between two volumes.
  env.fails = [](const std::string&, const std::string& replacement) {
    return replacement.find("TempBkp") != std::string::npos;
  };
  std::string reason;
  EXPECT_TRUE(NewUpgrader(&env)->UpgradeStructure(trg_, 2, reason)) << reason;
  EXPECT_EQ(env.replaces, 2);
  EXPECT_EQ(Tables(trg_), std::vector<std::string>{"tbl_nove"});
  EXPECT_EQ(Files(kData), (std::vector<std::string>{"HalvDta.mdb", "Zaloha_HalvDta.mdb"}));
  EXPECT_EQ(Files(kWork), std::vector<std::string>{});
}

// A second run finds the backup that the first one made. When the first run migrated the
// database and did not finish, that backup is the only copy from before the upgrade and stays;
// any other backup gives way to the database as it is now.
struct RerunCase {
  const char* name;
  std::vector<std::string> database, backup;
  bool kept;
};

class MigrationRerunTest : public MigrationTest, public ::testing::WithParamInterface<RerunCase> {};

TEST_P(MigrationRerunTest, KeepsTheBackupFromBeforeAnUnfinishedUpgrade) {
  const RerunCase& c = GetParam();
  MakeDataTemplate();
  MakeDb(trg_, c.database);
  MakeDb(backup_, c.backup);
  const std::string database = Bytes(trg_);
  const std::string backup = Bytes(backup_);
  std::string reason;
  EXPECT_TRUE(NewUpgrader()->UpgradeStructure(trg_, 2, reason)) << reason;
  EXPECT_TRUE(Bytes(backup_) == (c.kept ? backup : database)) << (c.kept ? "replaced" : "kept");
}

const std::vector<std::string> kOld = {"CREATE TABLE tbl_stare (id LONG)",
                                       "INSERT INTO tbl_stare VALUES (1)"};
const std::vector<std::string> kMigrated = {"CREATE TABLE TBL_NOVE (ID LONG)",
                                            "INSERT INTO tbl_nove VALUES (5)"};

INSTANTIATE_TEST_SUITE_P(
    Structures, MigrationRerunTest,
    ::testing::Values(RerunCase{"MigratedByARunThatDidNotFinish", kMigrated, kOld, true},
                      RerunCase{
                          "AnEarlierUpgradesBackup", kOld, {"CREATE TABLE tbl_predtym (id LONG)"}, false},
                      RerunCase{"ABackupOfTheNewStructure", kMigrated, kMigrated, false},
                      RerunCase{"ADatabaseWithATableMore",
                                {"CREATE TABLE tbl_nove (id LONG)", "CREATE TABLE tbl_ina (id LONG)"},
                                kOld,
                                false}),
    [](const ::testing::TestParamInfo<RerunCase>& p) { return std::string(p.param.name); });

enum class Backup { kAsBefore, kOldDatabase };

struct FailureCase {
  const char* name;
  int db_index = 2;
  bool template_present = true;
  bool conflict = false;  // the old database has a field that the template lacks
  bool old_is_database = true;
  bool hold_backup = false;
  bool hold_database = false;
  bool placement_fails = false;
  const char* box_start = "Chyba pri napĺňaní nových štruktúr: ";
  bool work_copy_left = true;
  Backup backup = Backup::kAsBefore;
};

class MigrationFailureTest : public MigrationTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MigrationFailureTest, LeavesTheDatabaseAsItWas) {
  const FailureCase& c = GetParam();
  if (c.conflict)
    MakeDb(trg_, {"CREATE TABLE tbl_nove (id LONG, stare LONG)", "INSERT INTO tbl_nove VALUES (1, 2)"});
  else if (c.old_is_database)
    MakeDataDatabase();
  else
    root_.Env().WriteFile(trg_, "toto nie je databáza");
  if (c.template_present)
    MakeDataTemplate();
  MakeOldBackup();
  const std::string before = Bytes(trg_);
  const std::string backup_before = Bytes(backup_);
  std::unique_ptr<platform::FileHold> hold;
  if (c.hold_backup)
    hold = root_.Env().HoldFile(backup_);
  if (c.hold_database)
    hold = root_.Env().HoldFile(trg_);
  FailingReplaceEnv env(root_.Env());
  env.fails = [&](const std::string&, const std::string&) { return c.placement_fails; };

  std::string reason;
  EXPECT_FALSE(NewUpgrader(&env)->UpgradeStructure(trg_, c.db_index, reason));
  hold.reset();
  ASSERT_EQ(shell_.boxes.size(), 1u);
  EXPECT_EQ(shell_.boxes[0].text.rfind(c.box_start, 0), 0u) << shell_.boxes[0].text;
  // What the box said is the reason given back (a line of AppendDefaults ends in a line end), or
  // for a conflict the fields it listed.
  if (c.conflict)
    EXPECT_EQ(reason, "Chýbajúce pole stare v tabuľke tbl_nove\r\n");
  else
    EXPECT_EQ(reason, shell_.boxes[0].text + (c.old_is_database ? "" : "\r\n"));
  EXPECT_EQ(Bytes(trg_), before);
  EXPECT_EQ(Bytes(backup_), c.backup == Backup::kAsBefore ? backup_before : before);
  EXPECT_EQ(Exists(work_copy_), c.work_copy_left);
  EXPECT_EQ(Files(kData), (std::vector<std::string>{"HalvDta.mdb", "Zaloha_HalvDta.mdb"}));
}

INSTANTIATE_TEST_SUITE_P(
    EachFailure, MigrationFailureTest,
    ::testing::Values(
        FailureCase{.name = "NoTemplateOfThatKind", .db_index = 3, .work_copy_left = false},
        FailureCase{.name = "TemplateMissing", .template_present = false, .work_copy_left = false},
        FailureCase{.name = "StructuresConflict",
                    .conflict = true,
                    .box_start = "Pri kontrole identity štruktúr sa našli tieto konflikty:"},
        FailureCase{
            .name = "OldDatabaseDoesNotOpen", .old_is_database = false, .box_start = "AppendDefaults: "},
        FailureCase{.name = "BackupInUse", .hold_backup = true},
        FailureCase{.name = "DatabaseInUse", .hold_database = true, .backup = Backup::kOldDatabase},
        FailureCase{.name = "PlacementFails", .placement_fails = true, .backup = Backup::kOldDatabase}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace halv::dbupgrade::testing
