// halvdb on an ODBC source, through its real process: support staff look at the server's tables
// through the same engine and Jet SQL as the system's own.

#include <gtest/gtest.h>

#include "dao_fixture.h"
#include "support/pg_cluster.h"
#include "tools/run_program.h"

namespace halv::dao::testing {
namespace {

using halv::testing::PgCluster;
using halv::testing::SharedPgCluster;

constexpr const char* kDatabase = "halvdb_pohlad";

class HalvdbOnServer : public DaoTest {
 protected:
  // The cluster is shared, so a database left by an earlier test or run may still be there;
  // dropping it first gives each test the same two rows. The tables are made by a second call
  // because it has to connect to the new database.
  HalvdbOnServer() : server_(SharedPgCluster()) {
    server_.Psql(std::string("DROP DATABASE IF EXISTS ") + kDatabase + ";\nCREATE DATABASE " + kDatabase +
                 ";\n");
    server_.Psql(
        "CREATE TABLE tbl_diagnozy (kod varchar(10) PRIMARY KEY, nazov text);\n"
        "INSERT INTO tbl_diagnozy VALUES ('A00', 'Cholera'), ('B01', 'Ovčie kiahne');\n",
        kDatabase);
  }
  // Starts halvdb as a separate process with `args` after the program's path, in this test's own
  // temporary root.
  halv::testing::Outcome Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{HALV_HALVDB};
    argv.insert(argv.end(), args.begin(), args.end());
    return halv::testing::RunProgram(argv, root_.Root());
  }

  // A reference, since the shared cluster belongs to no single test and must outlive this one.
  PgCluster& server_;
};

TEST_F(HalvdbOnServer, TablesAndSqlTakeAnOdbcConnectText) {
  const std::string source = "ODBC;" + server_.ConnectText(kDatabase);
  std::string wrong = source;
  // Relies on the password standing in the connect text as it is; if it did not, find() would
  // return npos and replace() would throw.
  wrong.replace(wrong.find(server_.Password()), server_.Password().size(), "zle-heslo");
  // The connect text up to the password, which is all that the listing of tables may show.
  const std::string shown = source.substr(0, source.find(";PWD="));
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
    std::string err;  // a part of stderr
  };
  // The order counts: the UPDATE prints the number of rows it changed, and the SELECT after it
  // reads the new name in a fresh process. "OVČIE KIAHNE" has to find 'Ovčie kiahne', so Jet's
  // disregard of case holds on the server's tables too.
  const std::vector<Case> cases = {
      {{"tables", source}, 0, "tbl_diagnozy\t&H20000000\t" + shown + "\tpublic.tbl_diagnozy\t2\n", ""},
      {{"sql", source, "SELECT kod FROM tbl_diagnozy WHERE nazov = \"OVČIE KIAHNE\""}, 0, "kod\nB01\n", ""},
      {{"sql", source, "UPDATE tbl_diagnozy SET nazov = \"Cholera asiatica\" WHERE kod = \"A00\""},
       0,
       "1\n",
       ""},
      {{"sql", source, "SELECT nazov FROM tbl_diagnozy WHERE kod = \"A00\""},
       0,
       "nazov\nCholera asiatica\n",
       ""},
      {{"tables", wrong}, 1, "", "password authentication failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 2 ? " " + c.args[2] : ""));
    const auto outcome = Run(c.args);
    EXPECT_EQ(outcome.exit_code, c.exit_code) << outcome.err;
    EXPECT_EQ(outcome.out, c.out);
    // An empty `err` is found at position 0, so this line demands something only of the row that
    // fails.
    EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
    // Neither the wrong password nor the right one may appear in what the program prints, even
    // when the server rejects the login.
    EXPECT_EQ(outcome.err.find("zle-heslo"), std::string::npos) << outcome.err;
    EXPECT_EQ((outcome.out + outcome.err).find(server_.Password()), std::string::npos);
  }
  // Asked of the server directly, past halvdb, to show that the update reached it and left the
  // other row alone.
  EXPECT_EQ(server_.Psql("SELECT kod, nazov FROM tbl_diagnozy ORDER BY kod", kDatabase),
            "A00|Cholera asiatica\nB01|Ovčie kiahne\n");
}

}  // namespace
}  // namespace halv::dao::testing
