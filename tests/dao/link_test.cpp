// Linked tables: stored in the catalogue, read and written through the file they lead to, and
// clear errors when that file, table or ODBC source is missing.

#include <gtest/gtest.h>

#include "dao/errors.h"
#include "dao_fixture.h"

namespace halv::dao::testing {
namespace {

// Drives linked tables from both ends: a target database is built first, link definitions are
// appended to a second one, and SQL, recordsets and the TableDefs collection then work through the
// links. CreateTarget comes before everything else in each test, because the expected rows and
// errors rest on its three rows. Outcomes are read as affected counts, column texts, error numbers
// and messages. Where nothing may be written to the target, its file is compared byte for byte
// with a copy taken earlier.
class Links : public DaoTest {
 protected:
  // The target of the links: C:\Data\ciel.mdb with a calendar of three rows.
  void CreateTarget() {
    root_.Put("drive_c/Data/.keep", "");
    auto target = engine_.CreateDatabase("C:\\Data\\ciel.mdb", dbLangCzech);
    target->Execute(
        "CREATE TABLE tbl_Kalendar (id LONG, txt TEXT(30) NOT NULL, bol_readonly BIT, "
        "CONSTRAINT PrimaryKey PRIMARY KEY (id))");
    target->Execute("INSERT INTO tbl_Kalendar VALUES (1, \"Nový rok\", True)");
    target->Execute("INSERT INTO tbl_Kalendar VALUES (2, \"Sviatok práce\", True)");
    // The only row with bol_readonly False, so it outlives the delete of the True rows, and its id
    // 50 is what a later insert collides with.
    target->Execute("INSERT INTO tbl_Kalendar VALUES (50, \"Moja udalosť\", False)");
  }

