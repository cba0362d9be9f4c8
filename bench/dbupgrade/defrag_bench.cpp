// Compaction of a database of about 150 MB: DefragDatabase (compaction into the work file, the
// check that the copy opens, the atomic placement) against a bare SQLite "VACUUM INTO" of the same
// file. Prints both times and their ratio. Usage: dbupgrade_defrag_bench [megabytes]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dao/engine.h"
#include "dbupgrade/clsUpg.h"
#include "support/bench_shell.h"
#include "support/databases.h"
#include "util/upgrade_state.h"

namespace {

namespace dao = halv::dao;
namespace bench = halv::bench;
namespace fs = std::filesystem;

// Limit on our best time divided by SQLite's best; with a reference of 2.0 s, DefragDatabase
// passes at up to 2.4 s.
constexpr double kMaxRatio = 1.2;

// Rows until the file has `megabytes`, with a tenth of them deleted again so that there is something
// to compact.
void Fill(dao::DBEngine& engine, const std::string& path, long megabytes, const fs::path& host) {
  auto db = engine.CreateDatabase(path, dao::dbLangCzech);
  db->Execute(
      "CREATE TABLE t (id LONG, txt_nazov TEXT(50), mem_popis MEMO, dbl_suma DOUBLE, "
      "CONSTRAINT PrimaryKey PRIMARY KEY (id))");
  db->Execute("CREATE INDEX ix_nazov ON t (txt_nazov)");
  // The fields below are set by position, so the column order of the CREATE TABLE has to match the
  // item numbers 0 to 3.
  auto rs = db->OpenRecordset("t", dao::dbOpenDynaset);
  const std::string filler(120, 'x');
  long i = 0;
  while (true) {
    for (int k = 0; k < 20000; ++k) {
      ++i;
      rs->AddNew();
      rs->Fields().Item(0).SetValue(dao::Value(static_cast<int32_t>(i)));
      // The multiplication scatters the names, so index entries don't arrive in key order: row 126
      // gets 997794, row 127 wraps round to 5710.
      rs->Fields().Item(1).SetValue(dao::Value("Položka " + std::to_string(i * 7919 % 1000003)));
      rs->Fields().Item(2).SetValue(dao::Value("Popis " + std::to_string(i) + filler));
      rs->Fields().Item(3).SetValue(dao::Value(static_cast<double>(i) / 3));
      rs->Update();
    }
    // The loop measures the file on the host, so pending writes have to reach it before its size
    // is read.
    engine.Idle(dao::dbRefreshCache);
    // The size is tested only after a whole batch and in full megabytes rounded down, so even a
    // target of 0 gives 20,000 rows.
    if (static_cast<long>(fs::file_size(host) / (1024 * 1024)) >= megabytes)
      break;
  }
  rs->Close();
  // i is a multiple of 20,000, so the divisions leave no remainder; with i = 200000 the rows 80001
  // to 100000 go, a tenth from the middle.
  db->Execute("DELETE FROM t WHERE id > " + std::to_string(i / 10 * 4) +
              " AND id <= " + std::to_string(i / 10 * 5));
  db->Close();
}

double Reference(const fs::path& source, const fs::path& target) {
  const auto start = bench::Clock::now();
  // Opening and closing count in the time. OpenRaw registers the collations, which SQLite needs to
  // rebuild an index on a collated column.
  sqlite3* db = bench::OpenRaw(source);
  const std::string vacuum = "VACUUM INTO '" + target.string() + "'";
  bench::Check(sqlite3_exec(db, vacuum.c_str(), nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
  return bench::Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 150;
  const fs::path root = bench::NewRoot();
  int status = 0;
  {
    auto env = halv::platform::NewHostEnv(root);
    dao::DBEngine engine(*env);
    fs::create_directories(root / "drive_c/KORVEN/Halvora/Data");
    fs::create_directories(root / "drive_c/KORVEN/Halvora/Temp/Upg");
    const std::string file = "C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb";
    const fs::path host = root / "drive_c/KORVEN/Halvora/Data/HalvDta.mdb";
    std::printf("Preparing a database of %ld MB ...\n", megabytes);
    Fill(engine, file, megabytes, host);
    // Read before the rounds, because DefragDatabase puts the compacted copy in place of this
    // file.
    const double size_mb = static_cast<double>(fs::file_size(host)) / (1024 * 1024);

    // Each side twice, taking the better time, so that neither pays alone for a cold cache.
    double reference = 1e9;
    double ours = 1e9;
    bench::BenchShell shell;
    halv::UpgradeState state;
    state.gsSourceDir = "C:\\KORVEN\\Halvora\\Temp\\Upg\\";
    halv::dbupgrade::clsUpg upgrader(state, *env, shell, engine);
    bool ok = true;
    for (int round = 0; round < 2; ++round) {
      const fs::path target = root / "drive_c/vacuum.mdb";
      fs::remove(target);
      // The reference runs before DefragDatabase in each round, so both sides start from the same
      // file: the filled one in the first round, the already compacted one in the second.
      reference = std::min(reference, Reference(host, target));
      fs::remove(target);
      const auto start = bench::Clock::now();
      // The call stands left of && so that it still runs, and is timed, after a failed round,
      // while one failure keeps ok false.
      ok = upgrader.DefragDatabase(file) && ok;
      ours = std::min(ours, bench::Seconds(start));
    }
    if (!ok)
      std::printf("DefragDatabase failed: %s\n", upgrader.ErrorLog().c_str());
    const double ratio = ours / reference;
    std::printf("database:                         %.1f MB, compacted %.1f MB\n", size_mb,
                static_cast<double>(fs::file_size(host)) / (1024 * 1024));
    std::printf("SQLite VACUUM INTO:               %.3f s\n", reference);
    std::printf("DefragDatabase:                   %.3f s\n", ours);
    std::printf("ratio:                            %.2f (limit %.1f)\n", ratio, kMaxRatio);
    ok = ok && ratio <= kMaxRatio;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    status = ok ? 0 : 1;
  }
  // The inner block has ended, so the engine and the environment are destroyed before their folder
  // is deleted.
  fs::remove_all(root);
  return status;
}
