#include "app/main_program.h"

#include "app/dry_run.h"
#include "app/frm_background.h"
#include "app/parse_command_line.h"
#include "app/production_steps.h"
#include "util/end_program.h"
#include "util/registry.h"

namespace halv::app {

int Main(platform::Env& env, ui::Shell& shell, const std::string& arguments) {
  const CheckSwitch check = ReadCheckSwitch(arguments);
  if (check.check)
    return RunCheck(env, shell, check);
  UpgradeState state;
  return RunMain(state, env, shell, arguments, [&](UpgradeState& s, ui::BackgroundWindow& window) {
    return std::make_unique<ProductionSteps>(s, env, shell, window);
  });
}

int RunMain(UpgradeState& state, platform::Env& env, ui::Shell& shell, const std::string& arguments,
            const StepsFactory& make_steps) {
  try {
    state.gsComputerName = util::ComputerName(env);
    state.gsCmdDir = "";
    state.gbUpdateLinked = false;
    ParseCommandLine(arguments, state, env, shell);
    frmBackground form(state, env, shell);
    form.Show();
    const std::unique_ptr<UpgradeSteps> steps = make_steps(state, form.window);
    form.DoUpgrade(*steps);
    // The driver returned: the manifest pass failed and closed the window, or a database step
    // failed and the window shows the error summary until the user closes it.
    if (form.IsLoaded())
      shell.RunUntilEnd();
    return util::kExitFailed;
  } catch (const util::ProgramEnd& end) {
    return end.exit_code;
  }
}

}  // namespace halv::app