  static void Link(Database& db, const std::string& name, const std::string& connect,
                   const std::string& source) {
    auto td = db.CreateTableDef(name);
    td->SetConnect(connect);
    td->SetSourceTableName(source);
    // The definition is moved into the collection here, so the connect text and source name have
    // to be set before this call; td must not be used after it.
    db.TableDefs().Append(std::move(td));
    db.TableDefs().Refresh();
  }
};

TEST_F(Links, ALinkPersistsAndReadsAndWritesTheTableItLeadsTo) {
  CreateTarget();
  {
    auto db =
        Create("sablona.mdb", {"CREATE TABLE upg_tbl_Kalendar (id LONG, txt TEXT(30), bol_readonly BIT)",
                               "INSERT INTO upg_tbl_Kalendar VALUES (3, \"Traja králi\", True)"});
    // Path and table name differ in case from the real ones, so the link works only if both are
    // matched without regard to case. The spelling given must still be kept as it is.
    Link(*db, "tbl_kalendar", ";DATABASE=C:\\DATA\\CIEL.MDB", "TBL_KALENDAR");
    TableDef& link = db->TableDefs().Item("TBL_Kalendar");
    EXPECT_EQ(link.Attributes(), dbAttachedTable);
    EXPECT_EQ(link.Connect(), ";DATABASE=C:\\DATA\\CIEL.MDB");
    EXPECT_EQ(link.SourceTableName(), "TBL_KALENDAR");
    std::vector<std::string> names;
    for (const auto& f : link.Fields())
      names.push_back(f->Name() + ":" + std::to_string(f->Type()));
    // The numbers are DAO field types: 4 is Long, 10 is Text, 1 is Boolean. They come from the
    // target's columns, as the link declares none itself.
    EXPECT_EQ(names, (std::vector<std::string>{"id:4", "txt:10", "bol_readonly:1"}));
    ASSERT_EQ(link.Indexes().Count(), 1);
    EXPECT_TRUE(link.Indexes().Item(0).Primary());
    // DAO writes an index's fields with a sign for direction; plus means ascending.
    EXPECT_EQ(link.Indexes().Item(0).Fields(), "+id");
    // Catalogue order takes the link among the tables by name.
    std::vector<std::string> order;
    for (int i = 0; i < db->TableDefs().Count(); ++i)
      order.push_back(db->TableDefs().Item(i).Name());
    EXPECT_EQ(order, (std::vector<std::string>{"MSysObjects", "MSysProperties", "tbl_kalendar",
                                               "upg_tbl_Kalendar"}));

    db->Execute("DELETE FROM tbl_Kalendar WHERE bol_readonly = True");
    // Rows 1 and 2 are True and go; row 50 stays.
    EXPECT_EQ(db->RecordsAffected(), 2);
    db->Execute("INSERT INTO tbl_Kalendar SELECT upg_tbl_Kalendar.* FROM upg_tbl_Kalendar");
    auto rs = db->OpenRecordset("tbl_Kalendar", dbOpenDynaset);
    rs->AddNew();
    rs->Fields().Item("id").SetValue(Value(60));
    rs->Fields().Item("txt").SetValue(Value("Veľká noc"));
    rs->Update();
    // A query of the linked table sees the row that waits to be written.
    EXPECT_EQ(Column(*db, "SELECT Count(*) FROM tbl_Kalendar"), std::vector<std::string>{"3"});
    rs->AddNew();
    rs->Fields().Item("id").SetValue(Value(50));
    rs->Fields().Item("txt").SetValue(Value("kolízia"));
    // Row 50 survived the delete, so its key is taken. The refused row must not take the waiting
    // row 60 with it: the query below still finds 3, 50 and 60.
    EXPECT_EQ(ErrorOf([&] { rs->Update(); }), kJetDuplicateKey);
    rs->Close();
    EXPECT_EQ(Column(*db, "SELECT k.txt FROM tbl_Kalendar k ORDER BY k.id"),
              (std::vector<std::string>{"Traja králi", "Moja udalosť", "Veľká noc"}));
  }
  // The link survives closing; deleting it leaves the table and lets go of its file.
  auto db = engine_.OpenDatabase("C:\\sablona.mdb");
  // The first handle went out of scope with the block above, so this reads the link from the
  // stored catalogue and not from memory.
  EXPECT_EQ(db->TableDefs().Item("tbl_kalendar").Attributes(), dbAttachedTable);
  EXPECT_EQ(Column(*db, "SELECT Count(*) FROM tbl_kalendar"), std::vector<std::string>{"3"});
  db->TableDefs().Delete("TBL_KALENDAR");
  db->TableDefs().Refresh();
  EXPECT_EQ(ErrorOf([&] { db->TableDefs().Item("tbl_kalendar"); }), kJetItemNotFound);
  // Compacting needs the source file closed. The link was used just before and db is still open,
  // so this succeeds only if deleting the link released the target.
  engine_.CompactDatabase("C:\\Data\\ciel.mdb", "C:\\Data\\kopia.mdb");
  auto target = engine_.OpenDatabase("C:\\Data\\ciel.mdb");
  EXPECT_EQ(Column(*target, "SELECT Count(*) FROM tbl_Kalendar"), std::vector<std::string>{"3"});
}

TEST_F(Links, ABrokenLinkFailsWhenUsedNamingWhatIsMissing) {
  CreateTarget();
  auto db = Create("sablona.mdb");
  struct Case {
    std::string name, connect, source;
    long error;
    std::vector<std::string> named;  // in the description
    std::string hidden;              // never in it
  };
  const std::vector<Case> cases = {
      {"tbl_a",
       ";DATABASE=C:\\Data\\chyba.mdb",
       "tbl_Kalendar",
       kJetFileNotFound,
       {"tbl_a", "C:\\Data\\chyba.mdb"},
       ""},
      {"tbl_b",
       ";DATABASE=C:\\Data\\ciel.mdb",
       "tbl_Nie",
       kJetTableNotFound,
       {"tbl_b", "tbl_Nie", "C:\\Data\\ciel.mdb"},
       ""},
      {"tbl_c",
       "ODBC;DSN=Halvora;UID=lekar;PWD=tajne123;DATABASE=halv",
       "tbl_Kalendar",
       kJetOdbcConnect,
       {"tbl_c", "DSN=Halvora"},
       "tajne123"},
      // A braced value may hold ";" and a doubled "}"; a key may have spaces around it.
      {"tbl_d",
       "ODBC;DSN=Halvora; Password = {taj;ne}}123};UID=lekar",
       "tbl_Kalendar",
       kJetOdbcConnect,
       {"tbl_d", "DSN=Halvora;UID=lekar"},
       "ne}"},
  };
  for (const Case& c : cases)
    Link(*db, c.name, c.connect, c.source);
  EXPECT_EQ(db->TableDefs().Item("tbl_c").Attributes(), dbAttachedODBC);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty hidden marks a case without a password. It has to be skipped, since searching for
    // an empty string finds it at position 0 and never gives npos.
    if (!c.hidden.empty()) {
      const std::string stored =
          Column(*db, "SELECT Connect FROM MSysObjects WHERE Name = \"" + c.name + "\"").at(0);
      EXPECT_EQ(stored.find(c.hidden), std::string::npos) << stored;
    }
    const std::vector<std::function<void()>> uses = {
        [&] { db->TableDefs().Item(c.name).Fields(); },
        [&] { db->OpenRecordset(c.name, dbOpenSnapshot); },
        [&] { db->OpenRecordset("SELECT * FROM " + c.name, dbOpenSnapshot); },
        [&] { db->Execute("DELETE * FROM " + c.name); },
    };
    for (const auto& use : uses) {
      // Each use is handed to ErrorOf and then to MessageOf, so it runs twice and has to fail
      // alike both times; the first failure must not leave the link half open.
      EXPECT_EQ(ErrorOf(use), c.error);
      const std::string message = MessageOf(use);
      for (const std::string& part : c.named)
        EXPECT_NE(message.find(part), std::string::npos) << message;
      if (!c.hidden.empty()) {
        // For tbl_d, cutting the password at the semicolon inside its braces would leave the tail
        // of the value in the message, and that tail contains the hidden text.
        EXPECT_EQ(message.find(c.hidden), std::string::npos) << message;
      }
    }
  }
  // Appending a link to a file that is not there is no error: only the use is. A connect text
  // that links no database is refused at once.
  db->TableDefs().Delete("tbl_a");
  // Two system tables and the three links left make five.
  EXPECT_EQ(db->TableDefs().Count(), 5);
  EXPECT_EQ(ErrorOf([&] { Link(*db, "tbl_x", "Excel 8.0;DATABASE=C:\\Data\\zoznam.xls", "Hárok1"); }),
            kJetNotSupported);
  EXPECT_EQ(db->TableDefs().Count(), 5);
}

TEST_F(Links, ANameOfTheMainFileNeverReachesATableOfALinkedFile) {
  CreateTarget();
  {
    auto target = engine_.OpenDatabase("C:\\Data\\ciel.mdb");
    for (const char* s : {"CREATE TABLE TBL_ČÍSELNÍK (id LONG)", "INSERT INTO TBL_ČÍSELNÍK VALUES (1)",
                          "CREATE TABLE tbl_Len_Tam (id LONG)", "INSERT INTO tbl_Len_Tam VALUES (1)"})
      target->Execute(s);
  }
  // Taken once the target's handle is gone, so the copy holds the finished file.
  const std::string before = root_.Get("drive_c/Data/ciel.mdb");
  auto db =
      Create("sablona.mdb", {"CREATE TABLE tbl_Číselník (id LONG)", "INSERT INTO tbl_Číselník VALUES (7)"});
  Link(*db, "_TBL_ČÍSELNÍK", ";DATABASE=C:\\Data\\ciel.mdb", "TBL_ČÍSELNÍK");
  EXPECT_EQ(Column(*db, "SELECT id FROM [_TBL_ČÍSELNÍK]"), std::vector<std::string>{"1"});
  // The file of the link is attached now, and its table spells the name as the statement does.
  db->Execute("DELETE * FROM [TBL_ČÍSELNÍK]");
  // Both tables hold one row, so this count alone cannot tell which was emptied. The zero count of
  // the local table and the unchanged bytes of the target settle it.
  EXPECT_EQ(db->RecordsAffected(), 1);
  EXPECT_EQ(Column(*db, "SELECT Count(*) FROM tbl_Číselník"), std::vector<std::string>{"0"});
  // tbl_Len_Tam exists only in the attached file and has no link, so it must stay unknown as a
  // target and, in the last statement, as a source.
  for (const char* s :
       {"DELETE * FROM tbl_Len_Tam", "INSERT INTO tbl_Len_Tam VALUES (2)", "UPDATE tbl_Len_Tam SET id = 2",
        "INSERT INTO tbl_Číselník SELECT * FROM tbl_Len_Tam"})
    EXPECT_EQ(ErrorOf([&] { db->Execute(s); }), kJetTableNotFound) << s;
  EXPECT_EQ(ErrorOf([&] { db->OpenRecordset("SELECT * FROM tbl_Len_Tam", dbOpenSnapshot); }),
            kJetTableNotFound);
  db->Close();
  EXPECT_EQ(root_.Get("drive_c/Data/ciel.mdb"), before);
}

TEST_F(Links, AFileReachedReadOnlyRefusesEveryWriteThroughItsLinks) {
  CreateTarget();
  auto db = Create("sablona.mdb", {"CREATE TABLE upg (id LONG, txt TEXT(30), bol_readonly BIT)",
                                   "INSERT INTO upg VALUES (3, 'Traja králi', True)"});
  Link(*db, "tbl_kalendar", ";DATABASE=C:\\Data\\ciel.mdb", "tbl_Kalendar");
  // The same file by another path.
  Link(*db, "tbl_iny", ";DATABASE=C:\\DATA\\..\\Data\\CIEL.MDB", "TBL_KALENDAR");
  // Attached for writing before it is reached read-only.
  EXPECT_EQ(Column(*db, "SELECT Count(*) FROM tbl_kalendar"), std::vector<std::string>{"3"});
  // One path is given, yet the refusal must also cover tbl_iny, whose connect text reaches the
  // same file through a parent folder.
  db->ReachReadOnly("C:\\Data\\ciel.mdb");
  const std::string before = root_.Get("drive_c/Data/ciel.mdb");
  struct Case {
    const char* sql;
    const char* path;  // named in the description
  };
  const std::vector<Case> writes = {
      {"DELETE * FROM tbl_kalendar", "C:\\Data\\ciel.mdb"},
      {"DELETE FROM tbl_iny WHERE id = 1", "C:\\DATA\\..\\Data\\CIEL.MDB"},
      {"INSERT INTO tbl_kalendar SELECT * FROM upg", "C:\\Data\\ciel.mdb"},
      {"INSERT INTO tbl_iny (id, txt) VALUES (4, 'x')", "C:\\DATA\\..\\Data\\CIEL.MDB"},
      {"UPDATE tbl_kalendar SET txt = 'x'", "C:\\Data\\ciel.mdb"},
  };
  for (const Case& w : writes) {
    // Run without dbFailOnError, which shows that the refusal is raised even when that option is
    // not asked for.
    EXPECT_EQ(ErrorOf([&] { db->Execute(w.sql); }), kJetReadOnly) << w.sql;
    EXPECT_EQ(MessageOf([&] { db->Execute(w.sql, dbFailOnError); }),
              "Databáza '" + std::string(w.path) + "' je len na čítanie; zmenu nemožno uložiť.");
  }
  auto rs = db->OpenRecordset("tbl_kalendar", dbOpenDynaset);
  // The whole sequence sits in one lambda because an added row may wait before it is written; Idle
  // forces it out, so the error is caught at whichever step raises it.
  EXPECT_EQ(ErrorOf([&] {
              rs->AddNew();
              rs->Fields().Item("id").SetValue(Value(60));
              rs->Fields().Item("txt").SetValue(Value("Veľká noc"));
              rs->Update();
              engine_.Idle(dbRefreshCache);
            }),
            kJetReadOnly);
  rs->Close();
  // Reading goes on as before.
  db->Execute("INSERT INTO upg SELECT * FROM tbl_iny WHERE id = 50");
  EXPECT_EQ(Column(*db, "SELECT txt FROM upg ORDER BY id"),
            (std::vector<std::string>{"Traja králi", "Moja udalosť"}));
  // The database's own file is no linked file.
  EXPECT_EQ(ErrorOf([&] { db->ReachReadOnly("C:\\sablona.mdb"); }), kJetInvalidOperation);
  db->Close();
  // Compared after Close, so that a write held back until closing would show too.
  EXPECT_EQ(root_.Get("drive_c/Data/ciel.mdb"), before);
}

}  // namespace
}  // namespace halv::dao::testing
