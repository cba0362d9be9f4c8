// The row-by-row copy of one table into another, and the field check of two table definitions.

#include "dbupgrade/table_transfer.h"

#include <gtest/gtest.h>

#include "dbupgrade/progress.h"
#include "dbupgrade/structure_check.h"
#include "dbupgrade/upgrade_fixture.h"
#include "support/statement_count.h"

namespace halv::dbupgrade::testing {
namespace {

class TransferTest : public UpgradeTest {
 protected:
  // Copies table `source` into `target`, both of C:\t.mdb, and answers the error text.
  std::string Copy(const std::string& source, const std::string& target) {
    auto db = engine_.OpenDatabase("C:\\t.mdb");
    Progress progress(&bar_, &label1_, &label2_, shell_);
    std::string errors;
    complete_ = CopyTableData(engine_, db.get(), source, target, errors, progress);
    return errors;
  }
  bool complete_ = false;
};

TEST_F(TransferTest, RowsReplaceTheTargetsRowsFieldByFieldByName) {
  MakeDb(
      "C:\\t.mdb",
      {"CREATE TABLE stara (id LONG, txt TEXT(20), suma DOUBLE)", "INSERT INTO stara VALUES (3, 'tri', 1.5)",
       "INSERT INTO stara VALUES (1, 'jeden', Null)", "INSERT INTO stara VALUES (2, 'dva', 2.25)",
       // The new structure orders its fields otherwise and adds one with a default.
       "CREATE TABLE nova (SUMA DOUBLE, pocet LONG DEFAULT 9, ID LONG, txt TEXT(20))",
       "INSERT INTO nova VALUES (0, 0, 100, 'zo šablóny')"});
  EXPECT_EQ(Copy("stara", "nova"), "");
  EXPECT_EQ(Rows("C:\\t.mdb", "SELECT ID, txt, SUMA, pocet FROM nova"),
            (std::vector<std::string>{"3|tri|1.5|9", "1|jeden|Null|9", "2|dva|2.25|9"}));
  EXPECT_EQ(bar_.tag, "100");
  EXPECT_EQ(label1_.caption + label2_.caption, "nova: 100 %");
}

TEST_F(TransferTest, AnEmptySourceEmptiesTheTarget) {
  MakeDb("C:\\t.mdb",
         {"CREATE TABLE stara (id LONG)", "CREATE TABLE nova (id LONG)", "INSERT INTO nova VALUES (1)"});
  EXPECT_EQ(Copy("stara", "nova"), "");
  EXPECT_EQ(Rows("C:\\t.mdb", "SELECT id FROM nova"), std::vector<std::string>{});
}

TEST_F(TransferTest, ARowThatFailsIsReportedAndTheCopyGoesOn) {
  MakeDb("C:\\t.mdb",
         {"CREATE TABLE stara (id LONG, txt TEXT(20))", "INSERT INTO stara VALUES (1, 'a')",
          "INSERT INTO stara VALUES (2, 'priveľa znakov')", "INSERT INTO stara VALUES (1, 'b')",
          "INSERT INTO stara VALUES (4, 'd')",
          "CREATE TABLE nova (id LONG, txt TEXT(5) DEFAULT \"?\", CONSTRAINT pk PRIMARY KEY (id))"});
  const std::string errors = Copy("stara", "nova");
  // Row 2 keeps the default of the text that does not fit; row 3 repeats a key and stays out.
  EXPECT_EQ(Rows("C:\\t.mdb", "SELECT id, txt FROM nova ORDER BY id"),
            (std::vector<std::string>{"1|a", "2|?", "4|d"}));
  EXPECT_EQ(errors.rfind("Tabuľka nova, záznam 2: ", 0), 0u) << errors;
  EXPECT_NE(errors.find("\r\nTabuľka nova, záznam 3: "), std::string::npos) << errors;
  EXPECT_EQ(errors.substr(errors.size() - 2), "\r\n");
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2);
  EXPECT_TRUE(complete_);
}

// The rows of a table with a relation go to the file in batches, and each row that cannot be
// carried is reported in its place with the very text its own Update raises.
TEST_F(TransferTest, RowsOfATableWithARelationGoInBatchesAndEachBadRowIsReportedAsAlone) {
  constexpr int kRows = 2000;
  constexpr int kOrphan = 300;       // refers to a missing row, in the middle of a full batch
  constexpr int kLong = 301;         // a text too long for the field: the row keeps the default
  constexpr int kRepeat = 600;       // repeats the key of the row before it
  constexpr int kLateOrphan = 1990;  // among the last rows, written at the end
  std::vector<std::string> script = {
      "CREATE TABLE stara (id LONG, id_druh LONG, txt TEXT(20))",
      "CREATE TABLE druh (id LONG, CONSTRAINT pk PRIMARY KEY (id))", "INSERT INTO druh VALUES (1)",
      "CREATE TABLE nova (id LONG, id_druh LONG, txt TEXT(5) DEFAULT \"?\", CONSTRAINT pk PRIMARY KEY (id), "
      "CONSTRAINT rel FOREIGN KEY (id_druh) REFERENCES druh (id))"};
  for (int i = 1; i <= kRows; ++i) {
    const int id = i == kRepeat ? i - 1 : i;
    const int parent = i == kOrphan || i == kLateOrphan ? 9 : 1;
    script.push_back("INSERT INTO stara VALUES (" + std::to_string(id) + ", " + std::to_string(parent) +
                     ", '" + (i == kLong ? "priveľa znakov" : "r") + "')");
  }
  MakeDb("C:\\t.mdb", script);
  std::string errors;
  {
    halv::testing::StatementCount count;
    errors = Copy("stara", "nova");
    EXPECT_LT(count.Of("INSERT INTO \"main\".\"nova\""), kRows / 4);
  }
  // The bar is drawn for each percentage it shows, not for each row.
  EXPECT_LE(shell_.screen_asks, 101);
  EXPECT_TRUE(complete_);
  EXPECT_EQ(
      Rows("C:\\t.mdb", "SELECT Count(*), Sum(id), Max(txt) FROM nova"),
      std::vector<std::string>{
          "1997|" + std::to_string(long{kRows} * (kRows + 1) / 2 - kOrphan - kRepeat - kLateOrphan) + "|r"});

  // The texts of the same refusals and of the assignment when each row is saved on its own.
  auto db = engine_.OpenDatabase("C:\\t.mdb");
  auto rs = db->OpenRecordset("nova", dao::dbOpenDynaset);
  const auto alone = [&](int id, int parent, const std::string& txt) {
    std::string text;
    rs->AddNew();
    rs->Fields().Item("id").SetValue(dao::Value(id));
    rs->Fields().Item("id_druh").SetValue(dao::Value(parent));
    try {
      rs->Fields().Item("txt").SetValue(dao::Value(txt));
      rs->Update();
    } catch (const Error& e) {
      text = e.Description();
    }
    rs->CancelUpdate();
    return text;
  };
  const std::string orphan = alone(kRows + 1, 9, "r");
  const std::string too_long = alone(kRows + 1, 1, "priveľa znakov");
  const std::string repeat = alone(kRepeat - 1, 1, "r");
  rs->Close();
  db->Close();
  const auto line = [](int row, const std::string& text) {
    return "Tabuľka nova, záznam " + std::to_string(row) + ": " + text + "\r\n";
  };
  EXPECT_NE(orphan, "");
  EXPECT_NE(repeat, orphan);
  EXPECT_EQ(errors, line(kOrphan, orphan) + line(kLong, too_long) + line(kRepeat, repeat) +
                        line(kLateOrphan, orphan));
}

TEST_F(TransferTest, ATableThatCannotBeReadEndsItsCopy) {
  MakeDb("C:\\t.mdb", {"CREATE TABLE nova (id LONG)", "INSERT INTO nova VALUES (1)"});
  const std::string errors = Copy("chyba", "nova");
  EXPECT_FALSE(complete_);
  EXPECT_EQ(errors.rfind("...", 0), 0u) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);
  EXPECT_EQ(Rows("C:\\t.mdb", "SELECT id FROM nova"), std::vector<std::string>{});
  EXPECT_EQ(Copy("nova", " "), "");
}

