// HalvUpgr.exe on an installation whose data database is a genuine Jet file, as the users' older
// installations have them: the upgrade builds the new database from the template, carries every
// row of the genuine file into it, keeps the genuine file byte for byte as the backup, and leaves
// a database of ours under the user's name. A damaged genuine file is refused and stays as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dao/convert.h"
#include "dao/engine.h"
#include "dao/jet/jet_import.h"
#include "dao/jet/jet_reader.h"
#include "dao/recordset.h"
#include "demo_prefix.h"
#include "platform/env.h"
#include "support/jet_patch.h"
#include "support/slurp.h"
#include "util/version.h"

namespace halv {
namespace {
namespace fs = std::filesystem;
using ::halv::testing::DemoPrefix;
using ::halv::testing::Outcome;
using ::halv::testing::Slurp;

constexpr const char* kSample = HALV_JET_SAMPLES "/nwind.mdb";
constexpr const char* kData = "C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb";
constexpr const char* kNewField = "txt_poznamka";  // the new version's field in "Customers"

// Each table's rows, every value as text and the rows sorted, of the fields `fields` names.
using Rows = std::map<std::string, std::vector<std::string>>;

std::string Line(const std::vector<dao::Value>& row) {
  std::string line;
  for (const dao::Value& v : row)
    line += (v.IsNull() ? "<null>" : dao::ToText(v)) + "|";
  return line;
}

Rows GenuineRows(const fs::path& host) {
  auto reader = dao::jet::JetReader::Open(host.string());
  Rows rows;
  for (const dao::jet::JetTable& table : reader->Tables()) {
    auto cursor = reader->OpenRows(table.name);
    std::vector<dao::Value> row;
    std::vector<std::string>& lines = rows[table.name];
    while (cursor->Next(row))
      lines.push_back(Line(row));
    std::sort(lines.begin(), lines.end());
  }
  return rows;
}

// The same tables of a database of ours, their fields in the genuine file's order.
Rows OurRows(dao::Database& db, const fs::path& genuine) {
  auto reader = dao::jet::JetReader::Open(genuine.string());
  Rows rows;
  for (const dao::jet::JetTable& table : reader->Tables()) {
    auto rs = db.OpenRecordset(table.name, dao::dbOpenSnapshot);
    std::vector<std::string>& lines = rows[table.name];
    for (; !rs->Eof(); rs->MoveNext()) {
      std::vector<dao::Value> row;
      for (const dao::jet::JetField& f : table.fields)
        row.push_back(rs->Fields().Item(f.name).Value());
      lines.push_back(Line(row));
    }
    rs->Close();
    std::sort(lines.begin(), lines.end());
  }
  return rows;
}

class GenuineDatabase : public ::testing::Test {
 protected:
  GenuineDatabase() : env_(platform::NewHostEnv(demo_.Prefix())) {}

  // The new version's template of the data database gets the genuine file's tables (as the
  // import makes them, with their fields) and one field more in "Customers".
  void ShipTablesOf(const fs::path& sample) {
    const std::string imported = env_->WindowsPath(demo_.Scratch() / "imported.mdb");
    const std::string copy = env_->WindowsPath(demo_.Scratch() / "sample.mdb");
    fs::copy_file(sample, demo_.Scratch() / "sample.mdb");
    {
      dao::DBEngine engine(*env_);
      dao::jet::ImportGenuine(*env_, engine, copy, imported);
      auto from = engine.OpenDatabase(imported);
      auto templ = engine.OpenDatabase(env_->WindowsPath(demo_.Prefix() / "payload" / "HalvDta.mdb"));
      for (int i = 0; i < from->TableDefs().Count(); ++i) {
        dao::TableDef& td = from->TableDefs().Item(i);
        if (td.Name().rfind("MSys", 0) == 0)
          continue;
        auto made = templ->CreateTableDef(td.Name());
        for (const auto& f : td.Fields())
          made->Fields().Append(made->CreateField(f->Name(), f->Type(), f->Size()));
        if (td.Name() == "Customers")
          made->Fields().Append(made->CreateField(kNewField, dao::dbText, 50));
        templ->TableDefs().Append(std::move(made));
      }
      templ->Close();
      from->Close();
    }
    const Outcome packed = testing::RunProgram({HALV_HALVPACK, (demo_.Prefix() / "payload").string(), "-o",
                                                (demo_.Distribution() / "HalvXUpg.exe").string()},
                                               demo_.Prefix());
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
  }
  Outcome Upgrade() { return demo_.Run({(demo_.Distribution() / "HalvUpgr.exe").string(), "/A", "/X"}); }
  fs::path Data() const { return demo_.Install() / "Data" / "HalvDta.mdb"; }

