#pragma once

#include <string>

#include "platform/env.h"
#include "ui/shell.h"
#include "util/upgrade_state.h"

namespace halv::app {

// Reads the argument text (the arguments joined by single blanks) into gsRunMode, gsCmdDir and
// gbUpdateLinked. An unexpected error is shown as "Chyba: " + description and ends the parsing.
void ParseCommandLine(const std::string& arguments, UpgradeState& state, platform::Env& env,
                      ui::Shell& shell);

}  // namespace halv::app
