#pragma once

// The row-by-row copy of one table into another through recordsets, as the data transfer of the
// structure migration carries the user's rows into the new structure.

#include <string>

#include "dao/database.h"
#include "dao/engine.h"
#include "dbupgrade/postponed_rows.h"
#include "dbupgrade/progress.h"

namespace halv::dbupgrade {

// Replaces the rows of table `target` of `db` by those of table `source` of the same database
// (in the migration an attached table of the old database), field by field by name. Nothing
// happens without a database or with a blank name. Errors go to `error_text`, one line each:
// "Tabuľka " + target + ", záznam " + n + ": " + description for a row (a field that cannot be
// set keeps its default, a row that cannot be saved is left out, and the copy goes on), "..." +
// description for anything else, which ends the copy of this table. The bar shows the rows done
// with the target's name as caption. True unless the copy of the table ended early (the target
// then lacks rows that no line of `error_text` names one by one). With `postponed`, a row
// refused for want of its related row waits there instead of being reported.
bool CopyTableData(dao::DBEngine& engine, dao::Database* db, const std::string& source,
                   const std::string& target, std::string& error_text, Progress& progress,
                   PostponedRows* postponed = nullptr);

// The same copy between two open databases.
bool CopyRows(dao::DBEngine& engine, dao::Database& source_db, const std::string& source,
              dao::Database& target_db, const std::string& target, std::string& error_text,
              Progress& progress, PostponedRows* postponed = nullptr);

// A table name as it stands in a Jet statement: bracketed, so that any name the catalogue holds
// (blanks, reserved words, national letters) reads as one name.
std::string QuoteName(const std::string& name);

}  // namespace halv::dbupgrade
