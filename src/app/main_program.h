#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/upgrade_steps.h"
#include "platform/env.h"
#include "ui/background_window.h"
#include "ui/shell.h"
#include "util/upgrade_state.h"

namespace halv::app {

// The program's start (modGlob.Main): reads the computer name and the command line, shows the
// progress window and runs the upgrade. Returns the exit code: 0 done, 1 not done, 2 failed.
// `arguments` is the argument text, the program's arguments joined by single blanks. With the
// switch "/check" it runs the dry run of dry_run.h instead, which changes nothing.
int Main(platform::Env& env, ui::Shell& shell, const std::string& arguments);

// The steps the driver runs, made once the window exists.
using StepsFactory = std::function<std::unique_ptr<UpgradeSteps>(UpgradeState&, ui::BackgroundWindow&)>;

// Main on globals and steps that the caller provides, so that they can be looked at afterwards.
int RunMain(UpgradeState& state, platform::Env& env, ui::Shell& shell, const std::string& arguments,
            const StepsFactory& make_steps);

}  // namespace halv::app
