// The sqlite3 program on a database of the engine, with and without the libhalvjet extension.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dao_fixture.h"
#include "tools/run_program.h"

namespace halv::dao::testing {
namespace {

// Runs the sqlite3 command-line program on a file that the engine has written and compares its
// exit code and output with fixed text. SetUp fills one table through the engine, and Shell starts
// a new sqlite3 process for each statement, so the tests share nothing but the file. One test
// leaves the extension out to show that the collation is missing without it; the others load it,
// and the last one goes back to the engine to read what the shell wrote.
class SqliteShell : public DaoTest {
 protected:
  // A Czech database as a migration leaves it: Slovak names in a text field with a unique index.
  void SetUp() override {
    auto db =
        Create("HalvDta.mdb", {"CREATE TABLE tbl_Odberatel (id_odberatel LONG NOT NULL, txt_nazov TEXT(50), "
                               "CONSTRAINT pk_odberatel PRIMARY KEY (id_odberatel))",
                               "CREATE UNIQUE INDEX ix_nazov ON tbl_Odberatel (txt_nazov)"});
    const std::vector<std::string> names = {"žaba", "chata", "Štedrý", "cesta", "hora",
                                            "čaj",  "ihla",  "sad",    "zima"};
    // Keys count from 1 in list order, so Štedrý is 3 and čaj is 6, which the lookups below rely
    // on.
    for (size_t i = 0; i < names.size(); ++i)
      db->Execute("INSERT INTO tbl_Odberatel VALUES (" + std::to_string(i + 1) + ", '" + names[i] + "')");
  }

  // sqlite3 with the extension loaded (or not) running `sql` on the database.
  halv::testing::Outcome Shell(const std::string& sql, bool load = true) {
    std::vector<std::string> argv = {HALV_SQLITE3};
    // The -cmd argument runs before the statement given last, so the collation is registered by
    // the time that statement needs the index.
    if (load)
      argv.insert(argv.end(), {"-cmd", std::string(".load ") + HALV_SQLITE_EXTENSION});
    argv.insert(argv.end(), {(root_.DriveC() / "HalvDta.mdb").string(), sql});
    return halv::testing::RunProgram(argv, root_.Root());
  }
};

TEST_F(SqliteShell, WithoutTheExtensionTheFileCannotBeChecked) {
  const auto outcome = Shell("PRAGMA integrity_check", false);
  EXPECT_NE(outcome.exit_code, 0);
  EXPECT_NE(outcome.err.find("no such collation sequence: JET_0405"), std::string::npos) << outcome.err;
}

TEST_F(SqliteShell, ChecksAndQueriesInTheEnginesOrder) {
  struct Case {
    std::string sql;
    std::string out;
  };
  // In this order č follows c as a letter of its own and ch follows h. So only cesta and čaj are
  // below 'd', while chata comes after hora.
  const std::vector<Case> cases = {
      {"PRAGMA integrity_check", "ok\n"},
      {"SELECT txt_nazov FROM tbl_Odberatel ORDER BY txt_nazov",
       "cesta\nčaj\nhora\nchata\nihla\nsad\nŠtedrý\nzima\nžaba\n"},
      // Letter case does not count, accents do.
      {"SELECT id_odberatel FROM tbl_Odberatel WHERE txt_nazov = 'ŠTEDRÝ'", "3\n"},
      {"SELECT id_odberatel FROM tbl_Odberatel WHERE txt_nazov = 'ČAJ'", "6\n"},
      {"SELECT count(*) FROM tbl_Odberatel WHERE txt_nazov = 'caj'", "0\n"},
      {"SELECT count(*) FROM tbl_Odberatel WHERE txt_nazov < 'd'", "2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const auto outcome = Shell(c.sql);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(outcome.out, c.out);
  }
}

TEST_F(SqliteShell, WritesKeepTheUniqueIndexAndTheEngineReadsThem) {
  // Key 10 is free and žaba is stored already, so only ix_nazov can refuse the row.
  const auto duplicate = Shell("INSERT INTO tbl_Odberatel VALUES (10, 'ŽABA')");
  EXPECT_NE(duplicate.exit_code, 0);
  EXPECT_NE(duplicate.err.find("UNIQUE constraint failed"), std::string::npos) << duplicate.err;

  const auto added = Shell("INSERT INTO tbl_Odberatel VALUES (11, 'Ďatelina')");
  EXPECT_EQ(added.exit_code, 0) << added.err;
  EXPECT_EQ(Shell("PRAGMA integrity_check").out, "ok\n");

  auto db = engine_.OpenDatabase("C:\\HalvDta.mdb");
  EXPECT_EQ(Column(*db, "SELECT txt_nazov FROM tbl_Odberatel WHERE txt_nazov BETWEEN 'd' AND 'e'"),
            std::vector<std::string>{"Ďatelina"});
  // Nine rows from SetUp and Ďatelina; the refused ŽABA left nothing behind.
  EXPECT_EQ(Column(*db, "SELECT count(*) FROM tbl_Odberatel"), std::vector<std::string>{"10"});
}

}  // namespace
}  // namespace halv::dao::testing
