// Database::AppendStoredRows: a table's rows copied by SQL when a recordset would store each of
// their values as it is.

#include <sqlite3.h>

#include <algorithm>
#include <optional>

#include "dao/catalogue.h"
#include "dao/column_defaults.h"
#include "dao/connection.h"
#include "dao/database.h"
#include "dao/field.h"
#include "dao/kept_values.h"
#include "dao/links.h"
#include "dao/sql_lexer.h"
#include "dao/statement.h"

namespace halv::dao {
namespace {

// Rows per INSERT: the progress moves and the window is served every few milliseconds.
constexpr int kRowsPerGroup = 4096;

struct StoredCopy {
  std::string sql;               // the INSERT ... SELECT of one group of rows
  std::vector<JetType> columns;  // of the source's columns, as their partners take them
  std::string bounds;            // the least and greatest rowid of the source
};

// A table of a file of ours (the file itself or one it links): not a view, not a server's table
// behind a virtual table.
bool IsStoredTable(Connection& c, const TableLocation& at) {
  Statement s(c, "SELECT 1 FROM " + QuoteName(at.schema) +
                     ".sqlite_schema WHERE type = 'table' AND name = ? AND sql NOT LIKE 'CREATE VIRTUAL%'");
  s.Bind(1, Value(at.table));
  return s.Step();
}

// The partner of a source column among the target's: the same name, else the same name in
// another letter case, as a recordset's fields are found.
const ColumnInfo* Partner(const std::vector<ColumnInfo>& target, const std::string& name) {
  for (const ColumnInfo& c : target) {
    if (c.name == name)
      return &c;
  }
  for (const ColumnInfo& c : target) {
    if (SameFieldName(c.name, name))
      return &c;
  }
  return nullptr;
}

std::optional<StoredCopy> PlanCopy(Connection& c, const std::string& source, const std::string& target) {
  LinkResolver tables(c);
  const std::optional<TableLocation> from = tables.Table(source, false);
  const std::optional<TableLocation> to = tables.Table(target, true);
  if (!from || !to || to->schema != "main" || !IsStoredTable(c, *from) || !IsStoredTable(c, *to))
    return std::nullopt;
  const std::vector<ColumnInfo> source_columns = ListColumns(c, from->table, from->schema);
  const std::vector<ColumnInfo> target_columns = ListColumns(c, to->table, to->schema);
  StoredCopy copy;
  std::string names, values, kept;
  std::vector<const ColumnInfo*> covered;
  for (const ColumnInfo& column : source_columns) {
    const ColumnInfo* partner = Partner(target_columns, column.name);
    // A field without a partner fails its assignment in every row, a field of another type
    // converts its values.
    if (partner == nullptr || partner->type.type != column.type.type || column.type.type == 0)
      return std::nullopt;
    covered.push_back(partner);
    copy.columns.push_back(partner->type);
    const std::string comma = names.empty() ? "" : ", ";
    names += comma + QuoteName(partner->name);
    values += comma + QuoteName(column.name);
    kept += ", " + QuoteName(column.name);
  }
  if (copy.columns.empty())
    return std::nullopt;
  // A column that every row leaves to a default its rules refuse refuses every row.
  for (const ColumnInfo& column : target_columns) {
    if (std::find(covered.begin(), covered.end(), &column) == covered.end() &&
        RefusedDefault(c, to->table, column))
      return std::nullopt;
  }
  const std::string from_sql = QualifiedName(from->table, from->schema);
  copy.sql = "INSERT INTO " + QualifiedName(to->table, to->schema) + " (" + names + ") SELECT " + values +
             " FROM " + from_sql + " WHERE rowid > ?2 AND halv_kept_row(?1, rowid" + kept +
             ") ORDER BY rowid LIMIT ?3";
  // Apart, each is one look at an end of the table; together they would read every row.
  copy.bounds = "SELECT (SELECT min(rowid) FROM " + from_sql + "), (SELECT max(rowid) FROM " + from_sql + ")";
  return copy;
}

}  // namespace

bool Database::AppendStoredRows(const std::string& source, const std::string& target,
                                const std::function<void(double)>& progress) {
  Connection& c = *connection_;
  if (in_transaction_ || c.ReadOnly())
    return false;
  std::optional<StoredCopy> copy;
  int64_t first = 0, last = 0;
  try {
    copy = PlanCopy(c, source, target);
    if (!copy)
      return false;
    Statement bounds(c, copy->bounds);
    bounds.Step();
    if (bounds.IsNull(0))
      return true;  // no rows
    first = bounds.Int(0);
    last = bounds.Int(1);
  } catch (const Error&) {
    // A table that the recordsets cannot reach either (a link to a missing file, a table
    // without rowids): theirs to report.
    return false;
  }

  KeptRows rows;
  rows.columns = copy->columns;
  rows.last_rowid = first - 1;
  BeginTrans();
  try {
    progress(0.0);
    Statement insert(c, copy->sql);
    for (;;) {
      sqlite3_bind_pointer(insert.Handle(), 1, &rows, kKeptRowsPointer, nullptr);
      sqlite3_bind_int64(insert.Handle(), 2, rows.last_rowid);
      sqlite3_bind_int(insert.Handle(), 3, kRowsPerGroup);
      const int code = insert.StepCode();
      insert.Reset();
      if (code != SQLITE_DONE) {
        // A row that a key, a relation or a value of another form keeps out, or a failing
        // file: the rows go one by one, and each such row meets its own error.
        Rollback();
        return false;
      }
      if (sqlite3_changes64(c.Handle()) < kRowsPerGroup)
        break;
      progress(static_cast<double>(rows.last_rowid - first + 1) / static_cast<double>(last - first + 1));
    }
  } catch (...) {
    Rollback();
    throw;
  }
  try {
    CommitTrans();
  } catch (const Error&) {
    return false;  // nothing of it is kept
  }
  progress(1.0);
  return true;
}

}  // namespace halv::dao
