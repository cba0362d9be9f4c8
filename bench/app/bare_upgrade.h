#pragma once

// The database work of the whole upgrade of a demo installation, done in bare SQLite through its
// C API: the lower bound that the real run is measured against.

#include <filesystem>

namespace halv::bench {

// Upgrades the databases Halvora.mdb and HalvDta.mdb of the demo installation in `prefix` to the
// templates of its payload folder, and answers the seconds it took. For each database: the
// backup copy "Zaloha_" + name beside it, on the disk; a new file copied from the template; the
// old file checked whole (PRAGMA quick_check, as the upgrade checks it); in one transaction on that file,
// with the relations checked (foreign_keys on, as the engine's connection has it): the tables that both hold
// emptied of the template's rows, then filled from the old file, parents before the tables that refer to
// them, with the columns both hold, then the code lists of UpgD.mdb and the version stamp; then VACUUM INTO
// the final file, which is on the disk before it takes the old file's name. The new file is scratch until
// then, so it is written without syncs, as the program may write its work copy.
//
// Only SQLite runs, with the engine's collations registered: the tables name them and cannot be
// written without them. Exits the benchmark when a statement fails.
double BareUpgrade(const std::filesystem::path& prefix);

}  // namespace halv::bench
