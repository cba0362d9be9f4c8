#pragma once

// The payload's folder "HalvDir" mirrors the installation folder: whatever it holds, files and
// whole folder trees, goes over the installation.

#include "platform/env.h"
#include "util/upgrade_state.h"

namespace halv::deploy {

// Copies every subfolder of gsSourceDir + "HalvDir" (with everything below it), then every file
// directly in it, into gsTargetDir, replacing existing files; hidden files and folders (a name
// starting with ".") go too, last. The first failure ends the copy and is raised to the caller,
// also the failure of finding no normal subfolder or no normal file at all: a HalvDir without
// subfolders copies none of its files.
void CopyHalvDir(const UpgradeState& state, platform::Env& env);

}  // namespace halv::deploy
