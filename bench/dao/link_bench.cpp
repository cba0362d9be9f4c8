// Copies N rows of six columns from a linked table into a local one with the Jet statement
// "INSERT INTO t SELECT * FROM u" (Execute without options, as the code-list update runs it),
// against the same statement written directly in SQLite between the same two files with ATTACH.
// Prints both times and their ratio. Usage: dao_link_bench [rows].

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "dao/collation.h"
#include "dao/engine.h"
#include "support/measure.h"

namespace {

using namespace halv::bench;

namespace dao = halv::dao;

constexpr double kMaxRatio = 1.3;

std::string Schema(const char* table) {
  return std::string("CREATE TABLE ") + table +
         " (id LONG, txt_nazov TEXT(50), txt_popis TEXT(120), int_pocet LONG, dbl_suma DOUBLE, "
         "dat_zmena DATETIME, CONSTRAINT PrimaryKey PRIMARY KEY (id))";
}

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(2);
  }
}

void Fill(dao::DBEngine& engine, long rows) {
  auto db = engine.CreateDatabase("C:\\old.mdb", dao::dbLangCzech);
  db->Execute(Schema("u"));
  auto rs = db->OpenRecordset("u", dao::dbOpenDynaset);
  for (long i = 1; i <= rows; ++i) {
    rs->AddNew();
    rs->Fields().Item(0).SetValue(dao::Value(static_cast<int32_t>(i)));
    rs->Fields().Item(1).SetValue(dao::Value("Položka číslo " + std::to_string(i)));
    rs->Fields().Item(2).SetValue(dao::Value("Popis položky " + std::to_string(i * 7919 % 100003)));
    rs->Fields().Item(3).SetValue(dao::Value(static_cast<int32_t>(i % 1000)));
    rs->Fields().Item(4).SetValue(dao::Value(static_cast<double>(i) * 1.25));
    rs->Fields().Item(5).SetValue(dao::Value(dao::DateTime{40000.0 + static_cast<double>(i % 5000) + 0.5}));
    rs->Update();
  }
  rs->Close();
  for (const char* name : {"C:\\ref.mdb", "C:\\ours.mdb"}) {
    auto target = engine.CreateDatabase(name, dao::dbLangCzech);
    target->Execute(Schema("t"));
  }
}

double Reference(const std::filesystem::path& c) {
  const auto start = Clock::now();
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2((c / "ref.mdb").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
  dao::RegisterCollations(db);
  const std::string attach = "ATTACH '" + (c / "old.mdb").string() + "' AS old";
  Check(sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr), db);
  Check(sqlite3_exec(db, "INSERT INTO main.t SELECT * FROM old.u", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
  return Seconds(start);
}

double Ours(dao::DBEngine& engine, long& copied) {
  const auto start = Clock::now();
  auto db = engine.OpenDatabase("C:\\ours.mdb");
  auto link = db->CreateTableDef("u");
  link->SetConnect(";DATABASE=C:\\old.mdb");
  link->SetSourceTableName("u");
  db->TableDefs().Append(std::move(link));
  db->Execute("INSERT INTO t SELECT * FROM u");
  copied = db->RecordsAffected();
  db->TableDefs().Delete("u");
  db->Close();
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  std::random_device random;
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("halv-bench-" + std::to_string(random()));
  std::filesystem::create_directories(root / "drive_c");
  int status = 0;
  {
    auto env = halv::platform::NewHostEnv(root);
    dao::DBEngine engine(*env);
    std::printf("Preparing %ld rows of 6 columns ...\n", rows);
    Fill(engine, rows);
    const double reference = Reference(root / "drive_c");
    long copied = 0;
    const double ours = Ours(engine, copied);
    const double ratio = ours / reference;
    std::printf("rows copied:                        %ld\n", copied);
    std::printf("SQLite INSERT ... SELECT * (ATTACH): %.3f s\n", reference);
    std::printf("Jet INSERT ... SELECT * (link):      %.3f s\n", ours);
    std::printf("ratio:                              %.2f (limit %.1f)\n", ratio, kMaxRatio);
    const bool ok = copied == rows && ratio <= kMaxRatio;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    status = ok ? 0 : 1;
  }
  std::filesystem::remove_all(root);
  return status;
}
