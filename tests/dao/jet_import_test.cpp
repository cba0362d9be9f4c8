// A genuine Jet or ACE file imported into a database of ours, read back through the engine and
// compared with mdb-export of the original (support/mdb_export.h prints values as it does).

#include "dao/jet/jet_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dao/errors.h"
#include "dao/jet/jet_errors.h"
#include "dao/jet/jet_reader.h"
#include "dao_fixture.h"
#include "support/failing_vfs.h"
#include "support/jet_damage.h"
#include "support/mdb_export.h"
#include "support/slurp.h"

namespace halv::dao::testing {
namespace {

namespace fs = std::filesystem;

std::string Sample(const std::string& name) {
  return halv::testing::Slurp(fs::path(HALV_JET_SAMPLES) / name);
}

class JetImport : public DaoTest {
 protected:
  // Puts `bytes` at C:\<name> and imports it to C:\novy.mdb.
  void Import(const std::string& name, const std::string& bytes) {
    root_.Put("drive_c/" + name, bytes);
    jet::ImportGenuine(root_.Env(), engine_, "C:\\" + name, kTarget);
  }
  fs::path Host(const std::string& name) const { return root_.DriveC() / name; }

  static constexpr const char* kTarget = "C:\\novy.mdb";
};

struct SampleCase {
  const char* file;
  std::size_t tables;
  std::size_t rows;  // of all tables together
};

class JetImportSample : public JetImport, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(JetImportSample, EveryRowReadsBackAsMdbExportPrintsIt) {
  const SampleCase& c = GetParam();
  const std::string bytes = Sample(c.file);
  Import(c.file, bytes);
  EXPECT_EQ(halv::testing::Slurp(Host(c.file)), bytes);

