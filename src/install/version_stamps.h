#pragma once

// modDbVersion: every Halvora database carries the program version whose structures it holds, as
// its text property "HalvDbVer". The stamp only moves forward; versions are compared in a
// normalised form that sorts correctly as plain text.

#include <string>

#include "dao/database.h"
#include "dao/engine.h"
#include "platform/env.h"
#include "ui/background_window.h"
#include "ui/shell.h"
#include "util/upgrade_state.h"

namespace halv::install {

// Stamps every database of gDbList, whatever its upgrade flag, with the program's version,
// showing "Zapisujem verzie ..." and the share of databases done on the progress window. Never
// stops and shows nothing: a database that cannot be opened or written is skipped, with a line
// of the upgrade log that names it.
void StampVersions(UpgradeState& state, platform::Env& env, ui::Shell& shell, ui::BackgroundWindow& window,
                   dao::DBEngine& engine);

// Writes `version` as given into "HalvDbVer" of `database` when the property is missing, empty or
// older (by the normalised texts); a newer or equal stamp stays. Nothing for no database. Errors
// of the database reach the caller.
void WriteDbVersion(dao::Database* database, const std::string& version);

// "#*.#*.#*" texts split at every ".", the first two parts at least two digits, the others at
// least four (3.10.0.8 → 03.10.0000.0008); a part that is not a plain number stays as it is, and
// so does a text of any other form.
std::string NormalizeVersion(const std::string& text);

}  // namespace halv::install
