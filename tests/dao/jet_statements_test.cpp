// The Jet statements of the code-list update and the standard texts merge, run as Jet runs them,
// on tables of the database itself and on linked tables of another file alike: each case is Jet
// text in, rows out.

#include <gtest/gtest.h>

#include "dao/errors.h"
#include "dao_fixture.h"

namespace halv::dao::testing {
namespace {

// Runs Jet SQL through the engine twice, once with the target tables inside upgd.mdb and once with
// links there to C:\ciel.mdb, and expects the same errors and rows both times. The scripts hold
// the starting rows, Template builds either layout from them, and each case executes its
// statements and then reads the result back with one query. Every case starts from newly made
// databases, so none depends on another. The bit columns listed here are shared by both standard
// text tables, and the insert statement below spells them out by name.
const char* kFlags[] = {"bol_header", "bol_dekurz", "bol_Z_header", "bol_Z_dekurz", "bol_recept", "bol_vykon",
                        "bol_obj",    "bol_vp",     "bol_pn",       "bol_lab",      "bol_ak"};

// Builds the same columns for the user's table and the shipped one, so that rows can pass between
// them. The flags default to False, which is why row 120, inserted without naming them, reads back
// as "120 Anamnéza 0 0".
std::string StandardTexts(const std::string& name) {
  std::string sql = "CREATE TABLE " + name +
                    " (id_std_text LONG, txt_nazov TEXT(50), txt_umiestnenie TEXT(50), mem_std_text MEMO";
  for (const char* flag : kFlags)
    sql += std::string(", ") + flag + " BIT DEFAULT False";
  return sql + ", CONSTRAINT PrimaryKey PRIMARY KEY (id_std_text))";
}

// The tables that the statements write, with the user's rows.
const std::vector<std::string> kTargetScript = {
    "CREATE TABLE tbl_Kalendar (id LONG, dat DATETIME, txt TEXT(30) NOT NULL, bol_readonly BIT, "
    "CONSTRAINT PrimaryKey PRIMARY KEY (id))",
    "INSERT INTO tbl_Kalendar VALUES (1, #2024-01-01#, \"Nový rok\", True)",
    "INSERT INTO tbl_Kalendar VALUES (2, #2024-05-01#, \"Sviatok práce\", True)",
    "INSERT INTO tbl_Kalendar VALUES (50, #2024-03-10#, \"Moja udalosť\", False)",
    "CREATE TABLE tbl_vyrazstdtexty (id LONG, txt TEXT(50), int_poradie SHORT DEFAULT 5, "
    "CONSTRAINT PrimaryKey PRIMARY KEY (id))",
    "INSERT INTO tbl_vyrazstdtexty (id, txt) VALUES (1, \"starý výraz\")",
    StandardTexts("tbl_standartnetexty"),
    "INSERT INTO tbl_standartnetexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text) "
    "VALUES (120, \"Anamnéza\", \"hore\", \"text A\")",
    "CREATE TABLE [tbl Poznámky] (id LONG, txt TEXT(10))",
};
// The tables that kTargetScript creates, by name. A table added there must be added here too, or
// the linked run would not have it.
const char* kTargetTables[] = {"tbl_Kalendar", "tbl_vyrazstdtexty", "tbl_standartnetexty", "tbl Poznámky"};

// The shipped rows of the code-list template.
const std::vector<std::string> kTemplateScript = {
    "CREATE TABLE upg_tbl_Kalendar (id LONG, dat DATETIME, txt TEXT(30), bol_readonly BIT)",
    "INSERT INTO upg_tbl_Kalendar VALUES (1, #2024-01-01#, \"Nový rok\", True)",
    "INSERT INTO upg_tbl_Kalendar VALUES (3, #2024-01-06#, \"Traja králi\", True)",
    "INSERT INTO upg_tbl_Kalendar VALUES (50, #2024-03-10#, \"kolízia\", True)",
    "CREATE TABLE upg_tbl_vyrazstdtexty (id LONG, txt TEXT(50))",
    "INSERT INTO upg_tbl_vyrazstdtexty VALUES (2, \"výraz b\")",
    "INSERT INTO upg_tbl_vyrazstdtexty VALUES (1, \"výraz a\")",
    StandardTexts("upg_tbl_StandartneTexty"),
    "INSERT INTO upg_tbl_StandartneTexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_ak) "
    "VALUES (3, \"Epikríza\", \"dole\", \"text E\", True)",
    "INSERT INTO upg_tbl_StandartneTexty (id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_ak) "
    "VALUES (7, \"ANAMNÉZA\", \"stred\", \"text nový\", True)",
};

// With a column list on the target, values go by position: the constant 121 lands in id_std_text
// although it is called NewId. The key is one above the user's highest, 120, and the shipped row 7
// keeps its bol_ak, so it reads back as "121 ANAMNÉZA -1 0".
const std::string kInsertStandardText =
    "INSERT INTO tbl_standartnetexty ( id_std_text, txt_nazov, txt_umiestnenie, mem_std_text, bol_header, "
    "bol_dekurz, bol_Z_header, bol_Z_dekurz, bol_recept, bol_vykon, bol_obj, bol_vp, bol_pn, bol_lab, bol_ak "
    ")\r\n"
    "SELECT 121 AS NewId, u.txt_nazov, u.txt_umiestnenie, u.mem_std_text, u.bol_header, u.bol_dekurz, "
    "u.bol_Z_header, u.bol_Z_dekurz, u.bol_recept, u.bol_vykon, u.bol_obj, u.bol_vp, u.bol_pn, u.bol_lab, "
    "u.bol_ak\r\n"
    "From upg_tbl_StandartneTexty u\r\n"
    "WHERE (((u.id_std_text)=7));";

// The parameter says where the target tables live: true for linked, false for local. A difference
// between the two shows as a failure of one instance only.
class JetStatements : public DaoTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The template with the target tables local or, when `linked`, linked from C:\ciel.mdb.
  std::unique_ptr<Database> Template(bool linked) {
    // Locally both scripts go into one file; their table names don't clash because the shipped
    // ones start with upg_.
    if (!linked) {
      std::vector<std::string> script = kTemplateScript;
      script.insert(script.end(), kTargetScript.begin(), kTargetScript.end());
      return Create("upgd.mdb", script);
    }
    Create("ciel.mdb", kTargetScript)->Close();
    auto db = Create("upgd.mdb", kTemplateScript);
    for (const char* name : kTargetTables) {
      auto td = db->CreateTableDef(name);
      td->SetConnect(";DATABASE=C:\\ciel.mdb");
      // The link has the same name as its source table, so the statements need no change between
      // the two layouts.
      td->SetSourceTableName(name);
      db->TableDefs().Append(std::move(td));
    }
    db->TableDefs().Refresh();
    return db;
  }
};

TEST_P(JetStatements, RunAsJetRunsThem) {
  // The options apply to every statement of a case, and `rows` is the first column of the query's
  // result. A case without statements only tests its query, with error 0.
  struct Case {
    std::string name;
    std::vector<std::string> statements;
    int options;
    long error;  // of the last statement
    std::string query;
    std::vector<std::string> rows;
  };
  // In the calendar case the DELETE leaves row 50; of the shipped rows 1, 3 and 50 the last meets
  // the user's key and is skipped without an error. With dbFailOnError the taken key 1 fails the
  // whole statement, so 3 is not added either and 1, 2, 50 remain. In the UPDATE, "ANAMNÉZA" joins
  // "Anamnéza" regardless of case, so row 120 changes from "hore" to "stred". The date #5/1/2024#
  // is read month first, as 1 May.
  const std::vector<Case> cases = {
      {"calendar: the user's rows stay, a shipped row with a user's key is skipped",
       {"DELETE FROM tbl_Kalendar WHERE bol_readonly = True",
        "INSERT INTO tbl_Kalendar SELECT upg_tbl_Kalendar.* FROM upg_tbl_Kalendar"},
       0,
       0,
       "SELECT id & ' ' & txt & ' ' & dat FROM tbl_Kalendar ORDER BY id",
       {"1 Nový rok 2024-01-01 00:00:00", "3 Traja králi 2024-01-06 00:00:00",
        "50 Moja udalosť 2024-03-10 00:00:00"}},
      {"with dbFailOnError a row with a taken key fails the statement, which changes nothing",
       {"INSERT INTO tbl_Kalendar SELECT upg_tbl_Kalendar.* FROM upg_tbl_Kalendar"},
       dbFailOnError,
       kJetDuplicateKey,
       "SELECT id FROM tbl_Kalendar ORDER BY id",
       {"1", "2", "50"}},
      {"expression texts replaced, columns by name, the target's own column at its default",
       {"DELETE * FROM tbl_vyrazstdtexty",
        "INSERT INTO tbl_vyrazstdtexty SELECT * FROM upg_tbl_vyrazstdtexty"},
       0,
       0,
       "SELECT [id] & '|' & [txt] & '|' & [int_poradie] FROM [tbl_vyrazstdtexty] ORDER BY id",
       {"1|výraz a|5", "2|výraz b|5"}},
      {"a source column the target lacks is an error naming it",
       {"INSERT INTO tbl_vyrazstdtexty SELECT * FROM upg_tbl_Kalendar"},
       0,
       kJetItemNotFound,
       "SELECT Count(*) FROM tbl_vyrazstdtexty",
       {"1"}},
      {"one standard text inserted under a new key",
       {kInsertStandardText},
       dbFailOnError,
       0,
       "SELECT id_std_text & ' ' & txt_nazov & ' ' & bol_ak & ' ' & bol_vp FROM tbl_standartnetexty ORDER BY "
       "id_std_text",
       {"120 Anamnéza 0 0", "121 ANAMNÉZA -1 0"}},
      {"texts of the same name refreshed, the joined table that is set being updated",
       {"UPDATE upg_tbl_StandartneTexty u INNER JOIN tbl_StandartneTexty t ON u.txt_nazov = t.txt_nazov SET "
        "t.txt_umiestnenie = [u].[txt_umiestnenie], t.mem_std_text = [u].[mem_std_text];"},
       dbFailOnError,
       0,
       "SELECT txt_umiestnenie & ' ' & mem_std_text FROM tbl_standartnetexty UNION ALL SELECT "
       "txt_umiestnenie "
       "FROM upg_tbl_StandartneTexty WHERE id_std_text = 7",
       {"stred text nový", "stred"}},
      {"the highest key", {}, 0, 0, "SELECT Max(id_std_text) FROM tbl_standartnetexty", {"120"}},
      {"shipped texts in key order",
       {},
       0,
       0,
       "SELECT * FROM upg_tbl_StandartneTexty ORDER BY id_std_text ASC",
       {"3", "7"}},
      {"dates, double-quoted texts, True and a bracketed name",
       {"INSERT INTO [tbl Poznámky] (id, txt) VALUES (1, \"x\")"},
       0,
       0,
       "SELECT k.txt FROM tbl_Kalendar k, [tbl Poznámky] p WHERE k.dat = #5/1/2024# AND k.bol_readonly = "
       "True "
       "AND p.txt = \"X\"",
       {"Sviatok práce"}},
  };
  const bool linked = GetParam();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, since the statements delete and change the rows that the next case
    // expects.
    auto db = Template(linked);
    long error = 0;
    // ErrorOf turns a thrown error into its number, so the loop goes on after a failing statement;
    // `error` keeps the result of the last one.
    for (const std::string& statement : c.statements)
      error = ErrorOf([&] { db->Execute(statement, c.options); });
    EXPECT_EQ(error, c.error);
    // Read even after an expected error, to show that the failed statement left the table as it
    // was: the insert with unknown columns must still count 1 row.
    EXPECT_EQ(Column(*db, c.query), c.rows);
    db->Close();
    // The next case creates its databases under the same names, so both files are removed first;
    // ciel.mdb exists only in the linked run.
    root_.Env().DeleteFile("C:\\upgd.mdb");
    if (linked)
      root_.Env().DeleteFile("C:\\ciel.mdb");
  }
}

TEST_P(JetStatements, NameLookupTakesTheNameAsAParameter) {
  auto db = Template(GetParam());
  // The comparison ignores case but not accents: "anamnéza" finds "Anamnéza" and "ANAMNEZA" finds
  // nothing. The third name would close the quotes and add a condition true for every row if it
  // were joined into the SQL text; as a parameter it is just a name that no row has.
  const std::vector<std::pair<std::string, long>> names = {
      {"anamnéza", 1}, {"ANAMNEZA", 0}, {"Anamnéza\" OR \"1\" = \"1", 0}};
  for (const auto& [name, count] : names) {
    auto rs = db->OpenRecordset("SELECT * FROM tbl_standartnetexty WHERE (txt_nazov = ?)", dbOpenDynaset,
                                {Value(name)});
    // A dynaset counts only the records visited so far, so RecordCount is complete after MoveLast;
    // an empty recordset has no last record to move to.
    if (!rs->Eof())
      rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), count) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(LocalAndLinked, JetStatements, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           // Names the two instances, so that a failure reads as Linked or Local
                           // instead of an index.
                           return param.param ? "Linked" : "Local";
                         });

}  // namespace
}  // namespace halv::dao::testing
