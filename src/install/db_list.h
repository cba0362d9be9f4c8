#pragma once

// The list of Halvora databases that the database steps and the version stamping work through:
// the main and the data database of the installation's "Data" folder and, where "Halvora.ini"
// points to a shared data database on another computer, that one too.

#include "dao/engine.h"
#include "platform/env.h"
#include "ui/shell.h"
#include "util/upgrade_state.h"

namespace halv::install {

// Fills gDbList from gsTargetDir: "Data\Halvora.mdb" (DbIndex 1) and "Data\HalvDta.mdb"
// (DbIndex 2) when present, then the network check. The list is emptied first. Any failure ends
// the build silently; the entries added so far stay.
void BuildDbList(UpgradeState& state, platform::Env& env, ui::Shell& shell, dao::DBEngine& engine);

// Adds the shared data database named by key "Path" of section "VozizDta" of "Halvora.ini"
// (DbIndex 2, bNetwork) when it exists, lies outside the installation's own "Data" folder and off
// this computer's own share, and opens. A failure is shown as "Kontrola sieťovej databázy: "
// with its description, and the database stays out of the list.
void CheckNetworkDb(UpgradeState& state, platform::Env& env, ui::Shell& shell, dao::DBEngine& engine);

}  // namespace halv::install
