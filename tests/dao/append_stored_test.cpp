// Rows copied by SQL in groups: all of them in one transaction, or none when a row is refused or
// the caller's progress stops the copy half way.

#include <gtest/gtest.h>

#include <algorithm>

#include "dao_fixture.h"

namespace halv::dao::testing {
namespace {

class AppendStored : public DaoTest {
 protected:
  // Table a with `rows` rows, the last referring to parent `last_parent`, and its copy b.
  std::unique_ptr<Database> Tables(int rows, int last_parent) {
    auto db =
        Create("s.mdb", {"CREATE TABLE p (id LONG, CONSTRAINT pk PRIMARY KEY (id))",
                         "INSERT INTO p VALUES (1)", "CREATE TABLE a (id LONG, id_p LONG, txt TEXT(20))",
                         "CREATE TABLE b (id LONG, id_p LONG, txt TEXT(20), CONSTRAINT pk PRIMARY KEY (id), "
                         "CONSTRAINT rel FOREIGN KEY (id_p) REFERENCES p (id))"});
    auto rs = db->OpenRecordset("a", dbOpenDynaset);
    for (int i = 1; i <= rows; ++i) {
      rs->AddNew();
      rs->Fields().Item("id").SetValue(Value(i));
      rs->Fields().Item("id_p").SetValue(Value(i == rows ? last_parent : 1));
      rs->Fields().Item("txt").SetValue(Value("riadok " + std::to_string(i)));
      rs->Update();
    }
    rs->Close();
    return db;
  }

  static std::string Count(Database& db) { return Column(db, "SELECT Count(*) FROM b")[0]; }
};

constexpr int kRows = 10000;  // a few groups, the last one partly filled

TEST_F(AppendStored, EveryGroupGoesInOneTransactionWithItsProgress) {
  auto db = Tables(kRows, 1);
  std::vector<double> shares;
  EXPECT_TRUE(db->AppendStoredRows("a", "b", [&](double share) { shares.push_back(share); }));
  EXPECT_EQ(Count(*db), std::to_string(kRows));
  ASSERT_GE(shares.size(), 3u);
  EXPECT_EQ(shares.front(), 0.0);
  EXPECT_EQ(shares.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
}

TEST_F(AppendStored, ARefusedRowInTheLastGroupOrAStopHalfWayLeavesNothing) {
  auto db = Tables(kRows, 9);  // the last row refers to a missing parent
  EXPECT_FALSE(db->AppendStoredRows("a", "b", [](double) {}));
  EXPECT_EQ(Count(*db), "0");

  db->Execute("UPDATE a SET id_p = 1");
  struct Stop {};
  EXPECT_THROW(db->AppendStoredRows("a", "b",
                                    [](double share) {
                                      if (share > 0)
                                        throw Stop{};
                                    }),
               Stop);
  EXPECT_EQ(Count(*db), "0");
  // No transaction is left open: the caller may begin its own.
  db->BeginTrans();
  db->Rollback();
  EXPECT_TRUE(db->AppendStoredRows("a", "b", [](double) {}));
  EXPECT_EQ(Count(*db), std::to_string(kRows));
}

}  // namespace
}  // namespace halv::dao::testing
