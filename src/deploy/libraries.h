#pragma once

// The installation's libraries are replaced whole: the old ones go before the new are copied.

#include "platform/env.h"
#include "util/upgrade_state.h"

namespace halv::deploy {

// Deletes every subfolder and file of the installation's "Lib" and "LibNet" and the DLL files
// directly in the installation folder, each of the five deletions on its own. A read-only file
// stays, and so does what its deletion would have reached after it.
void DeleteOldLibs(const UpgradeState& state, platform::Env& env);

}  // namespace halv::deploy
