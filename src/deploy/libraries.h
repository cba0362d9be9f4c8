#pragma once

// The installation's libraries are replaced whole: the old ones that the new set does not bring
// go before the new are copied, and the new ones take the place of those it does bring, each in
// one step. At every instant a library file is its old content or its new one, whole; it is
// missing only when the new set has no file of its name.

#include "platform/env.h"
#include "util/upgrade_state.h"

namespace halv::deploy {

// Deletes what the installation's "Lib" and "LibNet" hold and the DLL files directly in the
// installation folder, but for what the payload's "HalvDir" (below gsSourceDir) has under the
// same name (letter case aside): those stay for the copy of HalvDir to replace. A folder that
// HalvDir has too is gone through the same way; one it does not have goes whole, and a link goes
// as a link. The user's communicator files stay too: they are put back afterwards whatever the
// new libraries bring. Every deletion is tried; a file that cannot be deleted (a read-only one among
// them) stays, and the first such failure is thrown once all were tried.
void DeleteOldLibs(const UpgradeState& state, platform::Env& env);

}  // namespace halv::deploy
