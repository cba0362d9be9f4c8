#pragma once

// Rows of the data transfer that wait for the rows they refer to. A row may come before its
// related row: a child listed before its parent in a table that refers to itself, or a row of a
// table whose related table is filled later, or rows of two tables that refer to each other.
// Such a row is kept with its values and added again once every table has been copied, all of
// them together with relations checked at the end, so that every row whose related row is
// there at the end is carried.

#include <string>
#include <vector>

#include "dao/database.h"
#include "platform/error.h"

namespace halv::dbupgrade {

class PostponedRows {
 public:
  // `row` of the old table, `number` as row lines name it.
  void Add(dao::Database::NewRow row, long number);

  // Adds the waiting rows. Each that still cannot be carried goes to `error_text` as the copy
  // reports a row ("Tabuľka " + table + ", záznam " + n + ": " + description). A failure of the
  // disk or the file itself throws, and none of the rows is carried.
  void Retry(dao::Database& db, std::string& error_text);

 private:
  std::vector<dao::Database::NewRow> rows_;
  std::vector<long> numbers_;
};

// The line of `error_text` for a row that was not carried.
std::string RowLine(const std::string& table, long number, const Error& e);

}  // namespace halv::dbupgrade