TEST_F(TransferTest, TableNamesThatNeedQuoting) {
  MakeDb("C:\\t.mdb", {"CREATE TABLE [stará tabuľka] (id LONG)", "INSERT INTO [stará tabuľka] VALUES (5)",
                       "CREATE TABLE [Select] (id LONG)"});
  EXPECT_EQ(Copy("stará tabuľka", "Select"), "");
  EXPECT_EQ(Rows("C:\\t.mdb", "SELECT id FROM [Select]"), std::vector<std::string>{"5"});
}

TEST_F(TransferTest, CopyRowsCarriesBetweenTwoDatabases) {
  MakeDb("C:\\old.mdb", {"CREATE TABLE t (id LONG, txt TEXT(20))", "INSERT INTO t VALUES (1, 'jeden')"});
  MakeDb("C:\\new.mdb",
         {"CREATE TABLE T (id LONG, txt TEXT(20), x LONG DEFAULT 4)", "INSERT INTO T VALUES (8, 'š', 0)"});
  auto old_db = engine_.OpenDatabase("C:\\old.mdb");
  auto new_db = engine_.OpenDatabase("C:\\new.mdb");
  Progress progress(nullptr, nullptr, nullptr, shell_);
  std::string errors;
  CopyRows(engine_, *old_db, "t", *new_db, "T", errors, progress);
  new_db->Close();
  EXPECT_EQ(errors, "");
  EXPECT_EQ(Rows("C:\\new.mdb", "SELECT * FROM T"), std::vector<std::string>{"1|jeden|4"});
  EXPECT_EQ(bar_.tag, "");
}

TEST_F(TransferTest, CheckTableFieldsListsEveryMissingField) {
  MakeDb("C:\\t.mdb", {"CREATE TABLE stara (id LONG, txt_a TEXT(5), Mem_B MEMO, c LONG)",
                       "CREATE TABLE Nova (ID LONG, c LONG, navyse LONG, mem_b MEMO)"});
  auto db = engine_.OpenDatabase("C:\\t.mdb");
  std::string text = "pred";
  EXPECT_FALSE(CheckTableFields(&db->TableDefs().Item("stara"), &db->TableDefs().Item("nova"), text));
  EXPECT_EQ(text, "predChýbajúce pole txt_a v tabuľke Nova\r\n");
  text.clear();
  EXPECT_TRUE(CheckTableFields(&db->TableDefs().Item("nova"), &db->TableDefs().Item("Nova"), text));
  EXPECT_EQ(text, "");
  text = "pred";
  EXPECT_FALSE(CheckTableFields(nullptr, &db->TableDefs().Item("nova"), text));
  EXPECT_EQ(text, "Nedefinovaný objekt.");
}

}  // namespace
}  // namespace halv::dbupgrade::testing
