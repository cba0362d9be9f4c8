// Files: opening, creating, properties, the file in use, compaction.

#include <gtest/gtest.h>

#include "dao/errors.h"
#include "dao_fixture.h"

namespace halv::dao::testing {
namespace {

class Engine : public DaoTest {};

TEST_F(Engine, OpenFailsClearlyForMissingFilesAndFilesThatAreNoDatabase) {
  EXPECT_EQ(ErrorOf([&] { engine_.OpenDatabase("C:\\chyba.mdb"); }), kJetFileNotFound);
  EXPECT_NE(MessageOf([&] { engine_.OpenDatabase("C:\\chyba.mdb"); }).find("C:\\chyba.mdb"),
            std::string::npos);
  // The text is longer than the signature that opens an SQLite file, so it has to be refused for
  // what it says and not for being too short.
  root_.Put("drive_c/text.mdb",
            "Toto nie je databáza, len text, ktorý je dosť dlhý na hlavičku súboru SQLite...");
  const std::string message = MessageOf([&] { engine_.OpenDatabase("C:\\text.mdb"); });
  EXPECT_EQ(message, "Nerozpoznaný formát databázy 'C:\\text.mdb'.");
  EXPECT_EQ(ErrorOf([&] { engine_.OpenDatabase("C:\\text.mdb"); }), kJetNotDatabase);
  // An SQLite file that is not one of ours is no Jet database either.
  root_.Put("drive_c/empty.mdb", "");
  // SQLite itself accepts a file of zero length as a new, empty database, so this refusal has to
  // come from the engine's own check.
  EXPECT_EQ(ErrorOf([&] { engine_.OpenDatabase("C:\\empty.mdb"); }), kJetNotDatabase);
  // A file whose catalogue lost a column or a table is damaged: the error names the file, not
  // the column that the first statement on the catalogue would miss.
  for (const char* damage : {"ALTER TABLE MSysObjects DROP COLUMN ForeignName",
                             "ALTER TABLE MSysProperties DROP COLUMN [Value]", "DROP TABLE MSysObjects"}) {
    // The damage is done through the engine, and closing the database lets the next line open the
    // file anew.
    Create("k.mdb", {damage})->Close();
    // Count() is part of the action, so the same message is required whether the damage is noticed
    // on opening or on the first reading of the catalogue.
    EXPECT_EQ(MessageOf([&] { engine_.OpenDatabase("C:\\k.mdb")->TableDefs().Count(); }),
              "Nerozpoznaný formát databázy 'C:\\k.mdb'.")
        << damage;
    // The next round creates k.mdb again, which would fail with kJetDatabaseExists if the file
    // were still there.
    root_.Env().DeleteFile("C:\\k.mdb");
  }
  Create("a.mdb")->Close();
  EXPECT_EQ(ErrorOf([&] { engine_.CreateDatabase("C:\\A.MDB", dbLangCzech); }), kJetDatabaseExists);
  EXPECT_EQ(ErrorOf([&] { engine_.CreateDatabase("C:\\b.mdb", ";LANGID=0x7777;CP=1250;COUNTRY=0"); }),
            kJetInvalidArgument);
  // A refused language must not leave a half-made file behind, which would block a later attempt
  // under the same name.
  EXPECT_FALSE(root_.Env().FileExists("C:\\b.mdb"));
}

// Each block ends by destroying its Database, so what the next one reads has come from the file
// and not from objects in memory.
TEST_F(Engine, PropertiesSurviveCloseAndReopen) {
  {
    auto db = Create("p.mdb");
    EXPECT_EQ(db->Properties().Item("CollatingOrder").Value(), Value(int32_t{0x0405}));
    EXPECT_EQ(ErrorOf([&] { db->Properties().Item("HalvDbVer"); }), kJetItemNotFound);
    // Created with a name only, then given its type and value; nothing is asked of the database's
    // list until Append. The shorter way, with all three passed at once, is used below.
    auto p = db->CreateProperty("HalvDbVer");
    p->SetType(dbText);
    p->SetValue(Value("3.9.0.12"));
    db->Properties().Append(std::move(p));
    db->Properties().Refresh();
    EXPECT_EQ(ErrorOf([&] { db->Properties().Append(db->CreateProperty("halvdbver", dbText, Value("x"))); }),
              kJetItemExists);
    // Version is one of the properties the engine supplies, and those refuse to be written.
    EXPECT_EQ(ErrorOf([&] { db->Properties().Item("Version").SetValue(Value("5")); }), kJetInvalidOperation);
  }
  {
    auto db = engine_.OpenDatabase("C:\\p.mdb");
    Property& p = db->Properties().Item("HALVDBVER");
    EXPECT_EQ(p.Type(), dbText);
    EXPECT_EQ(p.Value(), Value("3.9.0.12"));
    // Setting the value of a property that already belongs to the database stores it at once, with
    // no second Append; the reopening below proves it.
    p.SetValue(Value("3.10.0.8"));
  }
  auto db = engine_.OpenDatabase("C:\\p.mdb");
  EXPECT_EQ(db->Properties().Item("HalvDbVer").Value(), Value("3.10.0.8"));
  EXPECT_EQ(db->Properties().Item("Name").Value(), Value("C:\\p.mdb"));
}

// While the database is open its file can be copied but not deleted or moved. The same move and a
// delete succeed after Close(), which shows that closing is what lets go of the file.
TEST_F(Engine, AnOpenDatabaseHoldsItsFile) {
  auto db = Create("h.mdb");
  EXPECT_ANY_THROW(root_.Env().DeleteFile("C:\\h.mdb"));
  EXPECT_ANY_THROW(root_.Env().MoveFile("C:\\h.mdb", "C:\\g.mdb"));
  root_.Env().CopyFile("C:\\h.mdb", "C:\\kopia.mdb", true);
  db->Close();
  // The object outlives Close(), but using it gives an error of its own.
  EXPECT_EQ(ErrorOf([&] { db->TableDefs().Count(); }), kJetObjectClosed);
  root_.Env().MoveFile("C:\\h.mdb", "C:\\g.mdb");
  root_.Env().DeleteFile("C:\\g.mdb");
  // The copy was taken while the database was open and must still be a whole database that opens
  // by itself.
  engine_.OpenDatabase("C:\\kopia.mdb")->Close();
}

TEST_F(Engine, CompactionMakesACompleteCopyOfADatabaseNobodyUses) {
  {
    auto db = Create("z.mdb", {"CREATE TABLE t (id LONG, txt TEXT(10), CONSTRAINT pk PRIMARY KEY (id))",
                               "CREATE UNIQUE INDEX ix ON t (txt)"});
    for (int i = 0; i < 50; ++i)
      db->Execute("INSERT INTO t VALUES (?, ?)", 0, {Value(i), Value("č" + std::to_string(i))});
    // Fifty rows go in and those with ids 10 to 49 go out, so the copy has to hold exactly ten, č0
    // to č9.
    db->Execute("DELETE FROM t WHERE id >= 10");
    db->Properties().Append(db->CreateProperty("HalvDbVer", dbText, Value("3.1.0.1")));
    // In use, by this process: refused, and nothing is written.
    EXPECT_EQ(ErrorOf([&] { engine_.CompactDatabase("C:\\z.mdb", "C:\\z2.mdb", dbLangCzech); }),
              kJetDatabaseInUse);
    EXPECT_FALSE(root_.Env().FileExists("C:\\z2.mdb"));
  }
  // Read only after the block above has closed the database, so that the comparison after
  // compaction shows the source unchanged byte for byte.
  const std::string before = root_.Get("drive_c/z.mdb");
  root_.Put("drive_c/uz.mdb", "x");
  EXPECT_EQ(ErrorOf([&] { engine_.CompactDatabase("C:\\z.mdb", "C:\\uz.mdb", dbLangCzech); }),
            kJetDatabaseExists);
  EXPECT_EQ(ErrorOf([&] { engine_.CompactDatabase("C:\\nie.mdb", "C:\\z2.mdb", dbLangCzech); }),
            kJetFileNotFound);
  engine_.CompactDatabase("C:\\z.mdb", "C:\\z2.mdb", dbLangCzech);
  EXPECT_EQ(root_.Get("drive_c/z.mdb"), before);
  auto copy = engine_.OpenDatabase("C:\\z2.mdb");
  // Finding č5 as 'Č5' shows that the copy still compares text without regard to case, besides
  // holding the row.
  EXPECT_EQ(Column(*copy, "SELECT Count(*) FROM t WHERE txt = 'Č5'"), std::vector<std::string>{"1"});
  EXPECT_EQ(Column(*copy, "SELECT Count(*) FROM t"), std::vector<std::string>{"10"});
  EXPECT_EQ(copy->Properties().Item("HalvDbVer").Value(), Value("3.1.0.1"));
  EXPECT_EQ(copy->TableDefs().Item("t").Indexes().Count(), 2);
}

// The rows are the same before and after; only the language differs. In the general order "ch" is
// two letters, so chlieb comes before cukor. In Czech it is one letter after "h", so chlieb moves
// to the end, which a copy that kept the old collation would not show.
TEST_F(Engine, CompactionIntoAnotherLanguageChangesTheOrder) {
  {
    auto db = engine_.CreateDatabase("C:\\g.mdb", dbLangGeneral);
    db->Execute("CREATE TABLE t (txt TEXT(10))");
    for (const char* s : {"chlieb", "hrach", "cukor"})
      db->Execute("INSERT INTO t VALUES (?)", 0, {Value(s)});
    EXPECT_EQ(Column(*db, "SELECT txt FROM t ORDER BY txt"),
              (std::vector<std::string>{"chlieb", "cukor", "hrach"}));
  }
  engine_.CompactDatabase("C:\\g.mdb", "C:\\c.mdb", dbLangCzech);
  auto db = engine_.OpenDatabase("C:\\c.mdb");
  EXPECT_EQ(db->Properties().Item("CollatingOrder").Value(), Value(int32_t{0x0405}));
  EXPECT_EQ(Column(*db, "SELECT txt FROM t ORDER BY txt"),
            (std::vector<std::string>{"cukor", "hrach", "chlieb"}));
}

}  // namespace
}  // namespace halv::dao::testing
