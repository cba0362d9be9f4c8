#pragma once

#include <string>

#include "app/upgrade_state.h"
#include "platform/env.h"
#include "ui/shell.h"

namespace halv::app {

// The program's title, shown on its message boxes.
inline constexpr const char* kAppTitle = "Halv Upgrade";

// Reads the argument text (the arguments joined by single blanks) into gsRunMode, gsCmdDir and
// gbUpdateLinked. An unexpected error is shown as "Chyba: " + description and ends the parsing.
void ParseCommandLine(const std::string& arguments, UpgradeState& state, platform::Env& env,
                      ui::Shell& shell);

}  // namespace halv::app
