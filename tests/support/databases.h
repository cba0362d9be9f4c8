#pragma once

// Real database files for tests: made from Jet SQL statements, read back as rows of text.

#include <string>
#include <vector>

#include "dao/engine.h"

namespace halv::testing {

// A new database at `path` (a Windows path) in Czech order, with `statements` run in it.
void MakeDatabase(dao::DBEngine& engine, const std::string& path, const std::vector<std::string>& statements);

// The rows of `sql` in the database at `path`, each as its fields joined by "|" (Null as "Null").
std::vector<std::string> Rows(dao::DBEngine& engine, const std::string& path, const std::string& sql);

}  // namespace halv::testing