  auto db = engine_.OpenDatabase(kTarget);
  std::size_t tables = 0, rows_compared = 0;
  for (int t = 0; t < db->TableDefs().Count(); ++t) {
    TableDef& table = db->TableDefs().Item(t);
    if (table.Attributes() != 0)
      continue;
    ++tables;
    std::string error;
    const auto expected = halv::testing::MdbExport(Host(c.file), table.Name(), root_.Root(), error);
    ASSERT_EQ(error, "") << table.Name();
    auto rs = db->OpenRecordset(table.Name(), dbOpenSnapshot);
    std::size_t n = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++n) {
      ASSERT_LT(n, expected.size()) << table.Name();
      ASSERT_EQ(static_cast<std::size_t>(rs->Fields().Count()), expected[n].size()) << table.Name();
      for (int f = 0; f < rs->Fields().Count(); ++f)
        EXPECT_EQ(halv::testing::ExportText(rs->Fields().Item(f).Value()),
                  expected[n][static_cast<std::size_t>(f)])
            << table.Name() << " row " << n << " " << rs->Fields().Item(f).Name();
    }
    EXPECT_EQ(n, expected.size()) << table.Name();
    rows_compared += n;
  }
  EXPECT_EQ(tables, c.tables);
  EXPECT_EQ(rows_compared, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Samples, JetImportSample,
                         ::testing::Values(SampleCase{"nwind.mdb", 9, 4032},
                                           SampleCase{"DateTestDatabase.mdb", 1, 6},
                                           SampleCase{"ASampleDatabase.accdb", 1, 65}));

TEST_F(JetImport, FieldsIndexesAndRelationsOfNwind) {
  Import("nwind.mdb", Sample("nwind.mdb"));
  auto db = engine_.OpenDatabase(kTarget);
  struct FieldCase {
    const char* table;
    const char* field;
    int type;
    int size;
    bool required;
    bool counter;
    const char* default_value;
  };
  for (const FieldCase& e : {FieldCase{"Orders", "OrderID", dbLong, 4, false, true, ""},
                             FieldCase{"Orders", "CustomerID", dbText, 5, false, false, ""},
                             FieldCase{"Products", "ProductName", dbText, 40, true, false, ""},
                             FieldCase{"Products", "Discontinued", dbBoolean, 1, false, false, "0"},
                             FieldCase{"Order Details", "Quantity", dbInteger, 2, true, false, "1"},
                             FieldCase{"Order Details", "UnitPrice", dbCurrency, 8, true, false, "0"},
                             FieldCase{"Categories", "Description", dbMemo, 0, false, false, ""},
                             FieldCase{"Categories", "Picture", dbLongBinary, 0, false, false, ""}}) {
    SCOPED_TRACE(std::string(e.table) + "." + e.field);
    const Field& f = db->TableDefs().Item(e.table).Fields().Item(e.field);
    EXPECT_EQ(f.Type(), e.type);
    EXPECT_EQ(f.Size(), e.size);
    EXPECT_EQ(f.Required(), e.required);
    EXPECT_EQ(f.IsCounter(), e.counter);
    EXPECT_EQ(f.DefaultValue(), e.default_value);
  }
  struct IndexCase {
    const char* table;
    const char* index;
    const char* fields;
    bool primary;
    bool unique;
  };
  for (const IndexCase& e : {IndexCase{"Orders", "PrimaryKey", "+OrderID", true, true},
                             IndexCase{"Orders", "OrderDate", "+OrderDate", false, false},
                             IndexCase{"Order Details", "PrimaryKey", "+OrderID;+ProductID", true, true},
                             IndexCase{"Customers", "PrimaryKey", "+CustomerID", true, true},
                             IndexCase{"Categories", "CategoryName", "+CategoryName", false, true}}) {
    SCOPED_TRACE(std::string(e.table) + "." + e.index);
    const Index& index = db->TableDefs().Item(e.table).Indexes().Item(e.index);
    EXPECT_EQ(index.Fields(), e.fields);
    EXPECT_EQ(index.Primary(), e.primary);
    EXPECT_EQ(index.Unique(), e.unique);
  }
  EXPECT_EQ(db->Relations().Count(), 7);
  for (const char* name : {"CategoriesProducts", "CustomersOrders", "EmployeesOrders", "OrdersOrder Details",
                           "ProductsOrder Details", "ShippersOrders", "SuppliersProducts"})
    EXPECT_NO_THROW(db->Relations().Item(name)) << name;
  const Relation& details = db->Relations().Item("OrdersOrder Details");
  EXPECT_EQ(details.Table(), "Orders");
  EXPECT_EQ(details.ForeignTable(), "Order Details");
  EXPECT_EQ(details.Fields(), (std::vector<std::pair<std::string, std::string>>{{"OrderID", "OrderID"}}));
  EXPECT_EQ(db->Properties().Item("CollatingOrder").Value().AsLong(), 0x0409);
  // The relation holds in the target: a detail of an order that does not exist is refused.
  EXPECT_NE(
      ErrorOf([&] { db->Execute("INSERT INTO [Order Details] VALUES (1, 1, 1, 1, 0)", dbFailOnError); }), 0);
}

TEST_F(JetImport, CounterContinuesAfterTheLargestValue) {
  Import("nwind.mdb", Sample("nwind.mdb"));
  auto db = engine_.OpenDatabase(kTarget);
  const std::string largest = Column(*db, "SELECT MAX(OrderID) FROM Orders").at(0);
  EXPECT_EQ(largest, "11077");
  auto rs = db->OpenRecordset("Orders");
  rs->AddNew();
  rs->Fields().Item("ShipName").SetValue(Value(std::string("Nová")));
  rs->Update();
  rs->Close();
  EXPECT_EQ(Column(*db, "SELECT OrderID FROM Orders WHERE ShipName = 'Nová'"),
            std::vector<std::string>{"11078"});
}

// The engine reads a genuine file through a database of ours that it makes on first open. When
// the disk fills (or the device fails) at any write or sync of making it, the open fails with the
// engine's error and the genuine file stays as it was; with room again, the next open makes it
// anew and reads every row.
TEST_F(JetImport, AFileOpenedWhileTheDiskIsFullFailsAndOpensWholeLater) {
  const std::string bytes = Sample("DateTestDatabase.mdb");
  halv::testing::FailingVfs vfs;
  for (const halv::testing::VfsFault fault :
       {halv::testing::VfsFault::kFull, halv::testing::VfsFault::kIoError}) {
    for (long n = 1;; ++n) {
      SCOPED_TRACE(n);
      // A copy is a file the engine has not read yet: each try makes its database anew.
      const std::string name =
          "stara" + std::to_string(static_cast<int>(fault)) + "_" + std::to_string(n) + ".mdb";
      root_.Put("drive_c/" + name, bytes);
      vfs.FailAt(n, halv::testing::kVfsWrite | halv::testing::kVfsSync, fault, true);
      const long error = ErrorOf([&] { engine_.OpenDatabase("C:\\" + name)->Close(); });
      vfs.Disarm();
      const long fired = vfs.Fired();
      EXPECT_EQ(error != 0, fired != 0) << MessageOf([&] { engine_.OpenDatabase("C:\\" + name)->Close(); });
      EXPECT_EQ(halv::testing::Slurp(Host(name)), bytes);
      auto db = engine_.OpenDatabase("C:\\" + name);
      EXPECT_EQ(Column(*db, "SELECT COUNT(*) FROM DateTest"), std::vector<std::string>{"6"});
      db->Close();
      if (fired == 0)
        break;
    }
  }
}

// A damaged source, or a target that exists: the error, the source as it was, and no target
// of ours left behind (an existing one as it was).
struct FailureCase {
  const char* name;
  std::function<void(std::string& source)> damage;
  const char* existing_target;  // bytes already at the target, or null
  long error;
};

std::vector<FailureCase> FailureCases() {
  std::vector<FailureCase> cases;
  for (const halv::testing::JetDamage& d : halv::testing::Jet3Damages())
    cases.push_back({d.name, d.damage, nullptr, jet::kJetDatabaseDamaged});
  cases.push_back({"TargetExists", [](std::string&) {}, "cudzí súbor", kJetDatabaseExists});
  return cases;
}

class JetImportFailure : public JetImport, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(JetImportFailure, LeavesNoTargetAndTheSourceUnchanged) {
  const FailureCase& c = GetParam();
  std::string bytes = Sample("nwind.mdb");
  c.damage(bytes);
  if (c.existing_target != nullptr)
    root_.Put("drive_c/novy.mdb", c.existing_target);
  EXPECT_EQ(ErrorOf([&] { Import("HalvDta.mdb", bytes); }), c.error);
  EXPECT_EQ(halv::testing::Slurp(Host("HalvDta.mdb")), bytes);
  EXPECT_FALSE(fs::exists(Host("novy.mdb-journal")));
  if (c.existing_target != nullptr)
    EXPECT_EQ(halv::testing::Slurp(Host("novy.mdb")), c.existing_target);
  else
    EXPECT_FALSE(fs::exists(Host("novy.mdb")));
}

INSTANTIATE_TEST_SUITE_P(Failures, JetImportFailure, ::testing::ValuesIn(FailureCases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace halv::dao::testing
