#pragma once

// The commands of halvdb on a database file given by its Windows path, or on an open database.
// Each writes its answer to `out` and throws halv::Error (or std::runtime_error for a file it cannot read) on
// failure.

#include <ostream>
#include <string>

#include "dao/engine.h"
#include "platform/env.h"

namespace halv::halvdb {

// A new Czech database, then the statements of `script` (empty: none), each with dbFailOnError.
void Create(dao::DBEngine& engine, const std::string& path, const std::string& script, std::ostream& out);
// One statement on `db` (a file's, or a server's view): a SELECT prints its header and rows
// tab-separated (Null as an empty field), anything else the rows it changed.
void Sql(dao::Database& db, const std::string& statement, bool fail_on_error, std::ostream& out);
// Every table of `db`: name, attributes, connect text (without its password), source table, row
// count (empty for a link that leads nowhere); with `links_only` (a server's view), its ODBC
// links alone.
void Tables(dao::Database& db, bool links_only, std::ostream& out);
// Converts the genuine Jet or ACE file `source` into a new database of ours at `target` (both
// Windows paths of `env`'s namespace) and prints its number of tables and of rows, tab-separated.
void Import(platform::Env& env, dao::DBEngine& engine, const std::string& source, const std::string& target,
            std::ostream& out);
// Every database property: name, type, value.
void Props(dao::DBEngine& engine, const std::string& path, std::ostream& out);

}  // namespace halv::halvdb
