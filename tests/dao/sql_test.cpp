// Jet DML statements and the Jet rules they keep.

#include <gtest/gtest.h>

#include "dao/errors.h"
#include "dao_fixture.h"

namespace halv::dao::testing {
namespace {

// Runs Jet statements through Execute and judges them by the error they raise, by RecordsAffected
// and by the rows that Column reads back afterwards. Four tests start from the small database that
// Texts builds; the two on letter case and on counters create tables of their own. Within a test
// the statements share one database and run in order, so later expectations rest on what earlier
// statements left. With dbFailOnError a row that breaks a rule fails the whole statement; without
// it the row is left out and the rest go through.
class Sql : public DaoTest {
 protected:
  // The tests lean on these exact rows. Group 1 is the only group, so 7 and 9 serve as missing
  // ones, and texts 1 and 2 keep it from being deleted. Text 3 names no group, which leaves its
  // id_skupina Null. Texts 1 and 3 have bol_ro True, text 2 False.
  std::unique_ptr<Database> Texts() {
    return Create(
        "t.mdb",
        {
            "CREATE TABLE tbl_Skupina (id_skupina LONG, txt_nazov TEXT(20), CONSTRAINT pk PRIMARY KEY "
            "(id_skupina))",
            "CREATE TABLE tbl_Text (id_text LONG, id_skupina LONG, txt_nazov TEXT(10) NOT NULL, bol_ro BIT, "
            "CONSTRAINT pk PRIMARY KEY (id_text), CONSTRAINT uq_nazov UNIQUE (txt_nazov), "
            "CONSTRAINT rel FOREIGN KEY (id_skupina) REFERENCES tbl_Skupina)",
            "INSERT INTO tbl_Skupina (id_skupina, txt_nazov) VALUES (1, \"Nápoje\")",
            "INSERT INTO tbl_Text VALUES (1, 1, \"čaj\", True)",
            "INSERT INTO tbl_Text VALUES (2, 1, 'káva', False)",
            "INSERT INTO tbl_Text (id_text, txt_nazov, bol_ro) VALUES (3, \"Čokoláda\", True)",
        });
  }
};

TEST_F(Sql, TextComparesWithoutCaseButWithAccents) {
  auto db = Texts();
  struct Case {
    const char* where;
    std::vector<std::string> ids;
  };
  // Each pair differs from a stored name either in case alone, which matches, or in accents, which
  // does not: "ČAJ" finds čaj, "caj" finds nothing.
  const std::vector<Case> cases = {
      {"txt_nazov = \"ČAJ\"", {"1"}}, {"txt_nazov = \"caj\"", {}},   {"txt_nazov = 'KÁVA'", {"2"}},
      {"txt_nazov = 'kava'", {}},     {"bol_ro = True", {"1", "3"}}, {"bol_ro = False", {"2"}},
      {"id_skupina Is Null", {"3"}},
  };
  // These run before the inserts below, which add texts without a group that "id_skupina Is Null"
  // would find too.
  for (const Case& c : cases) {
    EXPECT_EQ(Column(*db, std::string("SELECT id_text FROM tbl_Text WHERE ") + c.where + " ORDER BY id_text"),
              c.ids)
        << c.where;
  }
  // Czech order: "č" after "c" and before "d", "ch" after "h".
  db->Execute("INSERT INTO tbl_Text (id_text, txt_nazov) VALUES (4, 'chlieb')");
  db->Execute("INSERT INTO tbl_Text (id_text, txt_nazov) VALUES (5, 'hrach')");
  db->Execute("INSERT INTO tbl_Text (id_text, txt_nazov) VALUES (6, 'cukor')");
  const std::vector<std::string> ordered = {"cukor", "čaj", "Čokoláda", "hrach", "chlieb", "káva"};
  // Byte order would give chlieb, cukor, hrach, káva, Čokoláda, čaj instead. Case carries no
  // weight here either: čaj precedes Čokoláda because a comes before o.
  EXPECT_EQ(Column(*db, "SELECT txt_nazov FROM tbl_Text ORDER BY txt_nazov"), ordered);
  // A join compares the same way.
  db->Execute("CREATE TABLE tbl_Meno (txt_meno TEXT(10))");
  db->Execute("INSERT INTO tbl_Meno VALUES ('ČAJ')");
  EXPECT_EQ(Column(*db, "SELECT t.id_text FROM tbl_Meno m INNER JOIN tbl_Text t ON m.txt_meno = t.txt_nazov"),
            std::vector<std::string>{"1"});
}

TEST_F(Sql, StatementsKeepJetRules) {
  auto db = Texts();
  struct Case {
    std::string sql;
    long error;
  };
  // The string with the NUL needs its length spelled out, since a plain literal would end at the
  // NUL: 20 characters before it, the NUL and 18 after make 39.
  const std::vector<Case> cases = {
      {"INSERT INTO tbl_Text (id_text, txt_nazov) VALUES (9, 'ČAJ')", kJetDuplicateKey},
      {"INSERT INTO tbl_Text (id_text, txt_nazov) VALUES (1, 'iný')", kJetDuplicateKey},
      {"INSERT INTO tbl_Text (id_text) VALUES (9)", kJetRequired},
      {"INSERT INTO tbl_Text (id_text, id_skupina, txt_nazov) VALUES (9, 7, 'iný')",
       kJetRelatedRecordRequired},
      {"INSERT INTO tbl_Text (id_text, txt_nazov) VALUES (9, 'príliš dlhý text')", kJetTextTooLong},
      {"DELETE * FROM tbl_Skupina", kJetRelatedRecordsExist},
      {"INSERT INTO tbl_Chyba VALUES (1)", kJetTableNotFound},
      {"SELECT * FROM tbl_Text", kJetSelectNotExecutable},
      {"VYMAZ tbl_Text", kJetInvalidStatement},
      {"DELETE FROM tbl_Text WHERE (", kJetSyntax},
      // SQLite would run the first statement and pass over the second.
      {"INSERT INTO tbl_Text (id_text, txt_nazov) VALUES (9, 'iný'); DELETE FROM tbl_Text", kJetSyntax},
      {"DELETE FROM tbl_Text WHERE id_text = 1; DELETE FROM tbl_Skupina", kJetSyntax},
      // SQLite would stop reading at the NUL and delete every row.
      {std::string("DELETE FROM tbl_Text\0 WHERE id_text = 1", 39), kJetSyntax},
  };
  // All cases run on the same database, so a statement that got through would also disturb the
  // ones after it.
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf([&] { db->Execute(c.sql, dbFailOnError); }), c.error) << c.sql;
  // Index 3 is the insert into the missing group 7; keep it in step when adding cases above it.
  EXPECT_NE(MessageOf([&] { db->Execute(cases[3].sql, dbFailOnError); }).find("'tbl_Skupina'"),
            std::string::npos);
  EXPECT_EQ(Column(*db, "SELECT Count(*) FROM tbl_Text"), std::vector<std::string>{"3"});
}

TEST_F(Sql, WithoutFailOnErrorRowsThatBreakAKeyOrARelationAreLeftOut) {
  auto db = Texts();
  // This table has the columns of tbl_Text but none of its constraints, so it can hold the rows
  // that tbl_Text must refuse.
  db->Execute("CREATE TABLE tbl_Novy (id_text LONG, id_skupina LONG, txt_nazov TEXT(10), bol_ro BIT)");
  const std::vector<std::string> rows = {
      "4, 1, \"nový\", False",     // kept
      "5, 9, \"bez\", False",      // no group 9
      "6, 1, \"ČAJ\", False",      // the name is taken
      "7, Null, \"voľný\", True",  // kept: no group is no broken relation
      "1, 1, \"iný\", False",      // the key is taken
      "8, 1, Null, False",         // the name is required
  };
  for (const std::string& row : rows)
    db->Execute("INSERT INTO tbl_Novy VALUES (" + row + ")");
  EXPECT_NE(ErrorOf([&] { db->Execute("INSERT INTO tbl_Text SELECT * FROM tbl_Novy", dbFailOnError); }), 0);
  // Not even the good rows 4 and 7 have stayed: the failed statement is undone as a whole.
  EXPECT_EQ(Column(*db, "SELECT id_text FROM tbl_Text ORDER BY id_text"),
            (std::vector<std::string>{"1", "2", "3"}));
  db->Execute("INSERT INTO tbl_Text SELECT * FROM tbl_Novy");
  EXPECT_EQ(db->RecordsAffected(), 2);
  EXPECT_EQ(Column(*db, "SELECT id_text FROM tbl_Text ORDER BY id_text"),
            (std::vector<std::string>{"1", "2", "3", "4", "7"}));
  // An update that would repeat a name leaves that row alone.
  db->Execute("UPDATE tbl_Text SET txt_nazov = \"KÁVA\" WHERE id_text <= 2");
  // Text 1 cannot become KÁVA because text 2 already holds káva, equal but for case. Text 2 only
  // meets its own name, so it changes.
  EXPECT_EQ(db->RecordsAffected(), 1);
  EXPECT_EQ(Column(*db, "SELECT txt_nazov FROM tbl_Text WHERE id_text <= 2 ORDER BY id_text"),
            (std::vector<std::string>{"čaj", "KÁVA"}));
}

TEST_F(Sql, ActionStatementsAndParameters) {
  auto db = Texts();
  db->Execute("UPDATE tbl_Text SET txt_nazov = txt_nazov & \"!\" WHERE bol_ro = True");
  EXPECT_EQ(db->RecordsAffected(), 2);
  EXPECT_EQ(Column(*db, "SELECT txt_nazov FROM tbl_Text ORDER BY id_text"),
            (std::vector<std::string>{"čaj!", "káva", "Čokoláda!"}));
  db->Execute("DELETE FROM tbl_Text WHERE bol_ro = True");
  EXPECT_EQ(db->RecordsAffected(), 2);
  EXPECT_EQ(Column(*db, "SELECT Max(id_text) FROM tbl_Text"), std::vector<std::string>{"2"});
  // A value from outside is bound, never spliced: quotes in it are just characters.
  const std::string odd = "a'b\"c";
  db->Execute("INSERT INTO tbl_Text (id_text, txt_nazov) VALUES (?, ?)", dbFailOnError,
              {Value(10), Value(odd)});
  // Finding the row by the same bound value shows that it was stored character for character.
  auto rs =
      db->OpenRecordset("SELECT id_text FROM tbl_Text WHERE txt_nazov = ?", dbOpenSnapshot, {Value(odd)});
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Fields().Item(0).Value(), Value(10));
  db->Execute("DELETE * FROM tbl_Text");
  // Max over an empty table still yields one row, holding Null, which Column writes as "Null".
  EXPECT_EQ(Column(*db, "SELECT Max(id_text) FROM tbl_Text"), std::vector<std::string>{"Null"});
}

