#pragma once

// The payload folder Temp\Upg of the installation: made before the payload is unpacked into it,
// cleared of old database copies, and emptied once the upgrade has succeeded.

#include <string>

#include "platform/env.h"
#include "util/upgrade_state.h"

namespace halv::deploy {

// Makes the installation's "Temp" and "Temp\Upg" (existing ones are fine) and sets gsSourceDir
// to gsTargetDir + "Temp\Upg", without a trailing "\".
void PrepareSourceFolder(UpgradeState& state, platform::Env& env);

// Deletes the normal files of `folder` whose names match `pattern` (the Like operator, letter
// case ignored: "db#.mdb" takes db1.mdb, not db12.mdb), or with `invert` those that do not. The
// first file that cannot be deleted ends the work silently; a missing folder does nothing.
void DeleteMatchingFiles(platform::Env& env, const std::string& folder, const std::string& pattern,
                         bool invert);

// Deletes everything below gsSourceDir before a payload is unpacked into it: hidden entries and
// read-only files too, since the folder is the upgrade's own, and a link as a link. The first
// entry that cannot be deleted raises its failure; what was deleted before stays deleted.
void EmptySourceFolder(const UpgradeState& state, platform::Env& env);

// Deletes every subfolder and every file of gsSourceDir; the folder itself stays. Whatever cannot
// be deleted stays too.
void CleanSourceFolder(const UpgradeState& state, platform::Env& env);

}  // namespace halv::deploy
