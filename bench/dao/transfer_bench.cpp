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
#include "support/databases.h"

namespace {

using namespace halv::bench;

namespace dao = halv::dao;

constexpr double kMaxRatio = 2.0;
constexpr long kMaxPeakKb = 64 * 1024;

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
  const std::filesystem::path root = NewRoot();
  int status = 0;
  {
    auto env = halv::platform::NewHostEnv(root);
    dao::DBEngine engine(*env);
    std::printf("Preparing %ld rows of 6 columns ...\n", rows);
    FillSixColumns(engine, "C:\\old.mdb", "t", rows);
    MakeEmpty(engine, {"C:\\ref.mdb", "C:\\raw.mdb", "C:\\ours.mdb"}, SixColumnSchema("t"));

    // Naming the columns makes SQLite read and write every value, as any row-by-row copy must;
    // "SELECT *" between tables of one schema lets it copy the stored records unread instead
    // (its transfer optimization), shown for comparison.
    const double reference =
        TimeAttached(root / "drive_c/ref.mdb", root / "drive_c/old.mdb",
                     "INSERT INTO main.t SELECT id, txt_nazov, txt_popis, int_pocet, dbl_suma, "
                     "dat_zmena FROM old.t");
    const double raw = TimeAttached(root / "drive_c/raw.mdb", root / "drive_c/old.mdb",
                                    "INSERT INTO main.t SELECT * FROM old.t");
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
