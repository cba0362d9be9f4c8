// What checking every database against its template before the first is migrated costs: the
// structure check of both databases of a demo installation (mkdemo with `visits` visits) in
// process, against the whole upgrade of a fresh copy of the same installation by the real
// HalvUpgr.exe /A /X, whose step 1 runs that check. Median of 3 of each; the share of the run
// must stay under 5 %. Usage: dbupgrade_precheck_bench [visits]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dao/engine.h"
#include "dbupgrade/clsUpg.h"
#include "platform/env.h"
#include "support/bench_shell.h"
#include "support/databases.h"
#include "support/demo.h"
#include "support/measure.h"
#include "support/processes.h"
#include "util/upgrade_state.h"

namespace {

namespace bench = halv::bench;
namespace fs = std::filesystem;

constexpr double kMaxShare = 0.05;

}  // namespace

int main(int argc, char** argv) {
  const long visits = argc > 1 ? std::atol(argv[1]) : 100000;
  const fs::path root = bench::NewRoot();
  const fs::path pristine = root / "pristine";
  std::printf("Preparing a demo installation with %ld visits ...\n", visits);
  bench::MakeDemo(HALV_MKDEMO, pristine, visits);

  std::vector<double> checks, runs;
  for (int round = 0; round < 3; ++round) {
    const fs::path prefix = root / ("run" + std::to_string(round));
    fs::copy(pristine, prefix, fs::copy_options::recursive);
    {
      auto env = halv::platform::NewHostEnv(prefix);
      halv::dao::DBEngine engine(*env);
      bench::BenchShell shell;
      halv::UpgradeState state;
      state.gsSourceDir = env->WindowsPath(bench::DemoPayload(prefix)) + "\\";
      halv::dbupgrade::clsUpg upgrader(state, *env, shell, engine);
      const bench::Clock::time_point start = bench::Clock::now();
      const bool fits = upgrader.CheckStructure("C:\\KORVEN\\Halvora\\Data\\Halvora.mdb", 1) &&
                        upgrader.CheckStructure("C:\\KORVEN\\Halvora\\Data\\HalvDta.mdb", 2);
      checks.push_back(bench::Seconds(start));
      if (!fits) {
        std::fprintf(stderr, "the demo has a structure conflict: %s\n", upgrader.ErrorLog().c_str());
        return 2;
      }
    }
    const bench::Command upgrade = bench::UpgradeCommand(prefix);
    runs.push_back(bench::Spawn(upgrade.argv, upgrade.env).seconds);
  }
  const double check = bench::Median(checks);
  const double whole = bench::Median(runs);
  const double share = check / whole;
  std::printf("structure check of both databases (median): %.3f s\n", check);
  std::printf("whole upgrade, HalvUpgr.exe /A /X (median):  %.3f s\n", whole);
  std::printf("share:                                      %.1f %% (limit %.0f %%)\n", 100 * share,
              100 * kMaxShare);
  const bool ok = share < kMaxShare;
  std::printf("%s\n", ok ? "PASS" : "FAIL");
  fs::remove_all(root);
  return ok ? 0 : 1;
}
