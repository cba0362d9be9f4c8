// ODBC links when the server fails them: down, refusing the password, lacking the table or a
// column, or dropping the connection in the middle of a statement or of a transaction. Each is a
// Slovak error that names the link and never the password, a transaction the server lost fails
// as it ends, the server's tables stay as they were, and the link works again once it can.

#include <gtest/gtest.h>

#include <iostream>

#include "dao/errors.h"
#include "dao_fixture.h"
#include "support/pg_cluster.h"

namespace halv::dao::testing {
namespace {

using halv::testing::PgCluster;
using halv::testing::SharedPgCluster;

constexpr const char* kServerTables = R"(
DROP TABLE IF EXISTS tbl_kalendar;
DROP FUNCTION IF EXISTS halv_drop_session;
CREATE TABLE tbl_kalendar (id integer PRIMARY KEY, txt varchar(30) NOT NULL);
INSERT INTO tbl_kalendar VALUES (1, 'Nový rok'), (50, 'Moja udalosť');
)";
constexpr const char* kBefore = "1|Nový rok\n50|Moja udalosť\n";

// The session ends itself as the statement reaches the row with id 4: the row before it is
// written already, in the same server transaction.
constexpr const char* kDropAtRowFour = R"(
CREATE FUNCTION halv_drop_session() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.id = 4 THEN
    PERFORM pg_terminate_backend(pg_backend_pid());
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER halv_drop_session BEFORE INSERT ON tbl_kalendar FOR EACH ROW
  EXECUTE FUNCTION halv_drop_session();
)";

// What happens to the server: before the statement, or after the link has read it once.
enum class Fault { kNone, kServerDown, kSessionsEnded };
// What the local side runs: one statement, or two rows of one recordset transaction with the
// fault between them.
enum class Action { kStatement, kTwoRows };

struct Case {
  std::string name;
  std::string server_sql;  // run on the server after its tables are made
  std::string later_sql;   // run on the server after the link has read the table once
  std::string source;      // the server table that the link names
  bool wrong_password;
  Fault fault;
  Action action;
  std::string sql;
  long error;
  std::string says;
  std::string ending_says;  // what ending the transaction reports ("" nothing)
  bool reads_after;         // the link reads the server again afterwards
};

const char* const kInsert = "INSERT INTO kalendar_servera SELECT * FROM upg_kalendar";

class OdbcFaults : public DaoTest {
 protected:
  OdbcFaults() : server_(SharedPgCluster()) {}

  std::unique_ptr<Database> Linked(const std::string& file, const std::string& source,
                                   const std::string& connect) {
    auto db = Create(file, {"CREATE TABLE upg_kalendar (id LONG, txt TEXT(30))",
                            "INSERT INTO upg_kalendar VALUES (3, \"Traja králi\")",
                            "INSERT INTO upg_kalendar VALUES (4, \"Štedrý deň\")"});
    auto td = db->CreateTableDef("kalendar_servera");
    td->SetConnect("ODBC;" + connect);
    td->SetSourceTableName(source);
    db->TableDefs().Append(std::move(td));
    return db;
  }

  PgCluster& server_;
};

