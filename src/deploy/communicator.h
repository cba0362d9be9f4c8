#pragma once

// The installation's communicator database and its settings live in "Lib", which the upgrade
// empties and refills; they are kept in "Temp" meanwhile and put back afterwards.

#include "platform/env.h"
#include "util/upgrade_state.h"

namespace halv::deploy {

// The user's files in "Lib".
inline constexpr const char* kCommunicatorFiles[] = {"Communicator.mdb", "KvCommunicatorLib.ini"};

// Copies "Lib\Communicator.mdb" and "Lib\KvCommunicatorLib.ini" of the installation into its
// "Temp" folder (made when missing) and checks that each copy holds the same bytes; a file that
// the installation lacks has its copy of an earlier run deleted, so that Temp holds this run's
// files alone. Raises the first failure: then the user's files are not safely aside and the old
// libraries must stay.
void SaveCommunicatorFiles(const UpgradeState& state, platform::Env& env);

// Copies the two files saved in "Temp" back into "Lib", each on its own; what cannot be copied is
// skipped. A saved copy is deleted once "Lib" holds the same bytes, so that Temp keeps only what
// could not be put back.
void RestoreCommunicatorFiles(const UpgradeState& state, platform::Env& env);

}  // namespace halv::deploy
