// The data transfer of the structure migration: AppendDefaults carries a table of N rows and six
// columns into a new structure that adds a seventh column with a default, with its progress
// drawing and its passes of the message loop, against bare SQLite doing the same database work
// between the same two files: the old file checked whole (PRAGMA quick_check, as AppendDefaults
// checks it before a row is read) and an "INSERT INTO ... SELECT" of its rows; the INSERT alone
// is timed too. The sides run in turn, five times each; prints each side's median time and
// spread, the ratios, the peak memory and the longest time the program went without a pass of
// its message loop (the window itself paints on its own thread meanwhile: ui_repaint_gap_bench).
// PASS when AppendDefaults takes at most 1.3 times the time of the same work in SQLite, within
// its memory.
// Usage: dbupgrade_append_defaults_bench [rows]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dao/engine.h"
#include "dbupgrade/structure_check.h"
#include "support/bench_shell.h"
#include "support/databases.h"
#include "support/sides.h"
#include "ui/controls.h"

namespace {

namespace dao = halv::dao;
namespace bench = halv::bench;

constexpr double kMaxRatio = 1.3;
constexpr long kMaxPeakKb = 64 * 1024;
constexpr int kRuns = 5;

// The new structure adds one field with a default.
const std::string kNewSchema = bench::SixColumnSchema("t", ", bol_aktivny BIT DEFAULT True");

// An empty database C:\`file` in the new structure, in place of the one of the last round.
void MakeTarget(dao::DBEngine& engine, const std::filesystem::path& root, const std::string& file) {
  std::filesystem::remove(root / "drive_c" / file);
  bench::MakeEmpty(engine, {("C:\\" + file).c_str()}, kNewSchema);
}

constexpr const char* kInsert =
    "INSERT INTO main.t (id, txt_nazov, txt_popis, int_pocet, dbl_suma, dat_zmena) "
    "SELECT id, txt_nazov, txt_popis, int_pocet, dbl_suma, dat_zmena FROM old.t";

double Reference(const std::filesystem::path& c, bool check) {
  return bench::TimeAttached(c / "ref.mdb", c / "old.mdb",
                             ((check ? "PRAGMA old.quick_check; " : "") + std::string(kInsert)).c_str());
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
    bench::FillSixColumns(engine, "C:\\old.mdb", "t", rows);

    bench::BenchShell shell;
    halv::ui::Label label1, label2;
    std::string errors;
    bool carried = true;
    double gap = 0;
    long peak = 0;
    bench::Side reference{"SQLite quick_check, INSERT ... SELECT", {}};
    bench::Side insert_only{"SQLite INSERT ... SELECT alone", {}};
    bench::Side ours{"AppendDefaults", {}};
    bench::Alternate(kRuns,
                     {{&reference,
                       [&] {
                         MakeTarget(engine, root, "ref.mdb");
                         return Reference(root / "drive_c", true);
                       }},
                      {&insert_only,
                       [&] {
                         MakeTarget(engine, root, "ref.mdb");
                         return Reference(root / "drive_c", false);
                       }},
                      {&ours, [&] {
                         MakeTarget(engine, root, "new.mdb");
                         halv::ui::PictureBox bar;
                         bar.rect.width = 6000;
                         bench::ResetPeak();
                         shell.StartWatch();
                         const auto start = bench::Clock::now();
                         carried = halv::dbupgrade::AppendDefaults("C:\\new.mdb", "C:\\old.mdb", &bar,
                                                                   &label1, &label2, errors, engine, shell) &&
                                   carried;
                         const double seconds = bench::Seconds(start);
                         gap = std::max(gap, std::chrono::duration<double>(shell.LongestGap()).count());
                         peak = std::max(peak, bench::PeakKb());
                         return seconds;
                       }}});

    const long copied = Count(root / "drive_c" / "new.mdb", "SELECT count(*) FROM t WHERE bol_aktivny = -1");
    std::printf("rows carried (new field at its default): %ld%s\n", copied,
                carried ? "" : " (AppendDefaults failed)");
    if (!errors.empty())
      std::printf("errors: %.300s\n", errors.c_str());
    bench::PrintSides({&reference, &insert_only, &ours});
    const bool fast = bench::PrintRatio("ratio, AppendDefaults / SQLite", ours, reference, kMaxRatio);
    std::printf("ratio, AppendDefaults / the INSERT alone: %.2f\n", ours.Median() / insert_only.Median());
    std::printf("peak memory of AppendDefaults:    %.1f MB (limit %ld MB)\n", peak / 1024.0,
                kMaxPeakKb / 1024);
    std::printf("longest time between passes of the message loop: %.1f ms, %ld passes\n", gap * 1000,
                shell.Passes());
    const bool ok = carried && errors.empty() && copied == rows && fast && peak < kMaxPeakKb;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    status = ok ? 0 : 1;
  }
  std::filesystem::remove_all(root);
  return status;
}