TEST_F(OdbcFaults, EachIsAnErrorNamingTheLinkAndTheServerStaysAsItWas) {
  const std::vector<Case> cases = {
      {"server down", "", "", "tbl_kalendar", false, Fault::kServerDown, Action::kStatement, kInsert,
       kJetOdbcConnect, "Pripojenie ODBC", "", true},
      {"wrong password", "", "", "tbl_kalendar", true, Fault::kNone, Action::kStatement, kInsert,
       kJetOdbcConnect, "password authentication failed", "", false},
      {"table missing", "", "", "tbl_nie_je", false, Fault::kNone, Action::kStatement, kInsert,
       kJetTableNotFound, "sa v zdroji ODBC", "", false},
      {"column missing", "", "", "tbl_kalendar", false, Fault::kNone, Action::kStatement,
       "UPDATE kalendar_servera SET poznamka = \"x\"", kJetItemNotFound, "poznamka", "", true},
      {"column dropped after the link was read", "", "ALTER TABLE tbl_kalendar DROP COLUMN txt;",
       "tbl_kalendar", false, Fault::kNone, Action::kStatement, "UPDATE kalendar_servera SET txt = \"x\"",
       kJetOdbcFailed, "column \"txt\" does not exist", "", false},
      {"session dropped mid-statement", kDropAtRowFour, "", "tbl_kalendar", false, Fault::kNone,
       Action::kStatement, kInsert, kJetOdbcFailed, "Volanie ODBC zlyhalo (príkaz INSERT", "", true},
      {"session dropped before the statement", "", "", "tbl_kalendar", false, Fault::kSessionsEnded,
       Action::kStatement, kInsert, kJetOdbcFailed, "Volanie ODBC zlyhalo", "", true},
      {"session dropped between two rows of one transaction", "", "", "tbl_kalendar", false,
       Fault::kSessionsEnded, Action::kTwoRows, "", kJetOdbcFailed, "Volanie ODBC zlyhalo",
       "zmeny transakcie sa stratili", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Psql(std::string(kServerTables) + c.server_sql);
    std::string connect = server_.ConnectText();
    std::string given = server_.Password();
    if (c.wrong_password) {
      given = "zle-heslo-" + given.substr(0, 8);
      connect.replace(connect.find(server_.Password()), server_.Password().size(), given);
    }
    auto db = Linked("chyby" + std::to_string(++n) + ".mdb", c.source, connect);
    std::string message;
    long error = 0;
    try {
      if (c.fault == Fault::kSessionsEnded || !c.later_sql.empty())
        Column(*db, "SELECT id FROM kalendar_servera WHERE id = 1");
      if (!c.later_sql.empty())
        server_.Psql(c.later_sql);
      if (c.fault == Fault::kServerDown)
        server_.Stop();
      if (c.action == Action::kTwoRows) {
        auto rs = db->OpenRecordset("kalendar_servera", dbOpenDynaset);
        for (int id : {3, 4}) {
          rs->AddNew();
          rs->Fields().Item("id").SetValue(Value(int32_t{id}));
          rs->Fields().Item("txt").SetValue(Value("nový"));
          rs->Update();
          if (id == 3 && c.fault == Fault::kSessionsEnded)
            server_.TerminateSessions();
        }
        rs->Close();
      } else {
        if (c.fault == Fault::kSessionsEnded)
          server_.TerminateSessions();
        db->Execute(c.sql, dbFailOnError);
      }
    } catch (const Error& e) {
      error = e.Number();
      message = e.Description();
    }
    if (c.fault == Fault::kServerDown)
      server_.Start();
    EXPECT_EQ(error, c.error) << message;
    EXPECT_NE(message.find("kalendar_servera"), std::string::npos) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(message.find(given), std::string::npos) << message;
    EXPECT_EQ(message.find(server_.Password()), std::string::npos) << message;
    // The recordset's rows wait in the connection's transaction until the engine is idle.
    const std::string ending = MessageOf([&] { engine_.Idle(dbRefreshCache); });
    if (c.ending_says.empty()) {
      EXPECT_EQ(ending, "");
    } else {
      EXPECT_NE(ending.find("kalendar_servera"), std::string::npos) << ending;
      EXPECT_NE(ending.find(c.ending_says), std::string::npos) << ending;
    }
    EXPECT_EQ(server_.Psql("SELECT * FROM tbl_kalendar ORDER BY id"),
              c.later_sql.empty() ? kBefore : "1\n50\n");
    if (c.reads_after) {
      EXPECT_EQ(Column(*db, "SELECT id FROM kalendar_servera ORDER BY id"),
                (std::vector<std::string>{"1", "50"}));
    }
  }
}

}  // namespace
}  // namespace halv::dao::testing
