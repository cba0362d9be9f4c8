#pragma once

// The order in which tables are filled so that every row finds the rows it refers to, and the
// counting of separators in the name lists ("tbl_a;tbl_b;") that carry such orders.

#include <string>

#include "dao/database.h"

namespace halv::dbupgrade {

// The local and attached tables of `db` as a name list in which the primary table of every
// relation stands ahead of the tables that refer to it; tables outside every relation follow in
// catalogue order. A relation of a table to itself does not hold that table back, and the
// primary tables of a cycle of relations stand in front of all others, so every table is
// listed. "" for no database.
std::string GetTableOrder(dao::Database* db);

// The number of non-overlapping occurrences of `find` in `text`, letter case ignored; 0 when
// either is empty.
long CountOccurrences(const std::string& text, const std::string& find);

}  // namespace halv::dbupgrade
