#pragma once

// Demo databases: made new with the Czech collating order, filled by scripts, stamped.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dao/engine.h"

namespace halv::mkdemo {

// Creates the database `path` (which must not exist) and runs the built-in scripts in order.
// With a `version`, stamps it as the "HalvDbVer" property that Halvora keeps in each database.
// The database stays open for the caller to add rows.
std::unique_ptr<dao::Database> BuildDatabase(dao::DBEngine& engine, const std::string& path,
                                             const std::vector<std::string>& scripts,
                                             const std::string& version = "");

// The local tables of a database with their row counts, in catalogue order.
std::vector<std::pair<std::string, long>> TableRowCounts(dao::DBEngine& engine, const std::string& path);

}  // namespace halv::mkdemo
