// Jet DDL seen back through TableDefs, Fields, Indexes and Relations.

#include <gtest/gtest.h>

#include "dao/errors.h"
#include "dao_fixture.h"

namespace halv::dao::testing {
namespace {

class Ddl : public DaoTest {};

// The order matters: tbl_Druh comes first because rel_druh refers to it, and a foreign key to a
// table that does not exist is refused. The two indexes come last, once their table is there. The
// name with a space needs its brackets in SQL but is passed without them to the collections.
const std::vector<std::string> kSchema = {
    "CREATE TABLE tbl_Druh (id_druh LONG NOT NULL, txt_nazov TEXT(30), CONSTRAINT pk_druh PRIMARY KEY "
    "(id_druh))",
    "CREATE TABLE [tbl Polozky] (id_polozka COUNTER, id_druh LONG, txt_nazov TEXT(50) NOT NULL DEFAULT "
    "\"nová\", "
    "mem_popis MEMO, bol_aktivna BIT DEFAULT True, byt_stav BYTE, int_poradie SHORT, cur_cena CURRENCY, "
    "sng_vaha SINGLE, dbl_objem DOUBLE, dat_zmena DATETIME, gid_kluc GUID, bin_znak BINARY(8), "
    "obr_foto LONGBINARY, CONSTRAINT PrimaryKey PRIMARY KEY (id_polozka), "
    "CONSTRAINT rel_druh FOREIGN KEY (id_druh) REFERENCES tbl_Druh (id_druh))",
    "CREATE UNIQUE INDEX ix_nazov ON [tbl Polozky] (txt_nazov ASC, int_poradie DESC)",
    "CREATE INDEX ix_zmena ON [tbl Polozky] (dat_zmena)",
};

TEST_F(Ddl, TablesComeBackInCatalogueOrderWithSystemTables) {
  auto db = Create("a.mdb", kSchema);
  TableDefs& tables = db->TableDefs();
  std::vector<std::pair<std::string, uint32_t>> seen;
  for (int i = 0; i < tables.Count(); ++i)
    seen.emplace_back(tables.Item(i).Name(), tables.Item(i).Attributes());
  // tbl_Druh was created first yet is listed last, so the order is not that of creation. The
  // attributes tell the engine's own tables from the user's, which carry 0.
  const std::vector<std::pair<std::string, uint32_t>> expected = {{"MSysObjects", dbSystemObject},
                                                                  {"MSysProperties", dbSystemObject},
                                                                  {"tbl Polozky", 0},
                                                                  {"tbl_Druh", 0}};
  EXPECT_EQ(seen, expected);
  // Lookup ignores letter case, but the name comes back as it was written in CREATE TABLE.
  EXPECT_EQ(tables.Item("TBL_DRUH").Name(), "tbl_Druh");
  EXPECT_EQ(ErrorOf([&] { tables.Item("tbl_nie"); }), kJetItemNotFound);
}

TEST_F(Ddl, FieldsKeepTypesSizesRequiredAndDefaults) {
  auto db = Create("a.mdb", kSchema);
  struct Expected {
    const char* name;
    int type;
    int size;
    bool required;
    const char* default_value;
  };
  // Types of fixed width report their bytes, text and binary the declared length, and the two long
  // types 0. Only NOT NULL makes a field required; being the primary key does not, as id_polozka
  // shows. A default is kept as expression text: the quotes around "nová" stay, and True reads
  // back as -1.
  const std::vector<Expected> expected = {
      {"id_polozka", dbLong, 4, false, ""},        {"id_druh", dbLong, 4, false, ""},
      {"txt_nazov", dbText, 50, true, "\"nová\""}, {"mem_popis", dbMemo, 0, false, ""},
      {"bol_aktivna", dbBoolean, 1, false, "-1"},  {"byt_stav", dbByte, 1, false, ""},
      {"int_poradie", dbInteger, 2, false, ""},    {"cur_cena", dbCurrency, 8, false, ""},
      {"sng_vaha", dbSingle, 4, false, ""},        {"dbl_objem", dbDouble, 8, false, ""},
      {"dat_zmena", dbDate, 8, false, ""},         {"gid_kluc", dbGUID, 16, false, ""},
      {"bin_znak", dbBinary, 8, false, ""},        {"obr_foto", dbLongBinary, 0, false, ""},
  };
  Fields& fields = db->TableDefs().Item("tbl polozky").Fields();
  // An assertion rather than an expectation, because the loop below indexes by position and must
  // not run past the end of a shorter collection.
  ASSERT_EQ(fields.Count(), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Field& f = fields.Item(static_cast<int>(i));
    EXPECT_EQ(f.Name(), expected[i].name);
    EXPECT_EQ(f.Type(), expected[i].type) << f.Name();
    EXPECT_EQ(f.Size(), expected[i].size) << f.Name();
    EXPECT_EQ(f.Required(), expected[i].required) << f.Name();
    EXPECT_EQ(f.DefaultValue(), expected[i].default_value) << f.Name();
  }
  // A COUNTER column reports the type dbLong, just as a LONG one does, so the type alone cannot
  // tell them apart.
  EXPECT_TRUE(fields.Item("ID_POLOZKA").IsCounter());
}

TEST_F(Ddl, IndexesAndRelations) {
  auto db = Create("a.mdb", kSchema);
  Indexes& indexes = db->TableDefs().Item("tbl Polozky").Indexes();
  // PrimaryKey, ix_nazov and ix_zmena; the foreign key rel_druh adds no index to this list and
  // shows up among the relations instead.
  ASSERT_EQ(indexes.Count(), 3);
  EXPECT_EQ(indexes.Item(0).Name(), "PrimaryKey");
  EXPECT_TRUE(indexes.Item(0).Primary());
  EXPECT_EQ(indexes.Item(0).Fields(), "+id_polozka");
  EXPECT_TRUE(indexes.Item("ix_nazov").Unique());
  EXPECT_FALSE(indexes.Item("ix_nazov").Primary());
  // Each column carries its direction, "+" for ascending and "-" for descending, and semicolons
  // separate them. A column declared without a direction, such as id_polozka, counts as ascending.
  EXPECT_EQ(indexes.Item("IX_NAZOV").Fields(), "+txt_nazov;-int_poradie");
  EXPECT_FALSE(indexes.Item("ix_zmena").Unique());
  EXPECT_EQ(db->TableDefs().Item("tbl_Druh").Indexes().Item("pk_druh").Fields(), "+id_druh");

  Relations& relations = db->Relations();
  ASSERT_EQ(relations.Count(), 1);
  EXPECT_EQ(relations.Item(0).Name(), "rel_druh");
  // Table() is the side referred to and ForeignTable() the one that declares the constraint, so
  // the roles are the reverse of where the SQL was written.
  EXPECT_EQ(relations.Item(0).Table(), "tbl_Druh");
  EXPECT_EQ(relations.Item(0).ForeignTable(), "tbl Polozky");
  const std::vector<std::pair<std::string, std::string>> pairs = {{"id_druh", "id_druh"}};
  EXPECT_EQ(relations.Item(0).Fields(), pairs);
}

TEST_F(Ddl, AlterDropAndTheirRefusals) {
  auto db = Create("a.mdb", kSchema);
  db->Execute("ALTER TABLE tbl_Druh ADD COLUMN txt_skratka TEXT(5) DEFAULT \"x\"");
  db->Execute("ALTER TABLE tbl_Druh ADD int_nove SHORT");
  Fields& fields = db->TableDefs().Item("tbl_Druh").Fields();
  ASSERT_EQ(fields.Count(), 4);
  // An added column goes to the end, so after the two original fields txt_skratka sits at position
  // 2.
  EXPECT_EQ(fields.Item(2).Size(), 5);
  db->Execute("ALTER TABLE tbl_Druh DROP COLUMN int_nove");
  // Looked up afresh instead of through `fields`, so the count does not depend on a reference
  // taken before the column was dropped.
  EXPECT_EQ(db->TableDefs().Item("tbl_Druh").Fields().Count(), 3);

  struct Refusal {
    const char* sql;
    long error;
  };
  // The statements run one after another on the same database, so a refused one must leave nothing
  // behind: were a table `t` left over, the next CREATE TABLE t could fail for another reason. In
  // [tbl Polozky] id_druh belongs to no listed index, only to rel_druh, and still counts as a
  // field in an index. The taken name ix_nazov is reported although the column asked for is a
  // different one.
  const std::vector<Refusal> refusals = {
      {"CREATE TABLE tbl_druh (x LONG)", kJetTableExists},
      {"CREATE TABLE t (a LONG, A TEXT)", kJetFieldExists},
      {"CREATE TABLE t (a WHATEVER)", kJetSyntax},
      {"CREATE TABLE t (a LONG, CONSTRAINT f FOREIGN KEY (a) REFERENCES tbl_chyba)", kJetTableNotFound},
      {"CREATE INDEX ix_nazov ON [tbl Polozky] (mem_popis)", kJetIndexExists},
      {"ALTER TABLE tbl_Druh DROP COLUMN id_druh", kJetFieldInIndex},
      {"ALTER TABLE [tbl Polozky] DROP COLUMN id_druh", kJetFieldInIndex},
      {"ALTER TABLE tbl_Druh ADD COLUMN txt_nazov TEXT", kJetFieldExists},
      {"DROP TABLE tbl_Druh", kJetInRelationship},
      {"DROP TABLE tbl_chyba", kJetTableNotFound},
      {"DROP INDEX ix_chyba ON tbl_Druh", kJetItemNotFound},
      {"CREATE TABLE [a.b] (x LONG)", kJetInvalidName},
  };
  for (const Refusal& r : refusals)
    EXPECT_EQ(ErrorOf([&] { db->Execute(r.sql); }), r.error) << r.sql;

  db->Execute("DROP INDEX ix_zmena ON [tbl Polozky]");
  EXPECT_EQ(db->TableDefs().Item("tbl Polozky").Indexes().Count(), 2);
  // The table with the foreign key goes first and takes the relation with it. Only then can
  // tbl_Druh be dropped, which was refused above while rel_druh still held it.
  db->Execute("DROP TABLE [tbl Polozky]");
  db->Execute("DROP TABLE tbl_Druh");
  // Only the two system tables are left.
  EXPECT_EQ(db->TableDefs().Count(), 2);
}

// The DAO way to make a table: fields are built and appended to a definition that exists only in
// memory, and appending that definition to TableDefs creates the table. Each Append takes over
// ownership, so the moved pointers must not be used afterwards.
TEST_F(Ddl, TableDefAppendCreatesTheTableAndDeleteRemovesIt) {
  auto db = Create("a.mdb");
  auto table = db->CreateTableDef("tbl_Nova");
  auto id = table->CreateField("id", dbLong);
  id->SetRequired(true);
  table->Fields().Append(std::move(id));
  auto name = table->CreateField("txt", dbText, 20);
  name->SetDefaultValue("\"ahoj\"");
  table->Fields().Append(std::move(name));
  db->TableDefs().Append(std::move(table));
  // Refreshed first, so that the checks below see the table as the database holds it and not just
  // the objects built above.
  db->TableDefs().Refresh();
  Fields& fields = db->TableDefs().Item("tbl_nova").Fields();
  EXPECT_TRUE(fields.Item("id").Required());
  EXPECT_EQ(fields.Item("txt").Size(), 20);
  EXPECT_EQ(fields.Item("txt").DefaultValue(), "\"ahoj\"");
  db->Execute("INSERT INTO tbl_Nova (id) VALUES (1)");
  // The insert left out txt, so the default was evaluated: the stored value is ahoj, without the
  // quotes that belong to the expression.
  EXPECT_EQ(Column(*db, "SELECT txt FROM tbl_Nova"), std::vector<std::string>{"ahoj"});
  // A name that differs only in case is taken. The collection reports kJetItemExists, whereas
  // CREATE TABLE reports kJetTableExists for the same clash.
  EXPECT_EQ(ErrorOf([&] { db->TableDefs().Append(db->CreateTableDef("TBL_NOVA")); }), kJetItemExists);
  db->TableDefs().Delete("TBL_NOVA");
  EXPECT_EQ(ErrorOf([&] { db->TableDefs().Item("tbl_Nova"); }), kJetItemNotFound);
}

}  // namespace
}  // namespace halv::dao::testing
