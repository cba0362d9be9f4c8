#pragma once

// The installation's communicator database and its settings live in "Lib", which the upgrade
// empties and refills; they are kept in "Temp" meanwhile and put back afterwards.

#include "platform/env.h"
#include "util/upgrade_state.h"

namespace halv::deploy {

// Copies "Lib\Communicator.mdb" and "Lib\KvCommunicatorLib.ini" of the installation into its
// "Temp" folder (made when missing), each on its own; what cannot be copied is skipped.
void SaveCommunicatorFiles(const UpgradeState& state, platform::Env& env);

// Copies the two files saved in "Temp" back into "Lib", each on its own; what cannot be copied is
// skipped.
void RestoreCommunicatorFiles(const UpgradeState& state, platform::Env& env);

}  // namespace halv::deploy
