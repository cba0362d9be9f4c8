// halvdb through its real process, in a temporary namespace (WINEPREFIX).

#include <gtest/gtest.h>

#include <filesystem>

#include "dao_fixture.h"
#include "support/jet_damage.h"
#include "support/jet_patch.h"
#include "support/slurp.h"
#include "tools/run_program.h"

namespace halv::dao::testing {
namespace {

class Halvdb : public DaoTest {
 protected:
  halv::testing::Outcome Run(std::vector<std::string> args) {
    // `args` is the callee's own copy, so the caller's list keeps the command in front: the loops
    // still read c.args[0] as the command after the run.
    args.insert(args.begin(), HALV_HALVDB);
    return halv::testing::RunProgram(args, root_.Root());
  }
  std::string Host(const std::string& name) { return (root_.DriveC() / name).string(); }
};

TEST_F(Halvdb, CommandsAnswerOnStdoutAndFailOnStderrWithExitCodeOne) {
  // Three statements, and `create` answers 3. The script mixes a comment line, a statement broken
  // across lines, both line endings and a last statement without a semicolon.
  root_.Put("drive_c/sablona.sql",
            "-- skúšobná šablóna\r\n"
            "CREATE TABLE tbl_a (id LONG, txt TEXT(20),\r\n"
            "  CONSTRAINT pk PRIMARY KEY (id));\r\n"
            "INSERT INTO tbl_a VALUES (1, \"jeden\");\n"
            "INSERT INTO tbl_a (id) VALUES (2)\n");
  // `out` must equal stdout exactly, but `err` is only searched for in stderr; an empty `err` is
  // found in any text, so such a case says nothing about stderr.
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
    std::string err;  // a part of stderr
  };
  // The order matters: the first case makes a.mdb, and the second fails because it is there. The
  // INSERT with the taken key 1 reports 0 rows and exit code 0, while the same statement with
  // --fail-on-error exits with 1 and error 3022. Row 2 has no txt, so its line ends right after
  // the tab.
  const std::vector<Case> cases = {
      {{"create", Host("a.mdb"), Host("sablona.sql")}, 0, "3\n", ""},
      {{"create", Host("a.mdb")}, 1, "", "už existuje"},
      {{"sql", Host("a.mdb"), "SELECT * FROM tbl_a ORDER BY id"}, 0, "id\ttxt\n1\tjeden\n2\t\n", ""},
      {{"sql", Host("a.mdb"), "INSERT INTO tbl_a VALUES (1, 'znova')"}, 0, "0\n", ""},
      {{"sql", Host("a.mdb"), "INSERT INTO tbl_a VALUES (1, 'znova')", "--fail-on-error"}, 1, "", "(3022)"},
      {{"sql", Host("a.mdb"), "UPDATE tbl_a SET txt = \"dva\" WHERE id = 2"}, 0, "1\n", ""},
      {{"sql", Host("chyba.mdb"), "SELECT 1"}, 1, "", "chyba.mdb"},
      {{"tables"}, 1, "", ""},
  };
  for (const Case& c : cases) {
    // The third argument is optional here: {"tables"} has a single element, and c.args[2] would
    // read past its end.
    SCOPED_TRACE(c.args[0] + (c.args.size() > 2 ? " " + c.args[2] : ""));
    const auto outcome = Run(c.args);
    EXPECT_EQ(outcome.exit_code, c.exit_code);
    if (c.args[0] != "props") {
      EXPECT_EQ(outcome.out, c.out);
    } else {
      EXPECT_NE(outcome.out.find("Updatable\t1\tFalse\n"), std::string::npos) << outcome.out;
    }
    EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
  }
}

TEST_F(Halvdb, TablesAndPropertiesOfADatabaseWithLinks) {
  {
    // Both database objects live only in this block, so they are gone before another process opens
    // b.mdb.
    auto a = Create("a.mdb", {"CREATE TABLE tbl_a (id LONG)", "INSERT INTO tbl_a VALUES (1)",
                              "INSERT INTO tbl_a VALUES (2)"});
    auto b = Create("b.mdb");
    for (const auto& [name, connect] : std::vector<std::pair<std::string, std::string>>{
             {"tbl_l", ";DATABASE=C:\\a.mdb"}, {"tbl_o", "ODBC;DSN=Halvora;PWD=tajne"}}) {
      auto td = b->CreateTableDef(name);
      td->SetConnect(connect);
      td->SetSourceTableName("tbl_a");
      b->TableDefs().Append(std::move(td));
    }
    auto p = b->CreateProperty("HalvDbVer", dbText, Value("7.2"));
    b->Properties().Append(std::move(p));
  }
  const auto tables = Run({"tables", Host("b.mdb")});
  EXPECT_EQ(tables.exit_code, 0) << tables.err;
  // The last column is the row count: tbl_l reports the 2 rows of a.mdb through its link, and
  // tbl_o, an ODBC link, has an empty count. The connect text of tbl_o is printed without its PWD
  // part.
  EXPECT_EQ(tables.out,
            "MSysObjects\t&H80000002\t\t\t2\n"
            "MSysProperties\t&H80000002\t\t\t1\n"
            "tbl_l\t&H40000000\t;DATABASE=C:\\a.mdb\ttbl_a\t2\n"
            "tbl_o\t&H20000000\tODBC;DSN=Halvora\ttbl_a\t\n");
  const auto props = Run({"props", Host("b.mdb")});
  EXPECT_EQ(props.exit_code, 0) << props.err;
  // The middle column is the property's type: dbText is 10.
  EXPECT_NE(props.out.find("HalvDbVer\t10\t7.2\n"), std::string::npos) << props.out;
}

TEST_F(Halvdb, AGenuineFileIsReadNeverWrittenAndImportsWholeOrNotAtAll) {
  const std::filesystem::path samples(HALV_JET_SAMPLES);
  const std::string nwind = halv::testing::Slurp(samples / "nwind.mdb");
  std::string damaged = nwind;
  // The damage changes the string in place, so it is applied to a copy; `nwind` stays intact as
  // the reference for the last comparison.
  halv::testing::Jet3Damages().back().damage(damaged);
  const std::string decimal =
      halv::testing::WithFieldType(samples / "DateTestDatabase.mdb", "DateTest", "TimeCol", 0x10);
  root_.Put("drive_c/nwind.mdb", nwind);
  root_.Put("drive_c/poskodena.mdb", damaged);
  root_.Put("drive_c/desatinne.mdb", decimal);
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
    std::string err;  // a part of stderr
  };
  // The second import meets the novy.mdb of the first, and the later COUNT reads that same
  // imported file. The answer "9\t4032" is the number of tables and of rows in them all.
  const std::vector<Case> cases = {
      {{"import", Host("nwind.mdb"), Host("novy.mdb")}, 0, "9\t4032\n", ""},
      {{"import", Host("nwind.mdb"), Host("novy.mdb")}, 1, "", "už existuje"},
      {{"import", Host("poskodena.mdb"), Host("z_poskodenej.mdb")}, 1, "", "poškodená"},
      {{"import", Host("desatinne.mdb"), Host("z_desatinneho.mdb")},
       1,
       "",
       "Pole 'TimeCol' v tabuľke 'DateTest' databázy '" + Host("desatinne.mdb") +
           "' má typ Decimal, ktorý sa nedá prečítať."},
      {{"sql", Host("novy.mdb"), "SELECT COUNT(*) AS n FROM [Order Details]"}, 0, "n\n2155\n", ""},
      // The genuine file itself is read as it is, and never written.
      {{"sql", Host("nwind.mdb"), "SELECT CompanyName FROM Shippers ORDER BY ShipperID"},
       0,
       "CompanyName\nSpeedy Express\nUnited Package\nFederal Shipping\n",
       ""},
      {{"sql", Host("nwind.mdb"), "DELETE FROM Shippers"}, 1, "", "je len na čítanie"},
      {{"props", Host("nwind.mdb")}, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const auto outcome = Run(c.args);
    EXPECT_EQ(outcome.exit_code, c.exit_code);
    // For props one line of the output is enough, so the empty `out` of its case is not compared.
    if (c.args[0] != "props") {
      EXPECT_EQ(outcome.out, c.out);
    } else {
      EXPECT_NE(outcome.out.find("Updatable\t1\tFalse\n"), std::string::npos) << outcome.out;
    }
    EXPECT_NE(outcome.err.find(c.err), std::string::npos) << outcome.err;
  }
  // Neither failed import may leave a target under its name.
  EXPECT_FALSE(std::filesystem::exists(Host("z_poskodenej.mdb")));
  EXPECT_FALSE(std::filesystem::exists(Host("z_desatinneho.mdb")));
  // The sources are compared byte for byte only after every command has run, so the refused DELETE
  // and the plain reads are covered as well as the imports.
  EXPECT_EQ(halv::testing::Slurp(Host("poskodena.mdb")), damaged);
  EXPECT_EQ(halv::testing::Slurp(Host("desatinne.mdb")), decimal);
  EXPECT_EQ(halv::testing::Slurp(Host("nwind.mdb")), nwind);
}

}  // namespace
}  // namespace halv::dao::testing
