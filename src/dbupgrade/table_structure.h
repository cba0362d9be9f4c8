#pragma once

// What the structure migration gives a database: its ordinary tables and their fields, by name
// as Jet compares names (every letter's case aside).

#include <map>
#include <optional>
#include <set>
#include <string>

#include "dao/engine.h"

namespace halv::dbupgrade {

struct TableFields {
  std::string name;              // as the catalogue spells it
  std::set<std::string> fields;  // case-folded
};
// By case-folded table name.
using Structure = std::map<std::string, TableFields>;

// Nothing when the file does not open or its catalogue cannot be read whole.
std::optional<Structure> ReadStructure(dao::DBEngine& engine, const std::string& path);

// Whether both have the same tables with the same fields, however each spells the names.
bool SameStructure(const Structure& a, const Structure& b);

}  // namespace halv::dbupgrade
