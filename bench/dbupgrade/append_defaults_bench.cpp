// The data transfer of the structure migration: AppendDefaults carries a table of N rows and six
// columns into a new structure that adds a seventh column with a default, with its progress
// drawing and its passes of the message loop, against a bare SQLite "INSERT INTO ... SELECT" of
// the same rows between the same two files. Prints both times, their ratio, the peak memory and
// the longest time the window went without a pass of the message loop.
// Usage: dbupgrade_append_defaults_bench [rows]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_shell.h"
#include "bench_support.h"
#include "dao/engine.h"
#include "dbupgrade/structure_check.h"
#include "ui/controls.h"

namespace {

namespace dao = halv::dao;
namespace bench = halv::bench;

constexpr double kMaxRatio = 2.0;
constexpr long kMaxPeakKb = 64 * 1024;
constexpr double kMaxGapSeconds = 0.100;

const char* kOldSchema =
    "CREATE TABLE t (id LONG, txt_nazov TEXT(50), txt_popis TEXT(120), int_pocet LONG, dbl_suma DOUBLE, "
    "dat_zmena DATETIME, CONSTRAINT PrimaryKey PRIMARY KEY (id))";
const char* kNewSchema =
    "CREATE TABLE t (id LONG, txt_nazov TEXT(50), txt_popis TEXT(120), int_pocet LONG, dbl_suma DOUBLE, "
    "dat_zmena DATETIME, bol_aktivny BIT DEFAULT True, CONSTRAINT PrimaryKey PRIMARY KEY (id))";

void Fill(dao::DBEngine& engine, long rows) {
  auto db = engine.CreateDatabase("C:\\old.mdb", dao::dbLangCzech);
  db->Execute(kOldSchema);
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
  db->Close();
  for (const char* name : {"C:\\ref1.mdb", "C:\\ref2.mdb", "C:\\new1.mdb", "C:\\new2.mdb"}) {
    auto target = engine.CreateDatabase(name, dao::dbLangCzech);
    target->Execute(kNewSchema);
    target->Close();
  }
}

double Reference(const std::filesystem::path& c, const std::string& target) {
  const auto start = bench::Clock::now();
  sqlite3* db = bench::OpenRaw(c / target);
  const std::string attach = "ATTACH '" + (c / "old.mdb").string() + "' AS old";
  bench::Check(sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr), db);
  bench::Check(sqlite3_exec(db,
                            "INSERT INTO main.t (id, txt_nazov, txt_popis, int_pocet, dbl_suma, dat_zmena) "
                            "SELECT id, txt_nazov, txt_popis, int_pocet, dbl_suma, dat_zmena FROM old.t",
                            nullptr, nullptr, nullptr),
               db);
  sqlite3_close(db);
  return bench::Seconds(start);
}

long Count(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = bench::OpenRaw(file);
  sqlite3_stmt* s = nullptr;
  bench::Check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db);
  bench::Check(sqlite3_step(s), db);
  const long n = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  const std::filesystem::path root = bench::NewRoot();
  int status = 0;
  {
    auto env = halv::platform::NewHostEnv(root);
    dao::DBEngine engine(*env);
    std::printf("Preparing %ld rows of 6 columns ...\n", rows);
    Fill(engine, rows);

    // Each side twice, alternating, taking the better time, so that neither pays alone for a
    // cold cache or a busy machine.
    bench::BenchShell shell;
    halv::ui::PictureBox bar;
    bar.rect.width = 6000;
    halv::ui::Label label1, label2;
    std::string errors;
    bool carried = true;
    double reference = 1e9, ours = 1e9, gap = 0;
    long peak = 0;
    for (int round = 1; round <= 2; ++round) {
      const std::string n = std::to_string(round);
      reference = std::min(reference, Reference(root / "drive_c", "ref" + n + ".mdb"));
      bar = halv::ui::PictureBox();
      bar.rect.width = 6000;
      bench::ResetPeak();
      shell.StartWatch();
      const auto start = bench::Clock::now();
      carried = halv::dbupgrade::AppendDefaults("C:\\new" + n + ".mdb", "C:\\old.mdb", &bar, &label1, &label2,
                                                errors, engine, shell) &&
                carried;
      ours = std::min(ours, bench::Seconds(start));
      gap = std::max(gap, std::chrono::duration<double>(shell.LongestGap()).count());
      peak = std::max(peak, bench::PeakKb());
    }

    const long copied = Count(root / "drive_c" / "new2.mdb", "SELECT count(*) FROM t WHERE bol_aktivny = -1");
    const double ratio = ours / reference;
    std::printf("rows carried (new field at its default): %ld%s\n", copied,
                carried ? "" : " (AppendDefaults failed)");
    if (!errors.empty())
      std::printf("errors: %.300s\n", errors.c_str());
    std::printf("SQLite INSERT INTO ... SELECT:    %.3f s\n", reference);
    std::printf("AppendDefaults:                   %.3f s\n", ours);
    std::printf("ratio:                            %.2f (limit %.1f)\n", ratio, kMaxRatio);
    std::printf("peak memory of AppendDefaults:    %.1f MB (limit %ld MB)\n", peak / 1024.0,
                kMaxPeakKb / 1024);
    std::printf("longest time without repainting:  %.1f ms (limit %.0f ms), %ld passes\n", gap * 1000,
                kMaxGapSeconds * 1000, shell.Passes());
    const bool ok = carried && errors.empty() && copied == rows && ratio <= kMaxRatio && peak < kMaxPeakKb &&
                    gap <= kMaxGapSeconds;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    status = ok ? 0 : 1;
  }
  std::filesystem::remove_all(root);
  return status;
}
