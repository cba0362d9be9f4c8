#pragma once

// Running a Jet SQL script through the database engine, statement by statement.

#include <string>
#include <string_view>
#include <vector>

#include "dao/database.h"

namespace halv::mkdemo {

// The statements of a script: each ends at a ";" outside 'single' and "double" quotes (the last
// one may lack it); lines whose first non-blank characters are "--" are comments. Statements
// come back trimmed; empty ones are left out.
std::vector<std::string> SplitStatements(std::string_view script);

// Runs every statement of the built-in script `name` in `db` with dbFailOnError. Throws
// std::runtime_error naming the script, the statement's number and text and the engine's
// description when one fails; the statements before it stay done.
void RunScript(dao::Database& db, std::string_view name);

}  // namespace halv::mkdemo
