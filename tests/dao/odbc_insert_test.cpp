// Inserts of many rows into a linked server table by a statement without dbFailOnError: they
// reach the server a thousand rows to a statement, and still leave out exactly the rows that
// break a key or rule, as Jet does row by row; a rolled back transaction leaves the server as it
// was, and dbFailOnError still writes all or nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dao/errors.h"
#include "dao_fixture.h"
#include "support/pg_cluster.h"

namespace halv::dao::testing {
namespace {

using halv::testing::PgCluster;
using halv::testing::SharedPgCluster;

// The server has five of the 2,500 rows the statement inserts, one in each half of a thousand;
// no row may have a negative number. Each statement that inserts counts itself in halv_vklady.
constexpr const char* kServerTables = R"(
DROP TABLE IF EXISTS tbl_vela, halv_vklady;
DROP FUNCTION IF EXISTS halv_pocitaj_vklady;
CREATE TABLE halv_vklady (n integer);
INSERT INTO halv_vklady VALUES (0);
CREATE FUNCTION halv_pocitaj_vklady() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  UPDATE halv_vklady SET n = n + 1;
  RETURN NULL;
END $$;
CREATE TABLE tbl_vela (id integer PRIMARY KEY, txt varchar(20), n integer CHECK (n >= 0));
INSERT INTO tbl_vela SELECT i, 'servera ' || i, 0 FROM generate_series(500, 2500, 500) i;
CREATE TRIGGER halv_pocitaj_vklady AFTER INSERT ON tbl_vela FOR EACH STATEMENT EXECUTE FUNCTION halv_pocitaj_vklady();
)";

enum class Around { kAlone, kCommitted, kRolledBack };

struct Case {
  const char* name;
  Around around;
  int options;
  int negative_id;  // the local row whose number breaks the server's rule (0 none)
  long error;       // of the statement; 0 none
  long affected;
  std::string remains;  // on the server afterwards: rows, rows written by the server, lowest key
  std::string server_statements;
};

class OdbcInserts : public DaoTest {
 protected:
  OdbcInserts() : server_(SharedPgCluster()) {
    db_ = Create("vkladanie.mdb", {"CREATE TABLE upg_vela (id LONG, txt TEXT(20), n LONG)"});
    auto td = db_->CreateTableDef("tbl_vela");
    td->SetConnect("ODBC;" + server_.ConnectText());
    td->SetSourceTableName("tbl_vela");
    db_->TableDefs().Append(std::move(td));
  }

  void Rows(int negative_id) {
    db_->Execute("DELETE * FROM upg_vela", dbFailOnError);
    auto rs = db_->OpenRecordset("upg_vela", dbOpenDynaset);
    for (int32_t id = 1; id <= 2500; ++id) {
      rs->AddNew();
      rs->Fields().Item("id").SetValue(Value(id));
      rs->Fields().Item("txt").SetValue(Value("nový \"" + std::to_string(id) + "\"\\"));
      rs->Fields().Item("n").SetValue(Value(int32_t{id == negative_id ? -1 : id}));
      rs->Update();
    }
    rs->Close();
  }

  PgCluster& server_;
  std::unique_ptr<Database> db_;
};

TEST_F(OdbcInserts, ManyRowsGoToTheServerTogetherAndTheRightOnesAreLeftOut) {
  const std::vector<Case> cases = {
      {"all or nothing", Around::kAlone, dbFailOnError, 0, kJetDuplicateKey, 0, "5|5|500\n", "0\n"},
      {"alone", Around::kAlone, 0, 0, 0, 2495, "2500|5|1\n", "3\n"},
      {"in a transaction", Around::kCommitted, 0, 0, 0, 2495, "2500|5|1\n", "3\n"},
      {"in a transaction rolled back", Around::kRolledBack, 0, 0, 0, 2495, "5|5|500\n", "0\n"},
      // The second thousand goes again row by row: each row of it that the server keeps is one
      // statement.
      {"a row breaks a rule", Around::kCommitted, 0, 1234, 0, 2494, "2499|5|1\n", "999\n"},
      {"a row breaks a rule alone", Around::kAlone, 0, 1234, 0, 2494, "2499|5|1\n", "999\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Psql(kServerTables);
    Rows(c.negative_id);
    long error = 0;
    std::string message;
    try {
      if (c.around != Around::kAlone)
        db_->BeginTrans();
      db_->Execute("INSERT INTO tbl_vela SELECT * FROM upg_vela", c.options);
      EXPECT_EQ(db_->RecordsAffected(), c.affected);
      if (c.around == Around::kCommitted)
        db_->CommitTrans();
      if (c.around == Around::kRolledBack)
        db_->Rollback();
    } catch (const Error& e) {
      error = e.Number();
      message = e.Description();
      if (c.around != Around::kAlone)
        db_->Rollback();
    }
    EXPECT_EQ(error, c.error) << message;
    EXPECT_EQ(
        server_.Psql("SELECT count(*), count(*) FILTER (WHERE txt LIKE 'servera %'), min(id) FROM tbl_vela"),
        c.remains);
    EXPECT_EQ(server_.Psql("SELECT n FROM halv_vklady"), c.server_statements);
  }
  // The texts arrive as they were written, quotes and backslashes and all.
  EXPECT_EQ(server_.Psql("SELECT txt FROM tbl_vela WHERE id = 7"), "nový \"7\"\\\n");
}

}  // namespace
}  // namespace halv::dao::testing
