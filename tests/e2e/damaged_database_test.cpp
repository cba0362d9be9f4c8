// HalvUpgr.exe on a demo whose data database is damaged: cut short at several sizes, or a page
// overwritten with garbage in SQLite's catalogue, in the Jet catalogue, in a table or in an
// index. The run ends with exit code 2 and an error that names the file, the damaged file is
// left byte for byte as it was, and the main database, upgraded before it, keeps its rows and
// its original as the backup.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>

#include "dao/engine.h"
#include "dao/recordset.h"
#include "demo_prefix.h"
#include "platform/env.h"
#include "support/slurp.h"

namespace halv {
namespace {
namespace fs = std::filesystem;
using ::halv::testing::Slurp;

constexpr const char* kData = "KORVEN/Halvora/Data/";

// What SQLite says of the file's layout: its page size and the first page of each table and
// index, as its catalogue lists them.
struct Layout {
  std::size_t page_size = 0;
  std::map<std::string, std::size_t> root;
};

Layout ReadLayout(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    throw std::runtime_error("sqlite3_open_v2");
  Layout layout;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT name, rootpage FROM sqlite_schema WHERE rootpage > 0", -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    layout.root[name] = static_cast<std::size_t>(sqlite3_column_int64(s, 1));
  }
  sqlite3_finalize(s);
  sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr);
  if (sqlite3_step(s) == SQLITE_ROW)
    layout.page_size = static_cast<std::size_t>(sqlite3_column_int64(s, 0));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return layout;
}

// Page `page` (from 1) overwritten with garbage; of page 1, the file header stays.
void Overwrite(std::string& bytes, const Layout& layout, std::size_t page) {
  std::minstd_rand garbage(static_cast<unsigned>(page));
  const std::size_t end = page * layout.page_size;
  for (std::size_t at = (page - 1) * layout.page_size + (page == 1 ? 100 : 0); at < end; ++at)
    bytes[at] = static_cast<char>(garbage());
}

std::size_t Root(const Layout& layout, const std::string& name) {
  const auto it = layout.root.find(name);
  if (it == layout.root.end())
    throw std::runtime_error("no root page of " + name);
  return it->second;
}

long RowCount(platform::Env& env, const std::string& file, const std::string& table) {
  dao::DBEngine engine(env);
  auto db = engine.OpenDatabase(file);
  auto rs = db->OpenRecordset(table, dao::dbOpenSnapshot);
  rs->MoveLast();
  const long count = rs->RecordCount();
  rs->Close();
  db->Close();
  return count;
}

struct DamageCase {
  const char* name;
  std::function<void(std::string& bytes, const Layout& layout)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
  *out << c.name;
}

class DamagedDatabase : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedDatabase, StopsTheRunNamingTheFileAndLeavesEveryFileAlone) {
  testing::DemoPrefix demo;
  const fs::path drive = demo.Prefix() / "drive_c";
  const fs::path data = drive / kData / "HalvDta.mdb";
  const fs::path main = drive / kData / "Halvora.mdb";
  const std::string main_before = Slurp(main);
  auto env = platform::NewHostEnv(demo.Prefix());
  const long users = RowCount(*env, "C:\\KORVEN\\Halvora\\Data\\Halvora.mdb", "tbl_Uzivatelia");
  std::string damaged = Slurp(data);
  GetParam().damage(damaged, ReadLayout(data));
  std::ofstream(data, std::ios::binary | std::ios::trunc) << damaged;

  const testing::Outcome run = demo.Run({(demo.Distribution() / "HalvUpgr.exe").string(), "/A", "/X"});

  EXPECT_EQ(run.exit_code, 2) << run.out << run.err;
  const std::string error =
      "AppendDefaults: Nerozpoznaný formát databázy 'C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb'.";
  EXPECT_NE(run.out.find("[Halv Upgrade]\n" + error), std::string::npos) << run.out;  // the box
  EXPECT_NE(run.out.find("Pri upgrade sa vyskytli tieto chyby:\r\nUpgrade databázy: " + error),
            std::string::npos)
      << run.out;
  EXPECT_EQ(Slurp(data), damaged);
  EXPECT_FALSE(fs::exists(drive / kData / "Zaloha_HalvDta.mdb"));
  EXPECT_EQ(Slurp(drive / kData / "Zaloha_Halvora.mdb"), main_before);
  EXPECT_EQ(RowCount(*env, "C:\\KORVEN\\Halvora\\Data\\Halvora.mdb", "tbl_Uzivatelia"), users);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedDatabase,
    ::testing::Values(
        DamageCase{"CutInsideTheHeader", [](std::string& b, const Layout&) { b.resize(50); }},
        DamageCase{"CutHalfWay", [](std::string& b,
                                    const Layout& l) { b.resize(b.size() / l.page_size / 2 * l.page_size); }},
        DamageCase{"OnePageShort", [](std::string& b, const Layout& l) { b.resize(b.size() - l.page_size); }},
        DamageCase{"SqliteCatalogue", [](std::string& b, const Layout& l) { Overwrite(b, l, 1); }},
        DamageCase{"JetCatalogue",
                   [](std::string& b, const Layout& l) { Overwrite(b, l, Root(l, "MSysObjects")); }},
        DamageCase{"TableRootPage",
                   [](std::string& b, const Layout& l) { Overwrite(b, l, Root(l, "tbl_Pacienti")); }},
        DamageCase{
            "IndexPage",
            [](std::string& b, const Layout& l) { Overwrite(b, l, Root(l, "tbl_Pacienti.ix_priezvisko")); }}),
    [](const ::testing::TestParamInfo<DamageCase>& p) { return p.param.name; });

}  // namespace
}  // namespace halv
