// DELETE and UPDATE on tables that relations tie together, on tables of the database and on
// linked tables alike: without dbFailOnError the rows that another row needs stay as they are
// and the others change; with it the statement changes nothing and names the end of the
// relation that it would break.

#include <gtest/gtest.h>

#include <optional>

#include "dao/errors.h"
#include "dao_fixture.h"

namespace halv::dao::testing {
namespace {

// Groups, the texts in them and the notes on the texts, and a tree of nodes.
const std::vector<std::string> kScript = {
    "CREATE TABLE tbl_Skupina (id LONG, CONSTRAINT pk PRIMARY KEY (id))",
    "CREATE TABLE tbl_Text (id LONG, id_skupina LONG, CONSTRAINT pk PRIMARY KEY (id), "
    "CONSTRAINT rel_skupina FOREIGN KEY (id_skupina) REFERENCES tbl_Skupina)",
    "CREATE TABLE tbl_Poznamka (id LONG, id_text LONG, CONSTRAINT pk PRIMARY KEY (id), "
    "CONSTRAINT rel_text FOREIGN KEY (id_text) REFERENCES tbl_Text)",
    "CREATE TABLE tbl_Uzol (id LONG, id_rodic LONG, CONSTRAINT pk PRIMARY KEY (id), "
    "CONSTRAINT rel_rodic FOREIGN KEY (id_rodic) REFERENCES tbl_Uzol)",
    "INSERT INTO tbl_Skupina VALUES (1)",
    "INSERT INTO tbl_Skupina VALUES (2)",
    "INSERT INTO tbl_Skupina VALUES (3)",
    "INSERT INTO tbl_Text VALUES (10, 1)",
    "INSERT INTO tbl_Text VALUES (11, 3)",
    "INSERT INTO tbl_Text VALUES (12, 1)",
    "INSERT INTO tbl_Poznamka VALUES (100, 10)",
    "INSERT INTO tbl_Uzol VALUES (1, Null)",
    "INSERT INTO tbl_Uzol VALUES (2, 1)",
    "INSERT INTO tbl_Uzol VALUES (3, 2)",
    "INSERT INTO tbl_Uzol VALUES (4, 1)",
};

class RelatedRows : public DaoTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool Linked() const { return GetParam(); }
  // The groups as the statements name them: when linked, through a link of another name than
  // its source table.
  std::string Groups() const { return Linked() ? "Skupiny" : "tbl_Skupina"; }

  // The tables in the database itself or, when linked, in C:\data.mdb with links to them.
  std::unique_ptr<Database> Open() {
    if (!Linked())
      return Create("t.mdb", kScript);
    Create("data.mdb", kScript)->Close();
    auto db = Create("t.mdb");
    for (const char* source : {"tbl_Skupina", "tbl_Text", "tbl_Poznamka", "tbl_Uzol"}) {
      const std::string name = source == std::string("tbl_Skupina") ? Groups() : source;
      auto td = db->CreateTableDef(name);
      td->SetConnect(";DATABASE=C:\\data.mdb");
      td->SetSourceTableName(source);
      db->TableDefs().Append(std::move(td));
    }
    db->TableDefs().Refresh();
    return db;
  }