TEST_F(Sql, ATableNamedInOtherNationalLetterCaseIsTheSameTable) {
  // SQLite itself folds the case of ASCII letters only.
  auto db =
      Create("c.mdb", {"CREATE TABLE tbl_Číselník (id LONG, txt TEXT(10), CONSTRAINT pk PRIMARY KEY (id))",
                       "CREATE TABLE tbl_Väzba (id LONG, id_c LONG)"});
  // The order matters: the update and the delete need the rows inserted before them, and the
  // INSERT ... SELECT copies ids 2 and 3 before 3 is deleted. Between them the statements use the
  // other-case name as target, as source and as qualifier of a column.
  const std::vector<std::string> statements = {
      "INSERT INTO [TBL_ČÍSELNÍK] VALUES (1, 'a')",
      "INSERT INTO [TBL_ČÍSELNÍK] (id, txt) VALUES (2, 'b')",
      "INSERT INTO [TBL_ČÍSELNÍK] (id, txt) VALUES (3, 'c')",
      "UPDATE [TBL_ČÍSELNÍK] SET txt = [TBL_ČÍSELNÍK].txt & '!' WHERE id = 2",
      "INSERT INTO [TBL_VÄZBA] (id, id_c) SELECT c.id, c.id FROM [TBL_ČÍSELNÍK] c WHERE c.id > 1",
      "DELETE * FROM [TBL_ČÍSELNÍK] WHERE [TBL_ČÍSELNÍK].id = 3",
  };
  for (const std::string& s : statements)
    EXPECT_EQ(ErrorOf([&] { db->Execute(s, dbFailOnError); }), 0) << s;
  EXPECT_EQ(Column(*db, "SELECT txt FROM tbl_Číselník ORDER BY id"), (std::vector<std::string>{"a", "b!"}));
  // tbl_Väzba still holds 2 and 3, as no relation ties it to the other table; 3 has lost its
  // partner, so the join gives 2 alone.
  EXPECT_EQ(
      Column(*db, "SELECT v.id FROM [TBL_VÄZBA] v INNER JOIN [TBL_ČÍSELNÍK] ON v.id_c = [TBL_ČÍSELNÍK].id"),
      std::vector<std::string>{"2"});
  EXPECT_EQ(Column(*db, "TBL_ČÍSELNÍK", 1), (std::vector<std::string>{"a", "b!"}));
  // A name that is no table is reported as the statement writes it.
  EXPECT_NE(MessageOf([&] { db->Execute("DELETE * FROM [tbl_Nič]"); }).find("'tbl_Nič'"), std::string::npos);
}

TEST_F(Sql, CounterNumbersNewRows) {
  auto db = Create("c.mdb", {"CREATE TABLE t (id AUTOINCREMENT, txt TEXT, CONSTRAINT pk PRIMARY KEY (id))",
                             "INSERT INTO t (txt) VALUES ('a')", "INSERT INTO t (id, txt) VALUES (10, 'b')",
                             "INSERT INTO t (txt) VALUES ('c')"});
  // A given number moves the counter on: after 1 and the explicit 10 the next row gets 11, and the
  // gap from 2 to 9 is not filled.
  EXPECT_EQ(Column(*db, "SELECT id FROM t ORDER BY id"), (std::vector<std::string>{"1", "10", "11"}));
}

}  // namespace
}  // namespace halv::dao::testing
