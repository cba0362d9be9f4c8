#pragma once

// The error that a row's Update raises when the file refuses the row's INSERT, for the row
// written at once and for a row of a batch written again alone. Internal to the engine.

#include <string>
#include <vector>

#include "dao/catalogue.h"
#include "dao/value.h"
#include "platform/error.h"

namespace halv::dao {

class Connection;

// `code` as SQLite answered the INSERT of a row of `table` of `schema`; `columns` are positions
// in `table_columns`, `values` the row's values in that order. A missing related row names the
// table that lacks it, found by looking for the parent row of each of the table's keys (SQLite
// does not say which key failed). Runs before anything else runs on the connection after the
// failure and before the failed statement is reset: SQLite's message of the failure is read then.
Error InsertFailure(Connection& connection, const std::string& table, const std::string& schema,
                    const std::vector<ColumnInfo>& table_columns, const std::vector<int>& columns,
                    const std::vector<const Value*>& values, int code);

}  // namespace halv::dao
