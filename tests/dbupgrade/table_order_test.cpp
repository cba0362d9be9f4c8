// The fill order of tables from their relations, and the counting of list separators.

#include "dbupgrade/table_order.h"

#include <gtest/gtest.h>

#include "dbupgrade/upgrade_fixture.h"

namespace halv::dbupgrade::testing {
namespace {

struct OrderCase {
  const char* name;
  std::vector<std::string> statements;
  std::string order;
};

class TableOrderTest : public UpgradeTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TableOrderTest, PrimaryTablesStandAheadOfTheTablesThatReferToThem) {
  MakeDb("C:\\order.mdb", GetParam().statements);
  auto db = engine_.OpenDatabase("C:\\order.mdb");
  EXPECT_EQ(GetTableOrder(db.get()), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Relations, TableOrderTest,
    ::testing::Values(
        OrderCase{
            "NoRelations",
            {"CREATE TABLE tbl_b (id LONG)", "CREATE TABLE tbl_a (id LONG)", "CREATE TABLE tbl_c (id LONG)"},
            "tbl_a;tbl_b;tbl_c;"},
        // A is the primary table of B, B of C; the unrelated tables keep catalogue order behind.
        OrderCase{"Chain",
                  {"CREATE TABLE A_tab (id LONG, CONSTRAINT pk PRIMARY KEY (id))",
                   "CREATE TABLE B_tab (id LONG, a_id LONG, CONSTRAINT pk PRIMARY KEY (id), "
                   "CONSTRAINT r_ab FOREIGN KEY (a_id) REFERENCES A_tab (id))",
                   "CREATE TABLE C_tab (id LONG, b_id LONG, CONSTRAINT r_bc FOREIGN KEY (b_id) REFERENCES "
                   "B_tab (id))",
                   "CREATE TABLE D_tab (id LONG)", "CREATE TABLE aa_tab (id LONG)"},
                  "A_tab;B_tab;aa_tab;C_tab;D_tab;"},
        // A table that refers to itself is listed like any other.
        OrderCase{"SelfRelation",
                  {"CREATE TABLE tbl_uzol (id LONG, rodic LONG, CONSTRAINT pk PRIMARY KEY (id), "
                   "CONSTRAINT r_self FOREIGN KEY (rodic) REFERENCES tbl_uzol (id))",
                   "CREATE TABLE tbl_list (id LONG, uzol LONG, CONSTRAINT r_u FOREIGN KEY (uzol) REFERENCES "
                   "tbl_uzol (id))",
                   "CREATE TABLE tbl_iny (id LONG)"},
                  "tbl_uzol;tbl_iny;tbl_list;"},
        // A table whose only relation is to itself would never be a candidate of the passes.
        OrderCase{"OnlySelfRelation",
                  {"CREATE TABLE tbl_a (id LONG)",
                   "CREATE TABLE tbl_strom (id LONG, rodic LONG, CONSTRAINT pk PRIMARY KEY (id), "
                   "CONSTRAINT r_self FOREIGN KEY (rodic) REFERENCES tbl_strom (id))"},
                  "tbl_strom;tbl_a;"}),
    [](const ::testing::TestParamInfo<OrderCase>& param) { return std::string(param.param.name); });

TEST(CountOccurrencesTest, CountsWithoutOverlapAndWithoutRegardToCase) {
  EXPECT_EQ(CountOccurrences("a;b;c;", ";"), 3);
  EXPECT_EQ(CountOccurrences("aaa", "aa"), 1);
  EXPECT_EQ(CountOccurrences("xax", "X"), 2);
  EXPECT_EQ(CountOccurrences("", ";"), 0);
  EXPECT_EQ(CountOccurrences("a;b", ""), 0);
  EXPECT_EQ(CountOccurrences("ČčČ", "č"), 3);
}

}  // namespace
}  // namespace halv::dbupgrade::testing
