// The whole upgrade as a user meets it: the real HalvUpgr.exe /A /X (console, no display) on a
// fresh copy of a demo installation with N visits, against the lower bound of the same database
// work in bare SQLite on another fresh copy (see bare_upgrade.h). Both must leave the same rows
// in every table. The sides run in turn, five times each up to 100,000 visits, three above;
// prints each side's median and spread, the ratio and the peak memory of HalvUpgr.exe.
//
// A demo with a single visit first shows what the program spends outside the database work
// whatever the size: the pauses it prescribes for its messages and steps (0.6 s), unpacking
// the payload, the file copy. Above 100,000 visits the ratio itself is judged; up to 100,000,
// where that fixed time is a large part of the run, the ratio with it taken off ours. PASS when
// the judged ratio is at most 1.3 at every size and the peak under 32 MB.
// Usage: app_whole_upgrade_bench [visits...]   (default 100000 1000000)

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/bare_upgrade.h"
#include "app/row_counts.h"
#include "support/databases.h"
#include "support/demo.h"
#include "support/processes.h"
#include "support/sides.h"

namespace {

namespace bench = halv::bench;
namespace fs = std::filesystem;

constexpr double kMaxRatio = 1.3;
constexpr long kMaxPeakKb = 32 * 1024;
// Up to this many visits the time every run takes whatever its size is taken off before judging.
constexpr long kSmall = 100000;

struct Outcome {
  bench::Side ours{"HalvUpgr.exe /A /X", {}};
  bench::Side bound{"bare SQLite, the same database work", {}};
  long peak_kb = 0;
  bool same_rows = true;
};

// A copy of the demo `pristine` at `copy`, in place of the last one. Its pages are on the disk
// before a side starts, so that no side pays for writing back the copy.
void FreshCopy(const fs::path& pristine, const fs::path& copy) {
  fs::remove_all(copy);
  fs::copy(pristine, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  ::sync();
}

Outcome Compare(const fs::path& root, long visits, int rounds) {
  const fs::path pristine = root / ("demo-" + std::to_string(visits));
  const fs::path copy = root / "run";
  std::printf("\nPreparing a demo installation with %ld visits ...\n", visits);
  std::fflush(stdout);
  bench::MakeDemo(HALV_MKDEMO, pristine, visits);
  const fs::path self = fs::read_symlink("/proc/self/exe");

  Outcome outcome;
  std::map<std::string, long> ours_rows, bound_rows;
  bench::Alternate(rounds, {{&outcome.ours,
                             [&] {
                               FreshCopy(pristine, copy);
                               const bench::Command upgrade = bench::UpgradeCommand(copy);
                               const bench::Run run =
                                   bench::Measure(self, upgrade.argv, root / "report", upgrade.env);
                               outcome.peak_kb = std::max(outcome.peak_kb, run.peak_kb);
                               ours_rows = bench::RowCounts(bench::DemoData(copy));
                               return run.seconds;
                             }},
                            {&outcome.bound, [&] {
                               FreshCopy(pristine, copy);
                               const double seconds = bench::BareUpgrade(copy);
                               bound_rows = bench::RowCounts(bench::DemoData(copy));
                               return seconds;
                             }}});
  fs::remove_all(copy);
  fs::remove_all(pristine);

  std::printf("%ld visits:\n", visits);
  bench::PrintSides({&outcome.ours, &outcome.bound});
  outcome.same_rows = bench::SameRowCounts(ours_rows, bound_rows);
  long rows = 0;
  for (const auto& [table, count] : ours_rows)
    rows += count;
  std::printf("rows in every table alike: %s (%ld rows in the databases and their backups)\n",
              outcome.same_rows ? "yes" : "NO", rows);
  std::printf("peak memory of HalvUpgr.exe: %.1f MB (limit %ld MB)\n", outcome.peak_kb / 1024.0,
              kMaxPeakKb / 1024);
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::MeasureMain(argc, argv))
    return 0;
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i)
    sizes.push_back(std::atol(argv[i]));
  if (sizes.empty())
    sizes = {100000, 1000000};
  const fs::path root = bench::NewRoot();

  const Outcome fixed = Compare(root, 1, 3);
  const double outside = fixed.ours.Median() - fixed.bound.Median();
  std::printf("time of HalvUpgr.exe outside the database work (1 visit, ours - bound): %.3f s\n", outside);

  bool ok = fixed.same_rows;
  for (const long visits : sizes) {
    const bool small = visits <= kSmall;
    const Outcome outcome = Compare(root, visits, small ? 5 : 3);
    const double ratio = outcome.ours.Median() / outcome.bound.Median();
    const double without_fixed = (outcome.ours.Median() - outside) / outcome.bound.Median();
    const double judged = small ? without_fixed : ratio;
    const bool fast = judged <= kMaxRatio;
    std::printf("ratio ours / bound at %ld visits: %.2f%s\n", visits, ratio, small ? "" : " (judged)");
    std::printf("ratio with the 1-visit time taken off ours: %.2f%s\n", without_fixed,
                small ? " (judged)" : "");
    std::printf("goal <= %.1f: %s\n", kMaxRatio, fast ? "met" : "NOT MET");
    ok = ok && fast && outcome.same_rows && outcome.peak_kb < kMaxPeakKb;
  }
  std::printf("\n%s\n", ok ? "PASS" : "FAIL");
  fs::remove_all(root);
  return ok ? 0 : 1;
}
