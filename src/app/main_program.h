#pragma once

#include <string>

#include "app/upgrade_state.h"
#include "platform/env.h"
#include "ui/shell.h"

namespace halv::app {

// The program's start (modGlob.Main): reads the computer name and the command line, shows the
// progress window and runs the upgrade. Returns the exit code: 0 done, 1 not done, 2 failed.
// `arguments` is the argument text, the program's arguments joined by single blanks.
int Main(platform::Env& env, ui::Shell& shell, const std::string& arguments);

// Main on globals that the caller provides, so that they can be looked at afterwards.
int RunMain(UpgradeState& state, platform::Env& env, ui::Shell& shell, const std::string& arguments);

}  // namespace halv::app
