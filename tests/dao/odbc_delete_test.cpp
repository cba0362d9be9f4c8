// Deletes of many rows of a linked server table: they reach the server a thousand rows to a
// statement (every row of a table: one statement), alone or in the caller's transaction, and
// still delete exactly the rows the statement names; a row that a relation keeps is left out
// alone, and a row the server refuses leaves the server's table as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dao_fixture.h"
#include "support/pg_cluster.h"

namespace halv::dao::testing {
namespace {

using halv::testing::PgCluster;
using halv::testing::SharedPgCluster;

// Two tables of 2,500 rows; a row of one of them is referred to by a row of a third. Each
// statement that deletes from them counts itself in halv_prikazy.
constexpr const char* kServerTables = R"(
DROP TABLE IF EXISTS tbl_vela, tbl_dieta, tbl_rodic, halv_prikazy;
DROP FUNCTION IF EXISTS halv_pocitaj, halv_odmietni;
CREATE TABLE halv_prikazy (n integer);
INSERT INTO halv_prikazy VALUES (0);
CREATE FUNCTION halv_pocitaj() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  UPDATE halv_prikazy SET n = n + 1;
  RETURN NULL;
END $$;
CREATE TABLE tbl_vela (id integer PRIMARY KEY, txt varchar(20));
INSERT INTO tbl_vela SELECT i, 'riadok ' || i FROM generate_series(1, 2500) i;
CREATE TRIGGER halv_pocitaj AFTER DELETE ON tbl_vela FOR EACH STATEMENT EXECUTE FUNCTION halv_pocitaj();
CREATE TABLE tbl_rodic (id integer PRIMARY KEY);
INSERT INTO tbl_rodic SELECT generate_series(1, 2500);
CREATE TABLE tbl_dieta (id integer PRIMARY KEY, rodic integer REFERENCES tbl_rodic);
INSERT INTO tbl_dieta VALUES (1, 1700);
CREATE TRIGGER halv_pocitaj AFTER DELETE ON tbl_rodic FOR EACH STATEMENT EXECUTE FUNCTION halv_pocitaj();
)";

// The server refuses to delete row 1500, with an error that is no broken key.
constexpr const char* kRefuseRow = R"(
CREATE FUNCTION halv_odmietni() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF OLD.id = 1500 THEN
    RAISE EXCEPTION 'riadok 1500 ostáva';
  END IF;
  RETURN OLD;
END $$;
CREATE TRIGGER halv_odmietni BEFORE DELETE ON tbl_vela FOR EACH ROW EXECUTE FUNCTION halv_odmietni();
)";

enum class Around { kAlone, kCommitted, kRolledBack };

struct Case {
  const char* name;
  const char* server_sql;  // after the tables are made
  Around around;
  std::string table;
  std::string sql;
  int options;
  std::vector<std::string> says;  // in the error of the statement or of the commit; none: no error
  long affected;                  // when nothing fails
  std::string remains;            // on the server afterwards: the table's rows and its lowest and highest key
  std::string server_statements;
};

class OdbcDeletes : public DaoTest {
 protected:
  OdbcDeletes() : server_(SharedPgCluster()) {
    db_ = Create("mazanie.mdb");
    for (const char* table : {"tbl_vela", "tbl_rodic"}) {
      auto td = db_->CreateTableDef(table);
      td->SetConnect("ODBC;" + server_.ConnectText());
      td->SetSourceTableName(table);
      db_->TableDefs().Append(std::move(td));
    }
  }

  PgCluster& server_;
  std::unique_ptr<Database> db_;
};

TEST_F(OdbcDeletes, ManyRowsGoToTheServerTogetherAndExactly) {
  const std::vector<std::string> refused = {"Pripojená tabuľka 'tbl_vela': Volanie ODBC zlyhalo",
                                            "riadok 1500 ostáva"};
  const std::vector<Case> cases = {
      {"alone",
       "",
       Around::kAlone,
       "tbl_vela",
       "DELETE * FROM tbl_vela WHERE id > 100",
       0,
       {},
       2400,
       "100|1|100\n",
       "3\n"},
      {"in a transaction",
       "",
       Around::kCommitted,
       "tbl_vela",
       "DELETE * FROM tbl_vela WHERE id > 100",
       0,
       {},
       2400,
       "100|1|100\n",
       "3\n"},
      {"in a transaction rolled back",
       "",
       Around::kRolledBack,
       "tbl_vela",
       "DELETE * FROM tbl_vela WHERE id > 100",
       0,
       {},
       2400,
       "2500|1|2500\n",
       "0\n"},
      // Every row of a table no key refers to: one statement of the server's.
      {"every row", "", Around::kAlone, "tbl_vela", "DELETE * FROM tbl_vela", 0, {}, 2500, "0||\n", "1\n"},
      // A transaction that has not written the server yet has no part there to put one statement
      // in (SQLite would not end it): the rows go as those of a DELETE with a condition do.
      {"every row in a transaction",
       "",
       Around::kCommitted,
       "tbl_vela",
       "DELETE * FROM tbl_vela",
       0,
       {},
       2500,
       "0||\n",
       "3\n"},
      {"every row in a transaction rolled back",
       "",
       Around::kRolledBack,
       "tbl_vela",
       "DELETE * FROM tbl_vela",
       0,
       {},
       2500,
       "2500|1|2500\n",
       "0\n"},
      // Row by row: the server's refusal is the row's own.
      {"a relation keeps a row",
       "",
       Around::kCommitted,
       "tbl_rodic",
       "DELETE * FROM tbl_rodic",
       dbFailOnError,
       {"Riadok tabuľky 'tbl_rodic' porušuje pravidlo servera (23503)"},
       0,
       "2500|1|2500\n",
       "0\n"},
      {"the server refuses a row", kRefuseRow, Around::kAlone, "tbl_vela", "DELETE * FROM tbl_vela", 0,
       refused, 0, "2500|1|2500\n", "0\n"},
      {"the server refuses a row in a transaction", kRefuseRow, Around::kCommitted, "tbl_vela",
       "DELETE * FROM tbl_vela", 0, refused, 0, "2500|1|2500\n", "0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Psql(std::string(kServerTables) + c.server_sql);
    std::string message;
    try {
      if (c.around != Around::kAlone)
        db_->BeginTrans();
      db_->Execute(c.sql, c.options);
      if (c.says.empty()) {
        EXPECT_EQ(db_->RecordsAffected(), c.affected);
      }
      if (c.around == Around::kCommitted && c.says.empty()) {
        // What the transaction deleted is gone for it before it commits.
        EXPECT_EQ(Column(*db_, "SELECT count(*) FROM " + c.table).at(0),
                  c.remains.substr(0, c.remains.find('|')));
      }
      if (c.around == Around::kCommitted)
        db_->CommitTrans();
      if (c.around == Around::kRolledBack)
        db_->Rollback();
    } catch (const Error& e) {
      message = e.Description();
      db_->Rollback();
    }
    EXPECT_EQ(message.empty(), c.says.empty()) << message;
    for (const std::string& words : c.says)
      EXPECT_NE(message.find(words), std::string::npos) << words << "\n" << message;
    EXPECT_EQ(server_.Psql("SELECT count(*), min(id), max(id) FROM " + c.table), c.remains);
    EXPECT_EQ(server_.Psql("SELECT n FROM halv_prikazy"), c.server_statements);
  }
}

}  // namespace
}  // namespace halv::dao::testing
