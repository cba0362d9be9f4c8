#include "app/main_program.h"

#include "app/frm_background.h"
#include "app/parse_command_line.h"
#include "app/upgrade_state.h"
#include "util/end_program.h"
#include "util/registry.h"

namespace halv::app {

int Main(platform::Env& env, ui::Shell& shell, const std::string& arguments) {
  UpgradeState state;
  return RunMain(state, env, shell, arguments);
}

int RunMain(UpgradeState& state, platform::Env& env, ui::Shell& shell, const std::string& arguments) {
  try {
    state.gsComputerName = util::ComputerName(env);
    state.gsCmdDir = "";
    state.gbUpdateLinked = false;
    ParseCommandLine(arguments, state, env, shell);
    frmBackground form(state, env, shell);
    form.Show();
    form.DoUpgrade();
    // The driver stops after accepting the run mode for now: nothing was upgraded.
    return util::kExitNotDone;
  } catch (const util::ProgramEnd& end) {
    return end.exit_code;
  }
}

}  // namespace halv::app
