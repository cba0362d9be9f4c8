// The reader of genuine Jet and ACE files against mdb-export of the same public sample files
// (support/mdb_export.h prints our values as mdb-export does).

#include "dao/jet/jet_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dao/constants.h"
#include "dao/convert.h"
#include "dao/engine.h"
#include "dao/errors.h"
#include "dao/jet/jet_errors.h"
#include "dao/recordset.h"
#include "support/jet_damage.h"
#include "support/jet_patch.h"
#include "support/mdb_export.h"
#include "support/slurp.h"
#include "support/temp_root.h"

namespace halv::dao::jet {
namespace {

namespace fs = std::filesystem;

// Reads the sample files with JetReader and checks the rows against mdb-export, and field
// descriptions, header recognition, damage, undecoded types and code pages against fixed
// expectations. Reading takes the same path throughout: Open, then Tables for the descriptions,
// OpenRows by table name, and Next until it returns false; failures arrive as Error exceptions.
// Tests that need other bytes change them in memory and write a copy into a TempRoot of their own,
// so the shipped samples stay as they are.
fs::path Sample(const std::string& name) {
  return fs::path(HALV_JET_SAMPLES) / name;
}

// The counts are fixed because the row comparison alone can't notice a missing table: mdb-export
// is asked only for the tables that the reader lists.
struct SampleCase {
  const char* file;
  JetFormat format;
  std::size_t tables;
  std::size_t rows;  // of all tables together
};

class JetSampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(JetSampleTest, EveryRowEqualsMdbExport) {
  const SampleCase& c = GetParam();
  testing::TempRoot root;
  const fs::path file = Sample(c.file);
  // The reader opens the shipped sample itself here, not a copy, so its bytes are kept to prove
  // that reading changed nothing.
  const std::string before = testing::Slurp(file);
  auto reader = JetReader::Open(file.string());
  EXPECT_EQ(reader->Format(), c.format);
  ASSERT_EQ(reader->Tables().size(), c.tables);
  std::size_t rows_compared = 0;
  for (const JetTable& table : reader->Tables()) {
    std::string error;
    const auto expected = testing::MdbExport(file, table.name, root.Root(), error);
    ASSERT_EQ(error, "");
    auto rows = reader->OpenRows(table.name);
    std::vector<Value> row;
    // Rows are paired with those of mdb-export by position, so the reader must deliver them in the
    // same order.
    std::size_t n = 0;
    while (rows->Next(row)) {
      // Stops the test before expected[n] would be read past its end when the reader gives too
      // many rows; too few are caught by the comparison after the loop.
      ASSERT_LT(n, expected.size()) << table.name;
      // The row must be as wide as the field list and as the expected row, since the loop below
      // indexes all three with f.
      ASSERT_EQ(row.size(), table.fields.size());
      ASSERT_EQ(expected[n].size(), row.size()) << table.name << " row " << n;
      for (std::size_t f = 0; f < row.size(); ++f)
        EXPECT_EQ(testing::ExportText(row[f]), expected[n][f])
            << table.name << " row " << n << " " << table.fields[f].name;
      ++n;
    }
    EXPECT_EQ(n, expected.size()) << table.name;
    rows_compared += n;
  }
  EXPECT_EQ(rows_compared, c.rows);
  EXPECT_EQ(testing::Slurp(file), before);
}

INSTANTIATE_TEST_SUITE_P(Samples, JetSampleTest,
                         ::testing::Values(SampleCase{"nwind.mdb", JetFormat::kJet3, 9, 4032},
                                           SampleCase{"DateTestDatabase.mdb", JetFormat::kJet4, 1, 6},
                                           SampleCase{"ASampleDatabase.accdb", JetFormat::kAce, 1, 65}));

TEST(JetReaderTest, FieldsCarryDaoTypes) {
  auto reader = JetReader::Open(Sample("nwind.mdb").string());
  // Searches every table by exact name and returns a copy of the field. A missing field is
  // recorded as a failure, which doesn't end the test, and an empty JetField lets the other
  // expectations run.
  auto field = [&](std::string_view table, std::string_view name) {
    for (const JetTable& t : reader->Tables())
      for (const JetField& f : t.fields)
        if (t.name == table && f.name == name)
          return f;
    ADD_FAILURE() << table << "." << name;
    return JetField{};
  };
  struct Expected {
    const char* table;
    const char* field;
    int type;
    int size;
    bool required;
    bool allow_zero_length;
    const char* default_value;
  };
  // The default is the expression text as the file holds it: Discontinued gives "=No" here, while
  // the imported database shows "0" for the same field. Memo and long binary fields have size 0.
  // Finding "Umsätze" also shows that table names are decoded, not only values.
  for (const Expected& e : {Expected{"Products", "Discontinued", dbBoolean, 1, false, true, "=No"},
                            Expected{"Products", "ProductName", dbText, 40, true, false, ""},
                            Expected{"Products", "UnitPrice", dbCurrency, 8, false, true, "0"},
                            Expected{"Products", "UnitsInStock", dbInteger, 2, false, true, "0"},
                            Expected{"Order Details", "Discount", dbSingle, 4, true, true, "0"},
                            Expected{"Orders", "OrderDate", dbDate, 8, false, true, ""},
                            Expected{"Categories", "Description", dbMemo, 0, false, false, ""},
                            Expected{"Categories", "Picture", dbLongBinary, 0, false, true, ""},
                            Expected{"Umsätze", "OrderID", dbLong, 4, false, true, ""}}) {
    const JetField f = field(e.table, e.field);
    EXPECT_EQ(f.type, e.type) << e.field;
    EXPECT_EQ(f.size, e.size) << e.field;
    EXPECT_EQ(f.required, e.required) << e.field;
    EXPECT_EQ(f.allow_zero_length, e.allow_zero_length) << e.field;
    EXPECT_EQ(f.default_value, e.default_value) << e.field;
  }
}

TEST(JetReaderTest, OwnDatabaseIsNoJetFile) {
  // The length is given because a string_view made from the bare literal would end at the first
  // zero byte: 15 characters of text and 6 zeros make 21.
  EXPECT_FALSE(IsGenuineJet(std::string_view("SQLite format 3\0\0\0\0\0\0", 21)));
  // The first kJetHeaderSize bytes are enough to recognise a genuine file; the rest of it is not
  // needed.
  EXPECT_TRUE(IsGenuineJet(testing::Slurp(Sample("nwind.mdb")).substr(0, kJetHeaderSize)));
}

// A damaged copy: every table and row read gives an error naming the file, and the copy is the
// same bytes afterwards.
class JetDamageTest : public ::testing::TestWithParam<testing::JetDamage> {};

TEST_P(JetDamageTest, ReadingFailsClearlyAndKeepsTheFile) {
  testing::TempRoot root;
  std::string bytes = testing::Slurp(Sample("nwind.mdb"));
  GetParam().damage(bytes);
  const fs::path copy = root.Put("drive_c/HalvDta.mdb", bytes);
  // Damage may show at Open or only at some later row, so one try block covers the opening and the
  // reading of every table to its end.
  try {
    auto reader = JetReader::Open(copy.string());
    for (const JetTable& table : reader->Tables()) {
      auto rows = reader->OpenRows(table.name);
      std::vector<Value> row;
      while (rows->Next(row)) {
      }
    }
    // Reached only when the whole file was read without an exception. An exception of another type
    // than Error is not caught below and fails the test through GoogleTest.
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), kJetDatabaseDamaged) << e.Description();
    EXPECT_NE(e.Description().find(copy.string()), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find("poškodená"), std::string::npos) << e.Description();
  }
  EXPECT_EQ(testing::Slurp(copy), bytes);
}