  DemoPrefix demo_;
  std::unique_ptr<platform::Env> env_;
};

TEST_F(GenuineDatabase, TheUpgradeCarriesEveryRowAndKeepsTheFileAsTheBackup) {
  ShipTablesOf(kSample);
  fs::remove(Data());
  fs::copy_file(kSample, Data());
  fs::permissions(Data(), fs::perms::owner_write, fs::perm_options::add);  // as a user's file is
  const std::string original = Slurp(Data());
  const Rows before = GenuineRows(Data());

  const Outcome run = Upgrade();
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(Slurp(demo_.Install() / "Data" / "Zaloha_HalvDta.mdb"), original);
  EXPECT_EQ(Slurp(Data()).substr(0, 16), std::string("SQLite format 3\0", 16));
  dao::DBEngine engine(*env_);
  auto db = engine.OpenDatabase(kData);
  EXPECT_EQ(OurRows(*db, demo_.Install() / "Data" / "Zaloha_HalvDta.mdb"), before);
  EXPECT_EQ(db->TableDefs().Item("Customers").Fields().Item(kNewField).Type(), dao::dbText);
  std::size_t rows = 0;
  for (const auto& [table, lines] : before)
    rows += lines.size();
  EXPECT_GT(rows, 1000u);
}

// A run that died after the new database took the user's name, before its version was stamped:
// the next run migrates again, and the backup stays the genuine file, the only copy of it.
TEST_F(GenuineDatabase, ARunAfterAnInterruptedOneKeepsTheGenuineBackup) {
  ShipTablesOf(kSample);
  fs::remove(Data());
  fs::copy_file(kSample, Data());
  fs::permissions(Data(), fs::perms::owner_write, fs::perm_options::add);
  const std::string original = Slurp(Data());
  const Rows before = GenuineRows(Data());
  ASSERT_EQ(Upgrade().exit_code, 0);
  {
    dao::DBEngine engine(*env_);
    auto db = engine.OpenDatabase(kData);
    db->Properties().Delete(util::kDbVersionProperty);
    db->Close();
  }

  const Outcome again = Upgrade();
  ASSERT_EQ(again.exit_code, 0) << again.out << again.err;
  const fs::path backup = demo_.Install() / "Data" / "Zaloha_HalvDta.mdb";
  EXPECT_EQ(Slurp(backup), original);
  dao::DBEngine engine(*env_);
  auto db = engine.OpenDatabase(kData);
  EXPECT_EQ(OurRows(*db, backup), before);
}

TEST_F(GenuineDatabase, ADamagedFileIsRefusedAndStaysAsItWas) {
  ShipTablesOf(kSample);
  std::string damaged = Slurp(kSample);
  damaged.resize(damaged.size() / 2 + 1000);  // cut in the middle of a page
  fs::remove(Data());
  std::ofstream(Data(), std::ios::binary) << damaged;

  const Outcome run = Upgrade();
  EXPECT_EQ(run.exit_code, 2) << run.out << run.err;
  EXPECT_NE(run.out.find("HalvDta.mdb"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("poškoden"), std::string::npos) << run.out;
  EXPECT_EQ(Slurp(Data()), damaged);
  EXPECT_FALSE(fs::exists(demo_.Install() / "Data" / "Zaloha_HalvDta.mdb"));
}

// A field the reader cannot decode (here a Decimal) stops the migration of the database before
// anything is copied or replaced: the error names table and field, and the file stays as it was.
TEST_F(GenuineDatabase, AFieldOfAnUndecodedTypeStopsTheMigration) {
  const fs::path sample = fs::path(HALV_JET_SAMPLES) / "DateTestDatabase.mdb";
  ShipTablesOf(sample);
  const std::string decimal = testing::WithFieldType(sample, "DateTest", "TimeCol", 0x10);
  fs::remove(Data());
  std::ofstream(Data(), std::ios::binary) << decimal;

  const Outcome run = Upgrade();
  EXPECT_EQ(run.exit_code, 2) << run.out << run.err;
  EXPECT_NE(run.out.find("Pole 'TimeCol' v tabuľke 'DateTest' databázy '"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("HalvDta.mdb' má typ Decimal, ktorý sa nedá prečítať."), std::string::npos)
      << run.out;
  EXPECT_EQ(Slurp(Data()), decimal);
  EXPECT_FALSE(fs::exists(demo_.Install() / "Data" / "Zaloha_HalvDta.mdb"));
}

}  // namespace
}  // namespace halv