  void Discard(Database& db) {
    db.Close();
    root_.Env().DeleteFile("C:\\t.mdb");
    if (Linked())
      root_.Env().DeleteFile("C:\\data.mdb");
  }
};

TEST_P(RelatedRows, RowsOthersNeedAreSkippedOrTheStatementFailsNamingTheRelation) {
  struct Case {
    std::string name;
    std::string sql;
    int options;
    std::optional<Error> error;
    long affected;  // when it runs without error
    std::string query;
    std::vector<std::string> rows;
  };
  const std::string g = Groups();
  const std::vector<Case> cases = {
      {"a delete leaves the groups that texts are in",
       "DELETE FROM " + g,
       0,
       {},
       1,
       "SELECT id FROM " + g + " ORDER BY id",
       {"1", "3"}},
      {"with dbFailOnError it deletes nothing and names the texts",
       "DELETE * FROM " + g + " WHERE id >= 2",
       dbFailOnError,
       RelatedRecordsExist(g, "tbl_Text"),
       0,
       "SELECT id FROM " + g + " ORDER BY id",
       {"1", "2", "3"}},
      {"a delete of texts leaves the one that a note is on",
       "DELETE FROM tbl_Text WHERE id_skupina = 1",
       0,
       {},
       1,
       "SELECT id FROM tbl_Text ORDER BY id",
       {"10", "11"}},
      {"an update that moves a text to a group that is missing lacks its related row",
       "UPDATE tbl_Text SET id_skupina = 9 WHERE id = 11",
       dbFailOnError,
       RelatedRecordRequired("tbl_Text", "tbl_Skupina"),
       0,
       "SELECT id_skupina FROM tbl_Text ORDER BY id",
       {"1", "3", "1"}},
      {"an update of the keys that notes refer to leaves related rows behind",
       "UPDATE tbl_Text SET id = id + 100",
       dbFailOnError,
       RelatedRecordsExist("tbl_Text", "tbl_Poznamka"),
       0,
       "SELECT id FROM tbl_Text ORDER BY id",
       {"10", "11", "12"}},
      {"an update without dbFailOnError moves the texts whose new group exists",
       "UPDATE tbl_Text SET id_skupina = id_skupina + 1",
       0,
       {},
       2,
       "SELECT id & ' ' & id_skupina FROM tbl_Text ORDER BY id",
       {"10 2", "11 3", "12 2"}},
      {"so does one that takes the new group from a query with a value in it",
       "UPDATE tbl_Text SET id_skupina = s.id + 1 FROM (SELECT id FROM " + g +
           " WHERE id >= '1') AS s WHERE s.id = tbl_Text.id_skupina",
       0,
       {},
       2,
       "SELECT id & ' ' & id_skupina FROM tbl_Text ORDER BY id",
       {"10 2", "11 3", "12 2"}},
      {"an update without dbFailOnError renumbers the groups without texts",
       "UPDATE " + g + " SET id = id * 10",
       0,
       {},
       1,
       "SELECT id FROM " + g + " ORDER BY id",
       {"1", "3", "20"}},
      {"nodes go once the nodes under them are gone; one that a staying node needs stays",
       "DELETE FROM tbl_Uzol WHERE id <> 4",
       0,
       {},
       2,
       "SELECT id FROM tbl_Uzol ORDER BY id",
       {"1", "4"}},
      {"a node moved under a missing node lacks its related row",
       "UPDATE tbl_Uzol SET id_rodic = 9 WHERE id = 2",
       dbFailOnError,
       RelatedRecordRequired("tbl_Uzol", "tbl_Uzol"),
       0,
       "SELECT id_rodic FROM tbl_Uzol WHERE id = 2",
       {"1"}},
      {"a node renumbered away from the node under it leaves a related row behind",
       "UPDATE tbl_Uzol SET id = id + 10 WHERE id = 2",
       dbFailOnError,
       RelatedRecordsExist("tbl_Uzol", "tbl_Uzol"),
       0,
       "SELECT id FROM tbl_Uzol ORDER BY id",
       {"1", "2", "3", "4"}},
      {"an insert into a missing group names the groups",
       "INSERT INTO tbl_Text VALUES (13, 9)",
       dbFailOnError,
       RelatedRecordRequired("tbl_Text", "tbl_Skupina"),
       0,
       "SELECT Count(*) FROM tbl_Text",
       {"3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = Open();
    Error error(0, "");
    try {
      db->Execute(c.sql, c.options);
    } catch (const Error& e) {
      error = e;
    }
    EXPECT_EQ(error.Number(), c.error ? c.error->Number() : 0);
    EXPECT_EQ(error.Description(), c.error ? c.error->Description() : "");
    if (!c.error) {
      EXPECT_EQ(db->RecordsAffected(), c.affected);
    }
    EXPECT_EQ(Column(*db, c.query), c.rows);
    Discard(*db);
  }
}

INSTANTIATE_TEST_SUITE_P(LocalAndLinked, RelatedRows, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Linked" : "Local";
                         });

// Tables emptied together go in any order, parents first and a table that refers to itself
// too; while a table left out still refers to one of them, every row of all of them stays.
TEST_F(DaoTest, EmptyTablesDeletesAllOrNothing) {
  auto db = Create("e.mdb", kScript);
  const auto count = [&](const char* table) {
    return Column(*db, std::string("SELECT Count(*) FROM ") + table)[0];
  };
  const std::vector<const char*> tables = {"tbl_Skupina", "tbl_Text", "tbl_Poznamka", "tbl_Uzol"};
  std::vector<std::string> before;
  for (const char* t : tables)
    before.push_back(count(t));
  // tbl_Poznamka still refers to tbl_Text.
  EXPECT_NE(ErrorOf([&] { db->EmptyTables({"tbl_Skupina", "tbl_Uzol", "tbl_Text"}); }), 0);
  for (std::size_t i = 0; i < tables.size(); ++i)
    EXPECT_EQ(count(tables[i]), before[i]) << tables[i];
  EXPECT_EQ(ErrorOf([&] { db->EmptyTables({"tbl_Skupina", "tbl_Text", "tbl_Poznamka", "tbl_Uzol"}); }), 0);
  for (const char* t : tables)
    EXPECT_EQ(count(t), "0") << t;
}

}  // namespace
}  // namespace halv::dao::testing
