// The child of the crash test: runs the database steps of a real upgrade on the installation of
// a Windows namespace, and can die (SIGKILL, so nothing is cleaned up) just before its n-th change
// of a file. Usage: dbupgrade_crash_child ROOT STEPS [KILL_AT]
//   ROOT     the namespace root; the installation is C:\KORVEN\Halvora, the payload Temp\Upg
//   STEPS    the steps to run, in order, each on both databases ("13": migration, then compaction)
//   KILL_AT  the change before which the process kills itself (0 or missing: never)
// Prints the number of changes made and exits 0 when every step answered true, 1 otherwise.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dao/engine.h"
#include "dbupgrade/clsUpg.h"
#include "install/version_stamps.h"
#include "platform/env.h"
#include "platform/error.h"
#include "support/fault_env.h"
#include "support/scripted_shell.h"
#include "util/upgrade_state.h"
#include "util/version.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ROOT STEPS [KILL_AT]\n", argv[0]);
    return 2;
  }
  auto host = halv::platform::NewHostEnv(argv[1]);
  halv::testing::FaultEnv env(*host);
  env.FailAt(argc > 3 ? std::atol(argv[3]) : 0, halv::testing::FaultEnv::Fault::kKill, false);
  halv::dao::DBEngine engine(env);
  halv::testing::ScriptedShell shell;
  halv::UpgradeState state;
  state.gsTargetDir = "C:\\KORVEN\\Halvora\\";
  state.gsSourceDir = "C:\\KORVEN\\Halvora\\Temp\\Upg\\";
  halv::dbupgrade::clsUpg upgrader(state, env, shell, engine);
  halv::ui::PictureBox bar;
  bar.rect.width = 6000;
  halv::ui::Label label1, label2;
  upgrader.ProgBar = &bar;
  upgrader.InfoLabel1 = &label1;
  upgrader.InfoLabel2 = &label2;

  bool ok = true;
  const std::string steps = argv[2];
  for (const char step : steps) {
    // As the driver does, the versions are stamped after the migration, before the compaction.
    if (step == '3' && steps.find('1') != std::string::npos) {
      for (const char* name : {"Halvora.mdb", "HalvDta.mdb"}) {
        try {
          auto db = engine.OpenDatabase(state.gsTargetDir + "Data\\" + name);
          halv::install::WriteDbVersion(db.get(), std::string(halv::util::kDbVersionText));
          db->Close();
        } catch (const halv::Error&) {
          // A stamp that cannot be written is skipped, as in a real run.
        }
      }
    }
    for (int index : {1, 2}) {
      const std::string file = state.gsTargetDir + "Data\\" + (index == 1 ? "Halvora.mdb" : "HalvDta.mdb");
      bool recalculate = false;
      if (!upgrader.DoUpgrade(file, step - '0', index, "", recalculate)) {
        std::fprintf(stderr, "step %c, %s: %s\n", step, file.c_str(), upgrader.ErrorLog().c_str());
        ok = false;
      }
    }
  }
  for (const auto& box : shell.boxes)
    std::fprintf(stderr, "box: %s\n", box.text.c_str());
  std::printf("%ld\n", env.Changes());
  return ok ? 0 : 1;
}
