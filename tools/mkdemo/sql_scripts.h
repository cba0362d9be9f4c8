#pragma once

// The Jet SQL scripts of tools/mkdemo/sql, built into the program.

#include <string_view>

namespace halv::mkdemo {

// The text of a script by its file name ("halvdta_3004.sql"). Throws std::out_of_range for a
// name that is no script.
std::string_view SqlScript(std::string_view name);

}  // namespace halv::mkdemo