// The damage's name becomes part of the test's name, so each must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Damage, JetDamageTest, ::testing::ValuesIn(testing::Jet3Damages()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A field of a type the reader does not decode stops the opening of the file with an error that
// names file, table, field and type, rather than leaving the field out or reading it as nulls.
TEST(JetReaderTest, AFieldOfAnUndecodedTypeIsRefusedByName) {
  struct Case {
    const char* file;
    const char* table;
    const char* field;
    int type;
    const char* type_name;
  };
  // The types are patched into the copies: TimeCol is declared as 0x10, and the message must call
  // it Decimal.
  for (const Case& c :
       {Case{"DateTestDatabase.mdb", "DateTest", "TimeCol", 0x10, "Decimal"},
        Case{"ASampleDatabase.accdb", "Asset Items", "Warranty", 0x12, "Attachment alebo viac hodnôt"}}) {
    SCOPED_TRACE(c.file);
    testing::TempRoot root;
    const std::string bytes = testing::WithFieldType(Sample(c.file), c.table, c.field, c.type);
    const fs::path copy = root.Put(std::string("drive_c/") + c.file, bytes);
    try {
      // Open alone must throw, before a single row is asked for.
      JetReader::Open(copy.string());
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), kJetNotSupported);
      // The message is compared whole, so it must carry the path exactly as Open received it.
      EXPECT_EQ(e.Description(), "Pole '" + std::string(c.field) + "' v tabuľke '" + c.table +
                                     "' databázy '" + copy.string() + "' má typ " + c.type_name +
                                     ", ktorý sa nedá prečítať.");
    }
    EXPECT_EQ(testing::Slurp(copy), bytes);
  }
}

// Jet 3 text is in the code page the header names, CP1250 when it names none: the byte 0xE8 of
// the product "Tourtière" is 'è' in CP1252 and 'č' in CP1250, through the reader and the engine.
TEST(JetReaderTest, Jet3TextIsReadInTheHeadersCodePage) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* product;
  };
  const fs::path nwind = Sample("nwind.mdb");
  const std::vector<Case> cases = {
      {"as shipped, 1252", testing::Slurp(nwind), "Tourtière"},
      {"1250", testing::WithCodePage(nwind, 1250), "Tourtičre"},
      {"none", testing::WithCodePage(nwind, 0), "Tourtičre"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three cases use the file name nwind.mdb; a new root for each gives the engine a file
    // that it has not read before.
    testing::TempRoot root;
    const fs::path copy = root.Put("drive_c/nwind.mdb", c.bytes);
    auto reader = JetReader::Open(copy.string());
    auto rows = reader->OpenRows("Products");
    std::vector<Value> row;
    std::string product;
    // Column 0 is ProductID and column 1 ProductName. If no row had the key 54, `product` would
    // stay empty and the comparison below would fail.
    while (rows->Next(row))
      if (row[0].AsLong() == 54)
        product = row[1].AsText();
    EXPECT_EQ(product, c.product);

    // The engine reaches the same copy as C:\nwind.mdb through the environment of this root, so
    // the text is checked again after the whole way through a query.
    DBEngine engine(root.Env());
    auto db = engine.OpenDatabase("C:\\nwind.mdb");
    auto rs = db->OpenRecordset("SELECT ProductName FROM Products WHERE ProductID = 54", dbOpenSnapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(ToText(rs->Fields().Item(0).Value()), c.product);
    rs->Close();
    db->Close();
  }
}

}  // namespace
}  // namespace halv::dao::jet
