#pragma once

// A copy of the upgrade program and its payload stays in the installation, so that a later run
// (mode A or F) can be repeated from there.

#include <string>

#include "platform/env.h"
#include "util/upgrade_state.h"

namespace halv::deploy {

// In run modes A and F only: makes `folder` (one level) and copies the upgrade program
// ("HalvUpgr.exe" of its own folder, else "Upg.exe") there as "Upg.exe" and "HalvXUpg.exe" beside
// it, each copy left with the archive attribute alone (writable). Nothing is copied when the
// program runs from `folder` itself. Every step goes on after a failure; the first copy that
// failed is thrown at the end, so that a later run never lacks them without a word.
void CopyUpgraderToData(const std::string& folder, const UpgradeState& state, platform::Env& env);

}  // namespace halv::deploy
