// Copies N rows of six columns from one database file to another, first with a bare SQLite
// "INSERT INTO new.t SELECT ... FROM old.t", then row by row through a snapshot and a dynaset
// (AddNew, field assignment by name, Update), as the data transfer of the upgrade does. Prints
// both times, their ratio and the peak memory of our run. Usage: dao_transfer_bench [rows].

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "dao/collation.h"
#include "dao/engine.h"
#include "support/measure.h"

namespace {

using namespace halv::bench;

namespace dao = halv::dao;

constexpr double kMaxRatio = 2.0;
constexpr long kMaxPeakKb = 64 * 1024;

const char* kSchema =
    "CREATE TABLE t (id LONG, txt_nazov TEXT(50), txt_popis TEXT(120), int_pocet LONG, dbl_suma DOUBLE, "
    "dat_zmena DATETIME, CONSTRAINT PrimaryKey PRIMARY KEY (id))";

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(2);
  }
}

void Fill(dao::DBEngine& engine, long rows) {
  auto db = engine.CreateDatabase("C:\\old.mdb", dao::dbLangCzech);
  db->Execute(kSchema);
  auto rs = db->OpenRecordset("t", dao::dbOpenDynaset);
  for (long i = 1; i <= rows; ++i) {
    rs->AddNew();
    rs->Fields().Item(0).SetValue(dao::Value(static_cast<int32_t>(i)));
    rs->Fields().Item(1).SetValue(dao::Value("Položka číslo " + std::to_string(i)));
    rs->Fields().Item(2).SetValue(dao::Value("Popis položky " + std::to_string(i * 7919 % 100003) +
                                             ", ktorý je o niečo dlhší ako názov"));
    rs->Fields().Item(3).SetValue(dao::Value(static_cast<int32_t>(i % 1000)));
    rs->Fields().Item(4).SetValue(dao::Value(static_cast<double>(i) * 1.25));
    rs->Fields().Item(5).SetValue(dao::Value(dao::DateTime{40000.0 + static_cast<double>(i % 5000) + 0.5}));
    rs->Update();
  }
  rs->Close();
  for (const char* name : {"C:\\ref.mdb", "C:\\raw.mdb", "C:\\ours.mdb"}) {
    auto target = engine.CreateDatabase(name, dao::dbLangCzech);
    target->Execute(kSchema);
  }
}

double Reference(const std::filesystem::path& c, const char* target, const char* statement) {
  const auto start = Clock::now();
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2((c / target).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
  dao::RegisterCollations(db);
  const std::string attach = "ATTACH '" + (c / "old.mdb").string() + "' AS old";
  Check(sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr), db);
  Check(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
  return Seconds(start);
}

double Ours(dao::DBEngine& engine, long& copied) {
  const auto start = Clock::now();
  auto old_db = engine.OpenDatabase("C:\\old.mdb");
  auto new_db = engine.OpenDatabase("C:\\ours.mdb");
  auto source = old_db->OpenRecordset("SELECT * FROM t", dao::dbOpenSnapshot);
  source->MoveLast();
  source->MoveFirst();
  auto target = new_db->OpenRecordset("SELECT * FROM t", dao::dbOpenDynaset);
  copied = 0;
  while (!source->Eof()) {
    target->AddNew();
    for (const auto& field : source->Fields())
      target->Fields().Item(field->Name()).SetValue(field->Value());
    target->Update();
    ++copied;
    source->MoveNext();
  }
  target->Close();
  source->Close();
  engine.Idle(dao::dbRefreshCache);
  new_db->Close();
  old_db->Close();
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

    // Naming the columns makes SQLite read and write every value, as any row-by-row copy must;
    // "SELECT *" between tables of one schema lets it copy the stored records unread instead
    // (its transfer optimization), shown for comparison.
    const double reference =
        Reference(root / "drive_c", "ref.mdb",
                  "INSERT INTO main.t SELECT id, txt_nazov, txt_popis, int_pocet, dbl_suma, "
                  "dat_zmena FROM old.t");
    const double raw = Reference(root / "drive_c", "raw.mdb", "INSERT INTO main.t SELECT * FROM old.t");
    long copied = 0;
    ResetPeak();
    const double ours = Ours(engine, copied);
    const long peak = PeakKb();

    const double ratio = ours / reference;
    std::printf("rows copied:                      %ld\n", copied);
    std::printf("SQLite INSERT INTO ... SELECT:    %.3f s\n", reference);
    std::printf("  (SELECT *, records copied unread: %.3f s)\n", raw);
    std::printf("snapshot -> AddNew/Update:        %.3f s\n", ours);
    std::printf("ratio:                            %.2f (limit %.1f)\n", ratio, kMaxRatio);
    std::printf("peak memory of our transfer:      %.1f MB (limit %ld MB)\n", peak / 1024.0,
                kMaxPeakKb / 1024);
    const bool ok = copied == rows && ratio <= kMaxRatio && peak < kMaxPeakKb;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    status = ok ? 0 : 1;
  }
  std::filesystem::remove_all(root);
  return status;
}
